// Attribute texts of layouts into values, and image attribute descriptions.
#include <gtest/gtest.h>

#include <climits>

#include "ui/attribute_values.h"
#include "ui/render/image_spec.h"

namespace {

using namespace ui;

TEST(AttributeValues, NumbersFollowTheCLibrary) {
  // Leading blanks and a sign are accepted, reading stops at the first character that is no digit,
  // and text without a number gives 0.
  const struct {
    const wchar_t* text;
    int value;
  } cases[] = {{L"12", 12}, {L" -3", -3}, {L"40px", 40}, {L"abc", 0}, {L"", 0}, {L"+7", 7}};
  for (const auto& c : cases) EXPECT_EQ(attr::ToInt(c.text), c.value) << c.text;
  EXPECT_DOUBLE_EQ(attr::ToDouble(L"40.5", 0, 100), 40.5);
  EXPECT_DOUBLE_EQ(attr::ToDouble(L"fast", 0, 100), 0.0);
}

// Skin packages are downloaded: numbers saturate at their range, they never wrap.
TEST(AttributeValues, NumbersAreHeldToTheirRange) {
  // Wrapped to 32 bits, 4000000000 would become -294967296, so a large positive length would turn
  // negative.
  EXPECT_EQ(attr::ToInt(L"4000000000"), INT_MAX);
  EXPECT_EQ(attr::ToInt(L"-4000000000"), INT_MIN);
  EXPECT_EQ(attr::ToInt(L"99999999999999999999999"), INT_MAX);
  EXPECT_EQ(attr::ToInt(L"300", 0, 255), 255);
  EXPECT_EQ(attr::ToInt(L"-1", 0, 255), 0);
  // The limits are 10 and 60000. NaN compares false with both, so plain comparisons would let it
  // through; it has to end at the lower limit like -inf.
  const struct {
    const wchar_t* text;
    double value;
  } doubles[] = {{L"nan", 10}, {L"-nan", 10}, {L"inf", 60000}, {L"-inf", 10}, {L"1e10", 60000}, {L"0", 10}, {L"40", 40}};
  for (const auto& c : doubles) EXPECT_DOUBLE_EQ(attr::ToDouble(c.text, 10, 60000), c.value) << c.text;
  EXPECT_EQ(attr::ToRect(L"4000000000,-4000000000,2147483647,-1"),
            (Rect{attr::kMaxLength, -attr::kMaxLength, attr::kMaxLength, -1}));
  // A size has no negative side: -5 becomes 0, whereas the rectangle above keeps its -1.
  EXPECT_EQ(attr::ToSize(L"32767,-5"), (Size{attr::kMaxLength, 0}));
}

TEST(AttributeValues, RectanglesSizesAndFlags) {
  EXPECT_EQ(attr::ToRect(L"1,2,3,4"), (Rect{1, 2, 3, 4}));
  // Numbers missing at the end of the list stay 0.
  EXPECT_EQ(attr::ToRect(L"30,30"), (Rect{30, 30, 0, 0}));
  EXPECT_EQ(attr::ToRect(L""), (Rect{}));
  EXPECT_EQ(attr::ToSize(L"730,500"), (Size{730, 500}));
  EXPECT_TRUE(attr::ToBool(L"true"));
  // The match is exact, so another case or a 1 reads as false.
  EXPECT_FALSE(attr::ToBool(L"True"));
  EXPECT_FALSE(attr::ToBool(L"1"));
}

TEST(AttributeValues, ColoursAreHashAndHexDigits) {
  // Eight digits start with the alpha pair; six get alpha FF, so #263040 equals #FF263040. A
  // missing #, another digit count or a non-hex digit gives 0, which is fully transparent.
  const struct {
    const wchar_t* text;
    std::uint32_t colour;
  } cases[] = {{L"#FF263040", 0xFF263040u}, {L"#ff263040", 0xFF263040u}, {L"#263040", 0xFF263040u},
               {L"#00FFFFFF", 0x00FFFFFFu}, {L"263040", 0u},             {L"#2630", 0u},
               {L"#GG263040", 0u},          {L"", 0u}};
  for (const auto& c : cases) EXPECT_EQ(attr::ToColor(c.text), c.colour) << c.text;
}

TEST(ImageSpec, BareNamesAndKeyValueLists) {
  // Text without key='value' pairs is taken whole as the file, with no source rectangle and a fade
  // of 255.
  const ImageSpec bare = ImageSpec::Parse(L"framework/update_bg.png");
  EXPECT_EQ(bare.file, L"framework/update_bg.png");
  EXPECT_FALSE(bare.source.has_value());
  EXPECT_EQ(bare.fade, 255);

  // The hole value is no number, and it must not disturb the pairs read before it.
  const ImageSpec full =
      ImageSpec::Parse(L"file='framework/vscrollbar.png' source='0,42,136,84' corner='4,2,4,2' fade='150' hole='x'");
  EXPECT_EQ(full.file, L"framework/vscrollbar.png");
  EXPECT_EQ(full.source, (Rect{0, 42, 136, 84}));
  EXPECT_EQ(full.corner, (Rect{4, 2, 4, 2}));
  EXPECT_EQ(full.fade, 150);

  // A fade above 255 is held at 255, as 900 shows.
  EXPECT_EQ(ImageSpec::Parse(L"file='a.png' fade='900'").fade, 255);
  // The list breaks off after source=, yet the file read before it is kept.
  EXPECT_EQ(ImageSpec::Parse(L"file='a.png' source=").file, L"a.png");
}

}  // namespace
