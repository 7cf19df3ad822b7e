/*
 * Writes shell link files through COM, and deletes one only if it points at the expected program.
 * write_shortcut and link_target each hold a ComScope declared ahead of their ComPtr objects, so
 * the interfaces are released before COM is given up. Writing checks the texts first, then fills a
 * fresh link object property by property and saves it last. Deleting reads the stored target back
 * and compares it before the file is touched.
 */
#include "platform/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// A COM interface pointer released when it goes, copying deleted.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface* operator->() const { return pointer_; }
  // Gives the pointer's address to a call that fills it in. Nothing is released first, so pass
  // only a ComPtr that is still empty.
  void** out() { return reinterpret_cast<void**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread for the length of one call, as each use acquires and releases it.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComScope() {
    // S_FALSE, for a thread that already has COM in this mode, counts as success and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE is a failure code, so there is nothing to give back.
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  // RPC_E_CHANGED_MODE: the thread has COM in the other model already, which serves as well.
  bool ready() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

bool has_control_character(const std::wstring& text) {
  return std::ranges::any_of(text, [](wchar_t c) { return c < 0x20 && c != L'\t' && c != L'\n' && c != L'\r'; });
}

constexpr std::wstring_view kExtension = L".lnk";

bool is_storable(std::wstring_view file, const Shortcut& shortcut) {
  // The extension is compared with case, so "a.LNK" is refused. Of the texts only the target must
  // be present.
  if (!file.ends_with(kExtension) || shortcut.target.empty()) return false;
  return std::ranges::none_of(std::initializer_list<const std::wstring*>{&shortcut.target, &shortcut.arguments,
                                                                          &shortcut.working_dir, &shortcut.description,
                                                                          &shortcut.icon},
                              [](const std::wstring* text) { return has_control_character(*text); });
}

bool ok(HRESULT result) {
  // The last error becomes the HRESULT itself, for example 0x80004005, not a Win32 code taken out
  // of it.
  if (FAILED(result)) SetLastError(static_cast<DWORD>(result));
  return SUCCEEDED(result);
}

// A new shell link object of this process, and its file interface.
bool new_link(ComPtr<IShellLinkW>& link, ComPtr<IPersistFile>& persist) {
  // The link must be filled before QueryInterface is called through it, which the && order
  // ensures.
  return ok(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.out())) &&
         ok(link->QueryInterface(IID_IPersistFile, persist.out()));
}

// The program path a shell link file names, as stored in it; empty when it cannot be read.
std::wstring link_target(const std::wstring& file) {
  const ComScope com;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  wchar_t path[MAX_PATH] = L"";
  const bool read = com.ready() && new_link(link, persist) && ok(persist->Load(file.c_str(), STGM_READ)) &&
                    ok(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH));
  return read ? std::wstring(path) : std::wstring();
}

}  // namespace

std::wstring shortcut_file_name(std::wstring_view name) { return std::wstring(name) + std::wstring(kExtension); }

bool write_shortcut(std::wstring_view file, const Shortcut& shortcut) {
  if (!is_storable(file, shortcut)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const ComScope com;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  const std::wstring path(file);
  // The first step that fails ends the chain. Save comes last, so a refused property leaves the
  // file unwritten; an empty icon text leaves the icon location unset.
  return com.ready() && new_link(link, persist) && ok(link->SetPath(shortcut.target.c_str())) &&
         ok(link->SetArguments(shortcut.arguments.c_str())) &&
         ok(link->SetWorkingDirectory(shortcut.working_dir.c_str())) &&
         ok(link->SetDescription(shortcut.description.c_str())) &&
         (shortcut.icon.empty() || ok(link->SetIconLocation(shortcut.icon.c_str(), 0))) &&
         ok(link->SetHotkey(shortcut.hot_key)) && ok(link->SetShowCmd(shortcut.show_command)) &&
         ok(persist->Save(path.c_str(), TRUE));
}

bool delete_own_shortcut(std::wstring_view file, std::wstring_view target) {
  const std::wstring path(file);
  const std::wstring linked = link_target(path);
  if (linked.empty()) return false;
  // The target is a view that need not end in a null, so its length is passed. TRUE ignores case:
  // "C:\App\a.exe" matches "c:\app\A.EXE".
  if (CompareStringOrdinal(linked.c_str(), -1, target.data(), static_cast<int>(target.size()), TRUE) != CSTR_EQUAL) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return DeleteFileW(path.c_str()) != FALSE;
}

}  // namespace platform
