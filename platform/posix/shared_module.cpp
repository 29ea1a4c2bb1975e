#include "platform/shared_module.h"

#include <dlfcn.h>
#include <sys/stat.h>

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

std::optional<std::string> WritableByOthers(const std::filesystem::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  if ((status.st_mode & S_IWOTH) != 0)
    return "anyone may write " + file.string() + "; make it writable by its owner only (chmod o-w)";
  const std::filesystem::path folder = file.parent_path();
  if (::stat(folder.c_str(), &status) == 0 && (status.st_mode & S_IWOTH) != 0 && (status.st_mode & S_ISVTX) == 0)
    return "anyone may replace the files in " + folder.string() + "; make the folder writable by its owner only (chmod o-w)";
  return std::nullopt;
}

std::filesystem::path FileHoldingAddress(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') return {};
  std::error_code failed;
  std::filesystem::path file = std::filesystem::weakly_canonical(info.dli_fname, failed);
  if (failed || !file.is_absolute()) return {};
  return file;
}

}  // namespace platform
