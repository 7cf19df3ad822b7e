#pragma once
// How the sources that vexa_embed_resource generates announce their data to find_resource: each
// defines one ResourceRegistration at namespace scope, so every resource of the executable is
// known before main runs. Not for other code.
#include <string_view>

namespace platform {

class ResourceRegistration {
 public:
  ResourceRegistration(std::wstring_view type, int id, std::string_view bytes);
  ResourceRegistration(const ResourceRegistration&) = delete;
  ResourceRegistration& operator=(const ResourceRegistration&) = delete;
};

}  // namespace platform
