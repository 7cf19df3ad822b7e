/*
 * Turns finished items and a tag into the list's XML text, and builds the item URLs. It touches no
 * files; the caller writes and signs the returned string.
 */
#include "release_list.h"

#include <tinyxml2.h>

#include <new>

#include "tq_common/curl/http_helper.h"

namespace release {
namespace {

void push_element(tinyxml2::XMLPrinter& printer, const char* name, const std::string& text) {
  printer.OpenElement(name);
  printer.PushText(text.c_str());
  printer.CloseElement();
}

}  // namespace

std::string update_list_xml(const std::vector<ReleaseItem>& items, const ListTag& tag) {
  tinyxml2::XMLPrinter printer;
  printer.PushDeclaration("xml version=\"1.0\" encoding=\"UTF-8\"");
  printer.OpenElement("UpdateList");
  // Attributes must be pushed while the root's start tag is still open, that is, before Product is
  // opened.
  if (tag.version != 0) {
    printer.PushAttribute("version", tag.version);
    printer.PushAttribute("channel", tag.channel.c_str());
    printer.PushAttribute("expires", tag.expires.c_str());
  }
  printer.OpenElement("Product");
  for (const ReleaseItem& item : items) {
    printer.OpenElement("Item");
    push_element(printer, "N", item.name);
    push_element(printer, "M", item.md5);
    push_element(printer, "URL", item.url);
    push_element(printer, "L", std::to_string(item.size));
    push_element(printer, "TP", std::to_string(item.tp));
    push_element(printer, "SHA256", item.sha256);
    printer.CloseElement();
  }
  printer.CloseElement();
  printer.CloseElement();
  // CStrSize counts the terminating zero, which must not end up in the file or in the signed
  // bytes.
  return std::string(printer.CStr(), static_cast<size_t>(printer.CStrSize() - 1));
}

// Escapes piece by piece because escaping the whole path would encode its slashes too: "a b/c.txt"
// adds "a%20b", "/" and "c.txt".
std::string release_url(std::string_view base_url, std::string_view relative) {
  std::string url(base_url);
  for (size_t start = 0;;) {
    // In the last piece the cut is npos; the length is then larger than what remains, and substr
    // stops at the end.
    const size_t cut = relative.find('/', start);
    const std::string segment(relative.substr(start, cut - start));
    const std::string escaped = http_helper::url_escape(segment);
    // Empty only when libcurl could not even make a handle: out of memory.
    if (escaped.empty() && !segment.empty()) throw std::bad_alloc();
    url += escaped;
    if (cut == std::string_view::npos) return url;
    url += '/';
    start = cut + 1;
  }
}

}  // namespace release
