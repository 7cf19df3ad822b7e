#include "platform/embedded_resource.h"

#include <windows.h>

#include <string>

namespace platform {

// The bytes of a loaded image's resource stay mapped, and so valid, for the life of the process.
std::optional<std::string_view> find_resource(std::wstring_view type, int id) {
  if (id < 1 || id > 0xFFFF) return std::nullopt;
  const std::wstring type_name(type);
  const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), type_name.c_str());
  const HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  return std::string_view(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace platform
