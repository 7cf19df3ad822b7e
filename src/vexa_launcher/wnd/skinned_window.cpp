/*
 * Answers the window base's questions about its layout source from one path, set at construction:
 * its emptiness picks the resource type, and its two parts give folder and file name.
 */
#include "vexa_launcher/wnd/skinned_window.h"

#include <utility>

#include "tq_common/path_helper.h"

namespace {

constexpr int kSkinResourceId = 129;

}  // namespace

SkinnedWindow::SkinnedWindow(std::wstring skin_package_path) : skin_package_path_(std::move(skin_package_path)) {}

int SkinnedWindow::GetResourceType() const {
  // Only emptiness is tested; a path to a missing file still selects the zip file.
  return skin_package_path_.empty() ? ui::kResourceZipResource : ui::kResourceZipFile;
}

int SkinnedWindow::GetResourceID() const { return kSkinResourceId; }

std::wstring SkinnedWindow::GetSkinFolder() { return get_parent_path(skin_package_path_); }

std::wstring SkinnedWindow::GetZIPFileName() const { return get_file_name(skin_package_path_); }

std::unique_ptr<ui::Control> SkinnedWindow::CreateControl(std::wstring_view class_name) {
  return callback_.CreateControl(class_name);
}
