#pragma once
// The report sender: one per process (Get()), it knows the collection endpoint and this
// installation's identity, holds a queue of report payloads and sends them as GET requests.
//
// Report records nothing: in this launcher a report reaches the log only (its callers write
// it), so the queue stays empty and SendQueued returns at once. The queue, its sender and the
// wire format stand ready all the same:
//
//   <report URL>&data=<url_escape(base64_encode(payload), no line breaks)>&ext=<check>
//
// where check is crc32_text of the payload followed by the deployment's report check key (up
// to the first zero byte), in unsigned decimal. Each payload gets one http_get with the
// request limit of wait_settings() (5 s), its answer ignored and never retried, then the
// report spacing (100 ms). The key is never logged or sent.
//
// Threads: Init runs once on the main thread before other threads use the object. SendQueued
// may run on any thread; the lock is held while the queue drains, network waits included, so
// drains never interleave.
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class Reporter {
 public:
  // The process-wide instance, constructed by the first caller (thread-safe) and destroyed at
  // process exit.
  static Reporter& Get();

  // Empty strings, version 0, not initialised. The launcher uses Get(); tests build their own.
  Reporter() = default;
  virtual ~Reporter() = default;
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Stores the report URL (ServiceConfig::GetReportUrl, which carries "?project=vexa"), the
  // version number and the device identifier; "0" as second identifier when the given one is
  // shorter than two characters; the executable version, or when it is null the file version
  // of the running executable ("%u.%u.%u.%u", empty when it has none); and the third
  // identifier, the channel and the application identifier when they are not null.
  void Init(const std::string& report_url, int version, const std::string& device_id, const std::string& second_id,
            const char* third_id, const char* exe_version, const char* channel, const char* app_id);

  // Takes a report (kind 0: an error text, 1: the core client started) and queues nothing.
  void Report(int kind, const std::string& message, const std::string& channel, const std::string& file_version);

  // Sends and removes every queued payload, first in first out, as described above. Never
  // reports failure: a request that fails or times out is dropped with its payload.
  void SendQueued();

 protected:
  // Test seam: queues `payload` as a report would, so the wire format can be checked.
  void Enqueue(std::string payload);

  // Test seam: the context Init stored.
  struct Context {
    std::string report_url, second_id, device_id, exe_version, channel, app_id, third_id;
    int version = 0;
    bool initialized = false;
  };
  Context StoredContext() const;

 private:
  std::string report_url_;
  std::string second_id_;
  std::string device_id_;
  std::string exe_version_;
  std::string channel_;
  std::string app_id_;
  std::int32_t version_ = 0;
  bool initialized_ = false;
  mutable std::mutex lock_;
  std::string third_id_;
  std::deque<std::string> queue_;
};
