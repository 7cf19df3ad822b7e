#include "update_server.h"

#include <chrono>
#include <latch>
#include <string_view>
#include <utility>

#include "reply_writer.h"
#include "tq_common/deployment_settings.h"

namespace update_server {
namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr size_t kWorkerThreads = 8;

// Header entries httplib adds on its own; the client never sent them.
bool added_by_httplib(std::string_view name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

RecordedRequest record_of(const httplib::Request& request, bool https) {
  RecordedRequest record;
  record.method = request.method;
  record.path = request.path;
  const size_t question = request.target.find('?');
  if (question != std::string::npos) record.query = request.target.substr(question + 1);
  for (const auto& [name, value] : request.headers)
    if (!added_by_httplib(name)) record.headers.emplace_back(name, value);
  record.https = https;
  return record;
}

std::int64_t system_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

UpdateServer::UpdateServer() : UpdateServer(std::string(deployment::kSignSalt), std::string(deployment::kReportKey)) {}

UpdateServer::UpdateServer(std::string sign_salt, std::string report_key)
    : endpoints_(std::move(sign_salt), std::move(report_key)), config_(std::make_shared<ServerConfig>()) {}

UpdateServer::~UpdateServer() { Stop(); }

bool UpdateServer::Start(int http_port, int https_port) {
  if (http_) return false;
  if (!authority_) authority_ = CertificateAuthority::Create("vexa local update service CA");
  const ServerIdentity identity = authority_ ? authority_->IssueServerCertificate() : ServerIdentity{};
  if (!identity.certificate) return false;
  http_ = std::make_unique<httplib::Server>();
  // The context takes its own references to the certificate and the key.
  https_ = std::make_unique<httplib::SSLServer>(identity.certificate.get(), identity.key.get());
  stop_.Reset();
  http_port_ = Run(*http_, http_port, false);
  https_port_ = https_->is_valid() ? Run(*https_, https_port, true) : -1;
  if (http_port_ > 0 && https_port_ > 0) return true;
  Stop();
  return false;
}

int UpdateServer::Run(httplib::Server& server, int port, bool https) {
  server.set_pre_routing_handler([this, https](const httplib::Request& request, httplib::Response& response) {
    Answer(request, response, https);
    return httplib::Server::HandlerResponse::Handled;
  });
  // One request per connection and a short keep-alive wait, so no idle connection holds a
  // worker (and Stop) for long.
  server.set_keep_alive_max_count(1);
  server.set_keep_alive_timeout(1);
  const int bound = port == 0 ? server.bind_to_any_port(kLoopback)
                              : (server.bind_to_port(kLoopback, port) ? port : -1);
  if (bound <= 0) return -1;
  // httplib's stop() does nothing before the accept loop has begun (and only stopping the loop
  // closes the socket), and the loop creates its worker pool first thing: waiting for the pool
  // makes every later Stop effective. Waiting until its threads exist also keeps the two
  // servers from starting threads at the same time, which hangs now and then under Wine.
  const auto accepting = std::make_shared<std::latch>(1);
  server.new_task_queue = [accepting] {
    auto* pool = new httplib::ThreadPool(kWorkerThreads);
    accepting->count_down();
    return pool;
  };
  threads_.emplace_back([&server] { server.listen_after_bind(); });
  accepting->wait();
  return bound;
}

void UpdateServer::Stop() {
  stop_.Stop();
  if (http_) http_->stop();
  if (https_) https_->stop();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  http_.reset();
  https_.reset();
}

std::string UpdateServer::HttpBase() const { return "http://127.0.0.1:" + std::to_string(http_port_) + "/"; }

std::string UpdateServer::HttpsBase() const { return "https://127.0.0.1:" + std::to_string(https_port_) + "/"; }

void UpdateServer::SetConfig(ServerConfig config) {
  auto shared = std::make_shared<const ServerConfig>(std::move(config));
  const std::lock_guard lock(mutex_);
  config_ = std::move(shared);
}

void UpdateServer::SetClock(std::function<std::int64_t()> now_ms) {
  const std::lock_guard lock(mutex_);
  clock_ = std::move(now_ms);
}

void UpdateServer::Answer(const httplib::Request& request, httplib::Response& response, bool https) {
  std::shared_ptr<const ServerConfig> config;
  std::int64_t now_ms = 0;
  {
    const std::lock_guard lock(mutex_);
    config = config_;
    now_ms = clock_ ? clock_() : system_now_ms();
  }
  RecordedRequest record = record_of(request, https);
  const Reply reply = endpoints_.Answer(request, *config, now_ms, record);
  record.status = reply.status;
  record_.Add(std::move(record));
  const Fault& fault = config->faults.For(request.path, record_.ForPath(request.path).size());
  write_reply(request, response, fault.Apply(reply), fault, stop_);
}

}  // namespace update_server
