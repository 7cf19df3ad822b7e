#pragma once
// Delivers a Reply through cpp-httplib the way the path's fault switches say: Range requests
// of a 200 reply get 206 with the asked bytes (unless ignore_range or omit_content_length),
// a HEAD request gets the headers with the length the GET would have (or the one stated_length
// gives), and the body may go out chunked, be cut off, or pause on the way. A stall before
// answering runs here, on the request's thread; a stall inside the body runs while the body is
// written. Both end early when `stop` is set, and a body cut short by a stop closes the
// connection.
#include <httplib.h>

#include "fault_switches.h"
#include "reply.h"
#include "stop_signal.h"

namespace update_server {

void write_reply(const httplib::Request& request, httplib::Response& response, const Reply& reply,
                 const Fault& fault, StopSignal& stop);

}  // namespace update_server
