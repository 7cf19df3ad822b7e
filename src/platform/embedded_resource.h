#pragma once
// Data linked into the running executable, named by a resource type (such as "ZIPRES") and a
// numeric id, as the build put it there (cmake/EmbedResource.cmake: vexa_embed_resource). The
// bytes stay valid for the life of the process. On Windows it is a resource of the executable
// image, found with FindResource.
#include <optional>
#include <string_view>

namespace platform {

// The resource's bytes; nothing when the executable holds no resource of that type and id.
// Types compare exactly.
std::optional<std::string_view> find_resource(std::wstring_view type, int id);

}  // namespace platform
