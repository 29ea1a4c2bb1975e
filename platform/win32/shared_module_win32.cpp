#include <windows.h>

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
