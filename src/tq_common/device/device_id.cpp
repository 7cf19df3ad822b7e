#include "tq_common/device/device_id.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/system_texts.h"
#include "tq_common/deployment_settings.h"
#include "tq_common/device/hardware_probe.h"
#include "tq_common/other/other.h"
#include "tq_common/string_helper.h"
#include "tq_common/wait_settings.h"
#include "tq_common/xmd5.h"

namespace {

constexpr size_t kHardwareBuffer = 40960;
constexpr size_t kHardwareTextSize = 40950;
constexpr size_t kSystemTextLength = 254;

// The four hardware queries in the order of their fields.
constexpr const char* kQueries[] = {
    "wmic cpu get Manufacturer, Name, processorid",
    "wmic baseboard get Manufacturer, Product, SerialNumber",
    "wmic memorychip get Manufacturer, PartNumber, SerialNumber",
    "wmic diskdrive get Model, SerialNumber",
};

// Appends to a zero-terminated text in a fixed buffer, cutting what does not fit.
class BoundedText {
 public:
  BoundedText(char* buffer, size_t size) : buffer_(buffer), room_(size - 1) {}

  void Append(std::string_view piece) {
    const size_t n = std::min(piece.size(), room_ - length_);
    piece.copy(buffer_ + length_, n);
    length_ += n;
  }
  size_t Finish() {
    buffer_[length_] = '\0';
    return length_;
  }

 private:
  char* buffer_;
  size_t room_;
  size_t length_ = 0;
};

// A data row holds at most what one capture holds (4095 bytes) less its line feed.
using Row = std::array<char, 4096>;

// The four queries run side by side, each with its own limit, so a start waits for the
// slowest rather than for their sum.
std::array<std::string_view, std::size(kQueries)> run_queries(std::array<Row, std::size(kQueries)>& rows,
                                                              std::chrono::milliseconds timeout) {
  std::array<std::string_view, std::size(kQueries)> found;
  {
    std::vector<std::jthread> runs;
    for (size_t i = 0; i < std::size(kQueries); ++i) {
      auto query = [&, i] {
        found[i] = std::string_view(rows[i].data(), wmic_query(rows[i].data(), rows[i].size(), kQueries[i], timeout));
      };
      try {
        runs.emplace_back(query);
      } catch (...) {  // no thread (or no room to keep one): this query runs here
        query();
      }
    }
  }
  return found;
}

}  // namespace

size_t collect_hardware_text(char* buffer, size_t size, std::chrono::milliseconds timeout) {
  if (buffer == nullptr || size == 0) return 0;
  // Each row cut to the room left gives the same text as the queries run one by one.
  std::array<Row, std::size(kQueries)> rows;
  const auto found = run_queries(rows, timeout);
  BoundedText text(buffer, size);
  text.Append("|");
  for (const std::string_view row : found) {
    text.Append(row);
    text.Append("|");
  }
  std::string adapter;
  std::string mac;
  if (get_adapter_name(adapter, 0) && get_permanent_mac(mac, adapter)) {
    text.Append(mac);
    text.Append("|");
  }
  return text.Finish();
}

std::string get_hardware_digest() {
  std::vector<char> buffer(kHardwareBuffer, '\0');
  const size_t length = collect_hardware_text(buffer.data(), kHardwareTextSize, wait_settings().hardware_query_limit);
  if (length == 0) return {};
  char digits[32];
  if (!xmd5_hex(digits, buffer.data(), length)) return {};
  return to_upper(std::string_view(digits, sizeof digits));
}

std::string get_system_texts(std::string& composite) {
  try {
    // Some system texts need the debug privilege on Windows; it is held only while they are read.
    other_helper::enable_debug_privilege(true);
    const auto texts = platform::system_texts(kSystemTextLength);
    other_helper::enable_debug_privilege(false);
    composite = texts[0] + "," + texts[1] + "," + texts[2] + "," + texts[3];
    const std::string constant(deployment::kDeviceIdConstant);
    return md5_hex(
        string_format("%s,%s,%s,%s", texts[0].c_str(), texts[1].c_str(), constant.c_str(), texts[3].c_str()).c_str());
  } catch (...) {
    return {};
  }
}

std::string get_device_id() {
  const std::string hardware = get_hardware_digest();
  std::string composite;
  const std::string system = get_system_texts(composite);
  return md5_hex((hardware + system + composite).c_str());
}
