// The update list: download, parse, and hand over to the filters.
#include <tinyxml2.h>

#include <chrono>
#include <optional>

#include "launcher_core/launcher_core.h"
#include "launcher_core/list_release.h"
#include "launcher_core/request_retry.h"
#include "tq_common/log/file_logger.h"
#include "tq_common/signature.h"
#include "tq_common/string_helper.h"

namespace {

// The text of the first child element `name`; empty when it is missing or holds no text.
std::string child_text(const tinyxml2::XMLElement& item, const char* name) {
  const tinyxml2::XMLElement* child = item.FirstChildElement(name);
  // GetText gives null for an element without leading text, and a std::string must not be built
  // from null.
  const char* text = child != nullptr ? child->GetText() : nullptr;
  return text != nullptr ? text : "";
}

// The SHA-256 an item may carry, in lower case: empty when it gives none, nothing when it gives
// anything but 64 hex digits.
std::optional<std::string> listed_sha256(const tinyxml2::XMLElement& element) {
  // Lower case here is what lets is_item_file compare the SHA-256 exactly.
  const std::string digits = to_lower(child_text(element, "SHA256"));
  // A malformed value is kept apart from a missing one: treating it as missing would quietly
  // reduce the item's check to its MD5.
  if (!digits.empty() && (digits.size() != 64 || digits.find_first_not_of("0123456789abcdef") != digits.npos))
    return std::nullopt;
  return digits;
}

// The item an element describes, or nothing when the item is to be dropped.
std::optional<UpdateItem> read_item(const tinyxml2::XMLElement& element, const std::wstring& exe_dir) {
  UpdateItem item;
  item.name = utf8_to_wide(child_text(element, "N"));
  item.md5 = utf8_to_wide(child_text(element, "M"));
  item.url = child_text(element, "URL");
  const std::string tp = child_text(element, "TP");
  const std::optional<std::int64_t> size = strict_decimal<std::int64_t>(child_text(element, "L"));
  // A missing or empty TP counts as 0; text that is no number leaves `flag` without a value.
  const std::optional<std::int32_t> flag = tp.empty() ? 0 : strict_decimal<std::int32_t>(tp);
  // If either number is unreadable, the size stays 0 and the range check below drops the item.
  if (size && flag) {
    item.size = *size;
    item.tp = *flag;
  }
  const std::optional<std::string> sha256 = listed_sha256(element);
  if (!is_safe_item_name(item.name) || item.md5.empty() || item.url.empty() || item.size <= 0 ||
      item.size > kMaxItemSize || !sha256)
    return std::nullopt;
  item.sha256 = *sha256;
  // Joined only after the name has passed is_safe_item_name, so the path stays below `exe_dir`.
  item.local_path = item_path(exe_dir, item.name);
  return item;
}

// Where a list's detached signature lies: the list's URL with ".sig" after its path.
std::string signature_url(const std::string& list_url) {
  // The suffix goes before any query or fragment: "list.xml?v=2" becomes "list.xml.sig?v=2".
  const size_t query = list_url.find_first_of("?#");
  if (query == list_url.npos) return list_url + ".sig";
  return list_url.substr(0, query) + ".sig" + list_url.substr(query);
}

}  // namespace

bool LauncherCoreWrapper::IsSignedList(const std::string& url, const std::string& list) const {
  std::string signature;
  // A signature that cannot be fetched counts the same as a wrong one: the list is refused.
  if (const int code = get_with_retry(signature_url(url), {}, signature); code != 0) {
    LOG_WRITE(log_level::kError, "InitUpdateList signature code[%d], xml_url[%s]", code, url.c_str());
    return false;
  }
  // Checked over the response exactly as received, before any of it is parsed.
  if (verify_ed25519(update_list_key_, list, signature)) return true;
  LOG_WRITE(log_level::kError, "InitUpdateList signature rejected, xml_url[%s]", url.c_str());
  return false;
}

bool LauncherCoreWrapper::IsListForThisRelease(const std::string& url, const std::string& list) {
  const std::optional<ListRelease> release = read_list_release(list);
  const std::string refusal = list_refusal(
      release, {announced_version_, InstalledRelease(), base_channel_,
                std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now())});
  if (refusal.empty()) {
    // Kept for UpdateThread, which records it as the installed release once the install pass has
    // succeeded.
    list_version_ = release->version;
    return true;
  }
  LOG_WRITE(log_level::kError, "InitUpdateList list refused[%s], xml_url[%s]", refusal.c_str(), url.c_str());
  return false;
}

// Returns 6 when the download fails, 8 when the list is refused, 9 on an exception, and otherwise
// the result of ParseUpdateList, where 3 means there are files to fetch; StartUpdate goes on only
// with 3.
int LauncherCoreWrapper::InitUpdateList(const std::string& url) {
  int result = 0;
  try {
    std::string response;
    if (const int code = get_with_retry(url, {}, response); code != 0) {
      LOG_WRITE(log_level::kError, "InitUpdateList code[%d], xml_url[%s]recv[%s]", code, url.c_str(),
                response.c_str());
      result = 6;
    } else if (!update_list_key_.empty() &&
               !(IsSignedList(url, response) && IsListForThisRelease(url, response))) {
      list_refused_ = true;
      result = 8;  // as a list without the elements it needs: nothing is fetched
    } else {
      result = ParseUpdateList(response);
    }
  } catch (...) {
    LOG_WRITE(log_level::kError, "InitUpdateList error[%s]", url.c_str());
    result = 9;
  }
  SetErrorDesc(result, result, {});
  return result;
}

int LauncherCoreWrapper::ParseUpdateList(const std::string& xml) {
  // Both sections append to the same items_, packages and single files alike; the filters tell
  // them apart by name and `tp`.
  int result = FormatUpdateList(xml, "ZipFiles");
  if (result != 0) return result;
  result = FormatUpdateList(xml, "Product");
  if (result != 0) return result;
  // Has to run before the filters, which may erase the TP items whose stray copies it looks for.
  RemoveStrayThirdPartyFiles();
  if (!items_.empty()) {
    FilterThirdPartyPackage();
    FilterProductPackage();
    OnUpdateListFiltered();
    // Comes last so that only items the filters left are checked and counted. Each item read has a
    // size above 0, so one that is not current is enough to give 3; with none the result is 0.
    result = ComputeUpdateSize();
  }
  SetErrorDesc(result, result, {});
  return result;
}

int LauncherCoreWrapper::FormatUpdateList(const std::string& xml, const std::string& section) {
  try {
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || document.RootElement() == nullptr)
      return 8;
    const tinyxml2::XMLElement* items = document.RootElement()->FirstChildElement(section.c_str());
    // A list may lack a section: that adds no items and is no error, unlike XML that does not
    // parse, which gives 8.
    if (items == nullptr) return 0;
    // Every child element is read as an item, whatever its tag.
    for (const tinyxml2::XMLElement* element = items->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
      // A dropped item does not fail the list; the remaining ones are still read.
      if (std::optional<UpdateItem> item = read_item(*element, exe_dir_)) items_.push_back(std::move(*item));
    }
    return 0;
  } catch (...) {
    LOG_WRITE(log_level::kError, "FormatUpdateList error[%s]", xml.c_str());
    return 9;
  }
}
