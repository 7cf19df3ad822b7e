/*
 * Turns a window's resource description into an archive: a file path joined from folder and name,
 * or bytes found in the executable.
 */
#include "ui/resource/skin_source.h"

#include "platform/embedded_resource.h"
#include "tq_common/path_helper.h"

namespace ui {

std::optional<SkinArchive> open_skin_archive(const SkinSource& source) {
  if (source.type == kResourceZipFile) {
    // Without a name the joined path would be no more than the folder.
    if (source.zip_name.empty()) return std::nullopt;
    return SkinArchive::OpenFile(join_path(source.folder, source.zip_name));
  }
  if (source.type == kResourceZipResource) {
    const auto bytes = platform::find_resource(source.resource_type, source.resource_id);
    if (!bytes) return std::nullopt;
    return SkinArchive::OpenMemory(*bytes);
  }
  return std::nullopt;
}

}  // namespace ui
