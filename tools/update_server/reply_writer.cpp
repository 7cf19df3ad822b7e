#include "reply_writer.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace update_server {
namespace {

// The bytes of a reply: its body text, its file read piece by piece, or the bytes stream_bytes
// asks for, generated.
class BodySource {
 public:
  BodySource(const Reply& reply, const Fault& fault) : text_(reply.body), generated_(fault.stream_bytes) {
    if (reply.file.empty()) return;
    file_.open(reply.file, std::ios::binary);
    std::error_code ec;
    file_size_ = static_cast<size_t>(std::filesystem::file_size(reply.file, ec));
  }

  size_t size() const {
    if (generated_) return static_cast<size_t>(*generated_);
    return file_.is_open() ? file_size_ : text_.size();
  }

  // Up to `length` bytes from `offset`; empty when they cannot be read.
  std::string_view Read(size_t offset, size_t length) {
    if (generated_) return Generate(offset, std::min(length, size() - std::min(offset, size())));
    if (!file_.is_open()) return std::string_view(text_).substr(offset, length);
    buffer_.resize(std::min(length, kPiece));
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    return std::string_view(buffer_.data(), static_cast<size_t>(std::max<std::streamsize>(file_.gcount(), 0)));
  }

 private:
  static constexpr size_t kPiece = 256 * 1024;

  std::string_view Generate(size_t offset, size_t length) {
    buffer_.resize(std::min(length, kPiece));
    for (size_t i = 0; i < buffer_.size(); ++i) buffer_[i] = static_cast<char>('a' + (offset + i) % 26);
    return buffer_;
  }

  const std::string text_;
  const std::optional<std::uint64_t> generated_;
  std::ifstream file_;
  size_t file_size_ = 0;
  std::string buffer_;
};

// Hands the body to httplib piece by piece, so a stall or a cut-off falls on the exact byte.
class BodySender {
 public:
  BodySender(const Reply& reply, const Fault& fault, StopSignal& stop)
      : body_(reply, fault), fault_(fault), stop_(stop) {}

  size_t size() const { return body_.size(); }

  // Sends the next piece of the bytes [offset, end); false closes the connection.
  bool Send(size_t offset, size_t end, httplib::DataSink& sink) {
    if (StallDue()) {
      stalled_ = true;
      if (!stop_.WaitFor(fault_.stall)) return false;
    }
    std::uint64_t piece = end - offset;
    if (fault_.stall_after && !stalled_) piece = std::min(piece, *fault_.stall_after - sent_);
    if (fault_.drop_after) piece = std::min(piece, *fault_.drop_after - std::min(sent_, *fault_.drop_after));
    if (piece > 0) {
      const std::string_view bytes = body_.Read(offset, static_cast<size_t>(piece));
      if (bytes.empty() || !sink.write(bytes.data(), bytes.size())) return false;
      piece = bytes.size();
    }
    sent_ += piece;
    return !(fault_.drop_after && sent_ >= *fault_.drop_after);
  }

  // The chunked form: offset counts the bytes sent so far.
  bool SendChunked(size_t offset, httplib::DataSink& sink) {
    if (offset < body_.size()) return Send(offset, body_.size(), sink);
    sink.done();
    return true;
  }

 private:
  bool StallDue() const { return fault_.stall_after && !stalled_ && sent_ >= *fault_.stall_after; }

  BodySource body_;
  const Fault fault_;
  StopSignal& stop_;
  std::uint64_t sent_ = 0;  // body bytes of this response so far
  bool stalled_ = false;
};

}  // namespace

void write_reply(const httplib::Request& request, httplib::Response& response, const Reply& reply,
                 const Fault& fault, StopSignal& stop) {
  if (fault.StallsBeforeAnswer() && !stop.WaitFor(fault.stall)) {
    response.status = 503;
    return;
  }
  if (!reply.location.empty()) response.set_header("Location", reply.location);
  // httplib cuts the body to the Range by itself after the handler returns; a reply that must
  // ignore the Range therefore takes the parsed ranges away (the request object is httplib's
  // own non-const one, handed to handlers read-only).
  if (fault.ignore_range || fault.omit_content_length || reply.status != 200)
    const_cast<httplib::Request&>(request).ranges.clear();
  response.status = request.ranges.empty() ? reply.status : 206;
  if (fault.stated_length && request.method == "HEAD") {
    // httplib states a provider's length and, for HEAD, never asks it for a byte.
    response.set_content_provider(static_cast<size_t>(*fault.stated_length), reply.content_type.c_str(),
                                  [](size_t, size_t, httplib::DataSink&) { return false; });
    return;
  }
  const bool from_source = !reply.file.empty() || fault.stream_bytes;
  const bool streamed = fault.omit_content_length || fault.drop_after || fault.stall_after || from_source;
  if (!streamed || (reply.body.empty() && !from_source && !fault.omit_content_length)) {
    response.set_content(reply.body, reply.content_type.c_str());
    return;
  }
  const auto sender = std::make_shared<BodySender>(reply, fault, stop);
  if (fault.omit_content_length) {
    response.set_chunked_content_provider(
        reply.content_type.c_str(),
        [sender](size_t offset, httplib::DataSink& sink) { return sender->SendChunked(offset, sink); });
  } else {
    response.set_content_provider(sender->size(), reply.content_type.c_str(),
                                  [sender](size_t offset, size_t length, httplib::DataSink& sink) {
                                    return sender->Send(offset, offset + length, sink);
                                  });
  }
}

}  // namespace update_server
