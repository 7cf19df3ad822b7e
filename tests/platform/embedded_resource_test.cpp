/*
 * Checks that a resource linked into the test program is found by type and number and comes back
 * byte for byte.
 */
#include "platform/embedded_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using platform::find_resource;

// tests/platform/CMakeLists.txt links EMBEDDED_RESOURCE_FILE into this suite as (VEXATEST, 7).
TEST(EmbeddedResource, GivesBackTheLinkedBytes) {
  std::ifstream in(EMBEDDED_RESOURCE_FILE, std::ios::binary);
  const std::string expected(std::istreambuf_iterator<char>(in), {});
  ASSERT_GT(expected.size(), 256u);
  EXPECT_EQ(find_resource(L"VEXATEST", 7), expected);
}

TEST(EmbeddedResource, OtherTypesAndIdsAreNotThere) {
  EXPECT_FALSE(find_resource(L"VEXATEST", 8));
  // VEXATES is a prefix of the linked type, so a partial match would fail here.
  EXPECT_FALSE(find_resource(L"VEXATES", 7));
  EXPECT_FALSE(find_resource(L"ZIPRES", 129));
}

}  // namespace
