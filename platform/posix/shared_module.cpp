#include "platform/shared_module.h"

#include <dlfcn.h>

namespace platform {

SharedModule::LoadResult SharedModule::Load(const std::filesystem::path& absolute_path) {
  if (!absolute_path.is_absolute()) return {nullptr, "the module path is not absolute"};
  // RTLD_LOCAL keeps one module's symbols from resolving another's.
  void* handle = ::dlopen(absolute_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    return {nullptr, reason != nullptr ? reason : "unknown error"};
  }
  return {std::unique_ptr<SharedModule>(new SharedModule(handle, absolute_path)), {}};
}

SharedModule::~SharedModule() { ::dlclose(handle_); }

void* SharedModule::Symbol(const char* name) const {
  ::dlerror();
  return ::dlsym(handle_, name);
}

}  // namespace platform
