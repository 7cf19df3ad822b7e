#pragma once
// Owners of libcurl's objects: the easy handle and the header list of one transfer, and the
// share object through which transfers reuse connections. Each frees its object when it goes
// out of scope and cannot be copied.
//
// libcurl's names are declared here as its header declares them, without the header: on Windows
// it brings the whole of <windows.h> (through winsock2.h), whose macros would reach every file
// that holds a transfer (PostMessage, SendMessage, ...).
#include <memory>

typedef void CURL;
typedef void CURLSH;
struct curl_slist;

namespace http_helper {

struct EasyCleanup {
  void operator()(CURL* curl) const;
};
using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;

struct HeaderListFree {
  void operator()(curl_slist* list) const;
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

struct ShareCleanup {
  void operator()(CURLSH* share) const;
};
using ShareHandle = std::unique_ptr<CURLSH, ShareCleanup>;

}  // namespace http_helper
