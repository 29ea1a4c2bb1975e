#include <windows.h>
#include <aclapi.h>

#include "platform/shared_module.h"
#include "platform/win32/system_error.h"

namespace platform {

SharedModule::LoadResult SharedModule::Load(const std::filesystem::path& absolute_path) {
  if (!absolute_path.is_absolute()) return {nullptr, "the module path is not absolute"};
  // The module's own dependencies are looked for only beside it and in System32: never in
  // the current folder or along PATH, where anyone could leave a DLL of the same name.
  HMODULE handle = LoadLibraryExW(absolute_path.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (handle == nullptr) return {nullptr, SystemErrorText(GetLastError())};
  return {std::unique_ptr<SharedModule>(new SharedModule(handle, absolute_path)), {}};
}

SharedModule::~SharedModule() { FreeLibrary(static_cast<HMODULE>(handle_)); }

void* SharedModule::Symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

namespace {

// Whether the access list of a file or folder lets everyone, every signed-in user or the
// Users group write to it (for a folder: add or replace files in it).
bool BroadGroupsMayWrite(const std::filesystem::path& path, ACCESS_MASK write_rights) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  bool writable = dacl == nullptr;  // no access list at all: anyone may do anything
  const WELL_KNOWN_SID_TYPE broad[] = {WinWorldSid, WinAuthenticatedUserSid, WinBuiltinUsersSid};
  for (DWORD i = 0; !writable && dacl != nullptr && i < dacl->AceCount; ++i) {
    void* entry = nullptr;
    if (!GetAce(dacl, i, &entry)) continue;
    const auto* header = static_cast<ACE_HEADER*>(entry);
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & write_rights) == 0) continue;
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    for (WELL_KNOWN_SID_TYPE type : broad) {
      if (IsWellKnownSid(sid, type)) writable = true;
    }
  }
  LocalFree(descriptor);
  return writable;
}

}  // namespace

std::optional<std::string> WritableByOthers(const std::filesystem::path& file) {
  constexpr ACCESS_MASK kAnyWrite = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                    GENERIC_ALL | DELETE;
  if (BroadGroupsMayWrite(file, kAnyWrite)) {
    return "anyone may write " + file.string() + "; let only administrators and its owner change it";
  }
  constexpr ACCESS_MASK kFolderWrite = FILE_ADD_FILE | FILE_DELETE_CHILD | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                       GENERIC_ALL;
  if (const auto folder = file.parent_path(); BroadGroupsMayWrite(folder, kFolderWrite)) {
    return "anyone may replace the files in " + folder.string() +
           "; let only administrators and its owner change the folder";
  }
  return std::nullopt;
}

std::filesystem::path FileHoldingAddress(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return {};
  }
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(name.size() * 2);
  }
  std::filesystem::path file(name);
  return file.is_absolute() ? file : std::filesystem::path{};
}

}  // namespace platform
