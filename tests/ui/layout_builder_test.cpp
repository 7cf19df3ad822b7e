// Layouts into control trees: window attributes, fonts, defaults, known and unknown tags.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "test_window.h"
#include "ui/controls/button.h"
#include "ui/controls/rich_edit.h"
#include "ui/controls/tab_layout.h"
#include "ui/controls/vertical_layout.h"
#include "ui/window/load_failure.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"
#include "zip_writer.h"

namespace ui_test {
namespace {

// Turns small XML layouts into real windows and checks the control tree, window settings and
// positions that result. Build packs the text into a skin package in the temporary directory,
// creates a window from it and keeps that window in the fixture, so a test works with plain
// pointers into it. Building again replaces the window, and pointers taken from the earlier one
// must not be used after that.
class LayoutBuilderTest : public HeadlessTest {
 protected:
  // A window built from `xml` in a fresh skin package; null when it could not be built.
  TestWindow* Build(const std::string& xml) {
    write_zip(dir_.path() / "skin.zip", {{"layout/test.xml", xml}});
    // The path and names here must match the entry and the package written above, or the window
    // finds no layout.
    window_ = std::make_unique<TestWindow>(Hooks{L"layout/test.xml", ui::kResourceZipFile, 0, dir_.wide(), L"skin.zip"});
    return window_->Create(nullptr, L"test") ? window_.get() : nullptr;
  }

  // Comes before window_ so that the package outlives the window built from it.
  test_support::TempDir dir_;
  std::unique_ptr<TestWindow> window_;
};

TEST_F(LayoutBuilderTest, UnknownTagsAreSkippedWithEverythingInside) {
  TestWindow* window = Build(layout_xml("size=\"200,100\"", R"(
    <VerticalLayout name="root">
      <Label name="before"/>
      <Gizmo name="unknown"><Label name="inside_unknown"/></Gizmo>
      <updateprogress name="wrong_case"/>
      <Label name="after"><Label name="inside_label"/></Label>
    </VerticalLayout>)"));
  ASSERT_NE(window, nullptr);
  auto* root = window->Find<ui::VerticalLayout>(L"root");
  ASSERT_NE(root, nullptr);
  // Only before and after are left. The unknown tag takes its inner label with it, the lower-case
  // tag does not match because case counts, and a label takes no children.
  EXPECT_EQ(root->GetCount(), 2);
  EXPECT_NE(window->Find<ui::Label>(L"before"), nullptr);
  EXPECT_NE(window->Find<ui::Label>(L"after"), nullptr);
  for (const wchar_t* name : {L"unknown", L"inside_unknown", L"wrong_case", L"inside_label"})
    EXPECT_EQ(window->GetPaintManager().FindControl(name), nullptr) << name;
}

TEST_F(LayoutBuilderTest, WindowAttributesFontsAndDefaults) {
  TestWindow* window = Build(layout_xml("size=\"300,200\" mininfo=\"100,50\" caption=\"0,0,0,40\" bktrans=\"true\"", R"(
    <Font id="3" name="微软雅黑" size="18" bold="true"/>
    <Font id="9" name="Sans" size="11" default="true"/>
    <Default name="VScrollBar" width="7" thumbnormalimage="thumb.png"/>
    <RichEdit name="box" vscrollbar="true" font="3"/>)"));
  ASSERT_NE(window, nullptr);
  const ui::WindowSpec& window_spec = window->GetPaintManager().Window();
  EXPECT_EQ(window_spec.size, (ui::Size{300, 200}));
  EXPECT_EQ(window_spec.min_size, (ui::Size{100, 50}));
  EXPECT_EQ(window_spec.caption, (ui::Rect{0, 0, 0, 40}));
  EXPECT_TRUE(window_spec.transparent);
  EXPECT_EQ(window->GetClientSize(), (ui::Size{300, 200}));
  const ui::FontTable& fonts = window->GetPaintManager().Fonts();
  EXPECT_EQ(fonts.Get(3).face, L"微软雅黑");
  EXPECT_EQ(fonts.Get(3).size, 18);
  EXPECT_TRUE(fonts.Get(3).bold);
  // An id of -1 asks for the default font, the one marked default in the layout.
  EXPECT_EQ(fonts.Get(-1).face, L"Sans");
  // An id the layout never declared falls back to that same default font.
  EXPECT_EQ(fonts.Get(42).size, 11);
  auto* box = window->Find<ui::RichEdit>(L"box");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetVerticalScrollBar(), nullptr);
  // The width comes from the Default element: the scroll bar that the edit box makes for itself
  // has no attributes of its own in the layout.
  EXPECT_EQ(box->GetVerticalScrollBar()->GetFixedWidth(), 7);
}

TEST_F(LayoutBuilderTest, FloatChildrenSitAtTheirScaledPositions) {
  TestWindow* window = Build(layout_xml("size=\"400,300\"", R"(
    <VerticalLayout>
      <VerticalLayout name="panel" float="true" pos="30,30" width="200" height="100">
        <Button name="b" float="true" pos="10,20" width="50" height="25"/>
        <Label name="l" float="true" pos="5,5,45,15"/>
      </VerticalLayout>
      <Label name="top" height="40"/>
      <Label name="rest"/>
    </VerticalLayout>)"));
  ASSERT_NE(window, nullptr);
  // Positions are read after the pending paints have run, here and again after the change of DPI.
  window->PaintPending();
  auto pos = [&](const wchar_t* name) { return window->GetPaintManager().FindControl(name)->GetPos(); };
  EXPECT_EQ(pos(L"panel"), (ui::Rect{30, 30, 230, 130}));
  // A float position counts from the parent's corner: 30 + 10 and 30 + 20 give 40,50, and the size
  // of 50 x 25 leads to 90,75.
  EXPECT_EQ(pos(L"b"), (ui::Rect{40, 50, 90, 75}));
  // Four numbers give both corners, so no width or height is needed: 5,5,45,15 moved by 30 is
  // 35,35,75,45.
  EXPECT_EQ(pos(L"l"), (ui::Rect{35, 35, 75, 45}));
  // The float panel takes no room in the column, so this label starts at 0 although the panel
  // comes first.
  EXPECT_EQ(pos(L"top"), (ui::Rect{0, 0, 400, 40}));
  // Without a height of its own it takes what the 40 pixels above leave of 300.
  EXPECT_EQ(pos(L"rest"), (ui::Rect{0, 40, 400, 300}));
  window->GetPaintManager().SetDPI(144);
  window->PaintPending();
  // Each edge is one and a half times the old one; the bottom, 75 * 1.5 = 112.5, comes out as 113.
  EXPECT_EQ(pos(L"b"), (ui::Rect{60, 75, 135, 113}));
  EXPECT_EQ(window->GetClientSize(), (ui::Size{600, 450}));
}

TEST_F(LayoutBuilderTest, TextsThatAreNoLayoutBuildNothing) {
  std::vector<std::wstring> failures;
  // The handler is global and holds a reference to a local vector, so it has to be taken out again
  // before the test returns.
  ui::set_load_failure_handler([&](const std::wstring& file) { failures.push_back(file); });
  // Bad XML, a wrong root element, a layout with a font but no control, and one whose only control
  // tag is unknown.
  for (const std::string& xml : {std::string("not xml at all"), std::string("<Dialog><Label/></Dialog>"),
                                layout_xml("size=\"1,1\"", "<Font id=\"1\" size=\"3\"/>"),
                                layout_xml("size=\"1,1\"", "<Nothing/>")})
    EXPECT_EQ(Build(xml), nullptr) << xml;
  ui::set_load_failure_handler({});
  // One report for each failed build, naming the layout file.
  EXPECT_EQ(failures, std::vector<std::wstring>(4, L"layout/test.xml"));
}

TEST_F(LayoutBuilderTest, TabLayoutShowsOnlyItsSelectedPage) {
  TestWindow* window = Build(layout_xml("size=\"100,100\"", R"(
    <TabLayout name="tabs" selectedid="1">
      <Label name="p0"/><Label name="p1"/><Label name="p2"/>
    </TabLayout>)"));
  ASSERT_NE(window, nullptr);
  window->PaintPending();
  auto* tabs = window->Find<ui::TabLayout>(L"tabs");
  auto visible = [&](const wchar_t* name) { return window->GetPaintManager().FindControl(name)->IsVisible(); };
  // Pages count from 0, so selectedid 1 is the second one.
  EXPECT_EQ(tabs->GetCurSel(), 1);
  EXPECT_TRUE(visible(L"p1"));
  EXPECT_FALSE(visible(L"p0"));
  EXPECT_TRUE(tabs->SelectItem(2));
  window->PaintPending();
  EXPECT_TRUE(visible(L"p2"));
  EXPECT_FALSE(visible(L"p1"));
  // Three pages end at index 2; a selection past them is refused and the current page stays.
  EXPECT_FALSE(tabs->SelectItem(3));
  EXPECT_EQ(tabs->GetCurSel(), 2);
}

// A skin package is downloaded: whatever its numbers, the window stays on the screen and is
// laid out and drawn without overflowing arithmetic (the sanitizer build checks the latter).
TEST_F(LayoutBuilderTest, HostileNumbersAreHeldToSaneRanges) {
  // The progress range alone is 4000000000 wide, from -2000000000 to 2000000000, which does not
  // fit a 32-bit int.
  TestWindow* window = Build(layout_xml("size=\"32767,32767\" caption=\"-4000000000,0,4000000000,2000000000\"", R"(
    <Font id="0" name="x" size="2000000000"/>
    <VerticalLayout name="root" width="-7">
      <Label name="far" float="true" pos="4000000000,-4000000000,2147483647,2147483647" font="0" text="x"
             bkimage="file='a.png' source='-2000000000,0,2000000000,9' corner='2000000000,1,2000000000,1'"/>
      <Progress name="bar" float="true" pos="0,0" width="2000000000" height="2000000000" min="-2000000000"
                max="2000000000" value="2000000000"/>
      <Label name="tall" height="2000000000"/>
      <Label name="rest"/>
    </VerticalLayout>)"));
  ASSERT_NE(window, nullptr);
  const ui::Size client = window->GetClientSize();
  EXPECT_LE(client.cx, 1920);
  EXPECT_LE(client.cy, 1080);
  // The drawing surface has to follow the reduced size, not the size the layout asked for.
  EXPECT_EQ(window->GetCanvas().GetSize(), client);
  for (const int dpi : {96, 192}) {
    window->GetPaintManager().SetDPI(dpi);
    // 16384 pixels each way cover the whole client area, so both rounds lay out and draw
    // everything.
    window->GetPaintManager().Invalidate({0, 0, 1 << 14, 1 << 14});
    window->PaintPending();
  }
  // Doubling the DPI must not push the window past the limit either.
  EXPECT_LE(window->GetClientSize().cx, 1920);
  const ui::Rect far = window->GetPaintManager().FindControl(L"far")->GetPos();
  // Cut to 32 bits, 4000000000 would turn into -294967296.
  EXPECT_GE(far.left, 0) << "a coordinate wrapped to a negative one";
}

TEST_F(LayoutBuilderTest, CustomTagsComeFromTheWindowsCallback) {
  TestWindow* window = Build(layout_xml("size=\"100,100\"", R"(
    <VerticalLayout><UpdateProgress name="bar" value="40" max="100"/></VerticalLayout>)"));
  ASSERT_NE(window, nullptr);
  auto* bar = window->Find<UpdateProgressUI>(L"bar");
  ASSERT_NE(bar, nullptr);
  // Attributes reach a control made by the callback just as they reach a built-in one.
  EXPECT_EQ(bar->GetValue(), 40);
}

}  // namespace
}  // namespace ui_test
