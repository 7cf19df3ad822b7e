// The verifier that reads downloaded files while the next one downloads: every file's answer
// under its own index, whatever the order the files were handed over in.
#include "launcher_core/download_verifier.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "tq_common/sha256.h"
#include "tq_common/string_helper.h"
#include "tq_common/xmd5.h"

namespace {

UpdateItem item_of(const std::string& bytes, std::string sha256 = {}) {
  UpdateItem item;
  item.md5 = utf8_to_wide(md5_hex(bytes.c_str()));
  item.sha256 = std::move(sha256);
  return item;
}

TEST(DownloadVerifier, AnswersForEachFileUnderItsIndex) {
  test_support::TempDir dir;
  const struct {
    const char* what;
    UpdateItem item;
    std::string bytes;  // empty: the file is missing
    bool verified;
  } cases[] = {
      {"the listed MD5", item_of("a"), "a", true},
      {"another MD5", item_of("genuine"), "tampered", false},
      {"MD5 and SHA-256", item_of("c", sha256_hex("c")), "c", true},
      {"the MD5 with another SHA-256", item_of("d", sha256_hex("genuine")), "d", false},
      {"a missing file", item_of("e"), "", false},
      {"never handed over", item_of("f"), "f", false},
  };
  const size_t count = std::size(cases);
  DownloadVerifier verifier(count);
  EXPECT_FALSE(verifier.AnyFailed());
  for (size_t i = count - 1; i-- > 0;) {  // the last case is never added; the others in reverse
    const std::string name = std::to_string(i);
    if (!cases[i].bytes.empty()) dir.write(name, cases[i].bytes);
    verifier.Add(i, cases[i].item, dir.wide(name));
  }
  const std::vector<std::optional<FileDigests>> results = verifier.Finish();
  ASSERT_EQ(results.size(), count);
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(results[i].has_value(), cases[i].verified) << cases[i].what;
    if (results[i]) {
      EXPECT_TRUE(is_item_file(cases[i].item, *results[i])) << cases[i].what;
    }
  }
  EXPECT_TRUE(verifier.AnyFailed());
}

}  // namespace
