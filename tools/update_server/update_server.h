#pragma once
// The local update service: one process-local stand-in for every service the launcher talks
// to (see service_endpoints.h), over HTTP and HTTPS on 127.0.0.1 only, never another address.
// Tests link it and run it in-process; the update_server program runs it for the demo.
//
// Start creates a throw-away certificate authority and an HTTPS certificate for 127.0.0.1 and
// "localhost" signed by it; a client trusts the service by trusting Authority()'s certificate
// (written, for instance, as "cacert.pem" beside the launcher). The answers come from a
// ServerConfig that may be replaced at any time; every request is added to Record() before it
// is answered, so a client that has its answer finds its request there.
//
// Handlers run on cpp-httplib's worker threads. Stop (also run by the destructor) ends every
// stall at once, closes the listening sockets and waits for the workers; a connection that is
// open but sends nothing may hold it for up to a second (httplib's keep-alive wait).
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "certificate_authority.h"
#include "request_record.h"
#include "server_config.h"
#include "service_endpoints.h"
#include "stop_signal.h"

namespace update_server {

class UpdateServer {
 public:
  // The deployment's signing salt and report key, the default configuration, the system clock.
  UpdateServer();
  // Checks with the given salt and report key instead.
  UpdateServer(std::string sign_salt, std::string report_key);
  ~UpdateServer();
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;

  // Listens on 127.0.0.1 for HTTP on `http_port` and HTTPS on `https_port` (0: a free port
  // each). False when the service already runs, a port cannot be bound or the certificate
  // cannot be made; nothing runs then.
  bool Start(int http_port = 0, int https_port = 0);
  void Stop();

  int HttpPort() const { return http_port_; }
  int HttpsPort() const { return https_port_; }
  // Base URLs ending in "/": "http://127.0.0.1:<port>/" and "https://127.0.0.1:<port>/".
  std::string HttpBase() const;
  std::string HttpsBase() const;
  // The authority behind the HTTPS certificate; null before the first successful Start.
  const CertificateAuthority* Authority() const { return authority_.get(); }

  void SetConfig(ServerConfig config);
  RequestRecord& Record() { return record_; }
  const RequestRecord& Record() const { return record_; }
  // The clock of the time-stamp check (ms since 1970 UTC); an empty function returns to the
  // system clock.
  void SetClock(std::function<std::int64_t()> now_ms);

 private:
  // Binds `server` to 127.0.0.1:`port` (0: any free port) with the service's handler and
  // starts its accept loop; the bound port, or -1.
  int Run(httplib::Server& server, int port, bool https);
  void Answer(const httplib::Request& request, httplib::Response& response, bool https);

  ServiceEndpoints endpoints_;
  RequestRecord record_;
  StopSignal stop_;
  std::unique_ptr<CertificateAuthority> authority_;

  mutable std::mutex mutex_;  // guards config_ and clock_
  std::shared_ptr<const ServerConfig> config_;
  std::function<std::int64_t()> clock_;

  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<httplib::SSLServer> https_;
  std::vector<std::thread> threads_;
  int http_port_ = 0;
  int https_port_ = 0;
};

}  // namespace update_server
