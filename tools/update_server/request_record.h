#pragma once
// The local service's record of every request it received, in arrival order, for tests and
// the demo to inspect. Any thread may add and read; readers get copies.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace update_server {

struct RecordedRequest {
  std::string method;  // "GET", "HEAD", ...
  std::string path;    // the decoded path, starting with "/"
  std::string query;   // the text after "?" exactly as sent (still escaped); empty when none
  // The request's header lines as the service parsed them (name as sent, value without the
  // blanks around it), sorted by name ignoring case.
  std::vector<std::pair<std::string, std::string>> headers;
  bool https = false;
  int status = 0;       // the status the service chose (before any fault switch)
  std::string problem;  // why a check refused the request; empty when it passed
  std::string payload;  // the decoded payload of an accepted report

  // The first value of the header `name` (ignoring case); nullopt when it was not sent.
  std::optional<std::string> Header(std::string_view name) const;
};

class RequestRecord {
 public:
  RequestRecord() = default;
  RequestRecord(const RequestRecord&) = delete;
  RequestRecord& operator=(const RequestRecord&) = delete;

  void Add(RecordedRequest request);
  // Calls `listener` with every request added from now on, in order, on the adding thread.
  void SetListener(std::function<void(const RecordedRequest&)> listener);
  std::vector<RecordedRequest> All() const;
  // The requests whose path is `path`, in arrival order.
  std::vector<RecordedRequest> ForPath(std::string_view path) const;
  size_t Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  std::function<void(const RecordedRequest&)> listener_;
};

}  // namespace update_server
