// The registry of the launcher's own controls, as the windows' layout callback consults it.
#include <gtest/gtest.h>

#include "ui/controls/label.h"
#include "vexa_launcher/wnd/controls/auto_create.h"
#include "vexa_launcher/wnd/controls/dui_callback.h"
#include "vexa_launcher/wnd/controls/frame_image_ui.h"
#include "vexa_launcher/wnd/controls/launch_progress_ui.h"
#include "vexa_launcher/wnd/controls/update_progress_ui.h"

namespace {

// Checks how a layout tag becomes a control: a CAutoCreate object registers a class under a tag,
// and CDuiCallback::CreateControl looks the tag up and returns a new control or null. The
// registrations are shared, so a fresh callback object sees them. The two label classes here
// differ in the class name they report, which tells a test whose registration made the control.
class FirstTestControl : public ui::Label {
 public:
  std::wstring_view GetClass() const override { return L"FirstTestControl"; }
};
class SecondTestControl : public ui::Label {
 public:
  std::wstring_view GetClass() const override { return L"SecondTestControl"; }
};

TEST(ControlRegistry, TagsCreateTheirClassesAndAnswerTheirInterfaces) {
  CDuiCallback callback;
  const struct {
    const wchar_t* tag;
    const wchar_t* class_name;
  } cases[] = {{L"UpdateProgress", L"UpdateProgressUI"},
               {L"LaunchProgress", L"LaunchProgressUI"},
               {L"FrameImage", L"FrameImageUI"}};
  for (const auto& c : cases) {
    auto control = callback.CreateControl(c.tag);
    ASSERT_NE(control, nullptr) << c.tag;
    EXPECT_EQ(control->GetClass(), c.class_name);
    // A control answers an interface name with its own address, for its own tag and for its base
    // classes, and with null otherwise.
    EXPECT_EQ(control->GetInterface(c.tag), control.get());
    EXPECT_EQ(control->GetInterface(L"Label"), control.get());
    EXPECT_EQ(control->GetInterface(L"Button"), nullptr);
  }
  auto update = callback.CreateControl(L"UpdateProgress");
  EXPECT_NE(dynamic_cast<UpdateProgressUI*>(update.get()), nullptr);
  EXPECT_EQ(update->GetInterface(L"Progress"), update.get());
  EXPECT_EQ(update->GetInterface(L"LaunchProgress"), nullptr);
}

TEST(ControlRegistry, LookupIsExactCaseIncluded) {
  CDuiCallback callback;
  // A trailing space or the class name in place of the tag also misses. Label is a tag that
  // layouts can use, yet this callback does not answer for it.
  for (const wchar_t* tag : {L"updateprogress", L"UPDATEPROGRESS", L"Updateprogress", L"UpdateProgress ", L"",
                             L"UpdateProgressUI", L"Label"})
    EXPECT_EQ(callback.CreateControl(tag), nullptr) << tag;
}

TEST(ControlRegistry, ALaterRegistrationReplacesTheEarlierOne) {
  const CAutoCreate<FirstTestControl> first(L"ReplacedTestTag");
  EXPECT_EQ(CDuiCallback().CreateControl(L"ReplacedTestTag")->GetClass(), L"FirstTestControl");
  // The first registration is still in scope here, so it is the later one that wins, not the end
  // of the earlier.
  const CAutoCreate<SecondTestControl> second(L"ReplacedTestTag");
  EXPECT_EQ(CDuiCallback().CreateControl(L"ReplacedTestTag")->GetClass(), L"SecondTestControl");
}

}  // namespace
