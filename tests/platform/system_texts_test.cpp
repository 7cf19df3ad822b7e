#include "platform/system_texts.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <fstream>
#include <string>

namespace {

TEST(SystemTexts, AreTheSameFromCallToCall) { EXPECT_EQ(platform::system_texts(254), platform::system_texts(254)); }

TEST(SystemTexts, HoldTheMachineIdAndTheArchitecture) {
  const auto texts = platform::system_texts(254);
  std::ifstream id("/etc/machine-id");
  std::string machine_id;
  if (id >> machine_id) {
    EXPECT_EQ(texts[0], machine_id);
  }
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(texts[2], name.machine);
}

TEST(SystemTexts, AreCutToTheLengthAsked) {
  const auto whole = platform::system_texts(254);
  const auto cut = platform::system_texts(3);
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(cut[i], whole[i].substr(0, 3)) << i;
}

}  // namespace
