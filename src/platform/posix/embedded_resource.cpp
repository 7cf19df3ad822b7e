#include "platform/embedded_resource.h"

#include <algorithm>
#include <vector>

#include "platform/posix/resource_registration.h"

namespace platform {
namespace {

struct Resource {
  std::wstring_view type;
  int id;
  std::string_view bytes;
};

// Built during static initialisation, read-only afterwards; created on first use so that the
// order in which registrations run does not matter.
std::vector<Resource>& resources() {
  static std::vector<Resource> table;
  return table;
}

}  // namespace

ResourceRegistration::ResourceRegistration(std::wstring_view type, int id, std::string_view bytes) {
  resources().push_back({type, id, bytes});
}

std::optional<std::string_view> find_resource(std::wstring_view type, int id) {
  const auto& table = resources();
  const auto found = std::ranges::find_if(table, [&](const Resource& r) { return r.type == type && r.id == id; });
  if (found == table.end()) return std::nullopt;
  return found->bytes;
}

}  // namespace platform
