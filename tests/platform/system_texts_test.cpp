/*
 * Checks that the system's identifying texts are stable between calls, match what the operating
 * system reports and respect a length limit.
 */
#include "platform/system_texts.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include <fstream>
#include <string>

namespace {

TEST(SystemTexts, AreTheSameFromCallToCall) { EXPECT_EQ(platform::system_texts(254), platform::system_texts(254)); }

TEST(SystemTexts, HoldTheMachineIdAndTheArchitecture) {
  const auto texts = platform::system_texts(254);
#ifdef _WIN32
  // MachineGuid, as the registry spells it: 8-4-4-4-12 hex digits.
  ASSERT_EQ(texts[0].size(), 36u) << texts[0];
  for (const size_t dash : {8u, 13u, 18u, 23u}) EXPECT_EQ(texts[0][dash], '-') << texts[0];
  EXPECT_TRUE(texts[2] == "AMD64" || texts[2] == "x86" || texts[2] == "ARM64") << texts[2];
#else
  std::ifstream id("/etc/machine-id");
  std::string machine_id;
  // The file may be missing or empty, as in some containers; the id is then not compared.
  if (id >> machine_id) {
    EXPECT_EQ(texts[0], machine_id);
  }
  utsname name{};
  ASSERT_EQ(uname(&name), 0);
  EXPECT_EQ(texts[2], name.machine);
#endif
}

TEST(SystemTexts, AreCutToTheLengthAsked) {
  const auto whole = platform::system_texts(254);
  const auto cut = platform::system_texts(3);
  // A text shorter than three characters must come back whole, which substr also gives for it.
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(cut[i], whole[i].substr(0, 3)) << i;
}

}  // namespace
