#include "platform/shared_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

std::string Octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// Why one file or directory on a module's path lets others change what gets loaded.
std::optional<std::string> UnsafeEntry(const std::filesystem::path& path, bool sticky_accepted) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    return "the module path " + path.string() + " cannot be examined (" + std::strerror(errno) + ")";
  }
  const bool directory = S_ISDIR(status.st_mode);
  if (status.st_uid != 0 && status.st_uid != ::geteuid()) {
    return path.string() + " belongs to another user (uid " + std::to_string(status.st_uid) +
           "); only files of root and of the user running the program are loaded";
  }
  const bool others_writable = (status.st_mode & S_IWOTH) != 0;
  const bool group_writable = (status.st_mode & S_IWGRP) != 0 && status.st_gid != 0;
  if (!others_writable && !group_writable) return std::nullopt;
  if (directory && sticky_accepted && (status.st_mode & S_ISVTX) != 0) return std::nullopt;
  const std::string who = others_writable ? "anyone" : "its group";
  const std::string chmod = std::string("(chmod ") + (others_writable ? "o-w " : "g-w ") + path.string() + ")";
  if (directory) {
    return who + " may replace the files in " + path.string() + " (mode " + Octal(status.st_mode) +
           "); make the folder writable by its owner only " + chmod;
  }
  return who + " may write " + path.string() + " (mode " + Octal(status.st_mode) +
         "); make it writable by its owner only " + chmod;
}

}  // namespace

std::optional<std::string> WritableByOthers(const std::filesystem::path& file) {
  std::error_code failed;
  // What a link leads to is what gets loaded; the path of the link itself is checked too.
  const std::filesystem::path real = std::filesystem::canonical(file, failed);
  if (failed) return std::nullopt;
  const std::filesystem::path given = std::filesystem::absolute(file, failed).lexically_normal();
  for (const std::filesystem::path& path : {given, real}) {
    std::filesystem::path entry = path;
    // A sticky directory (/tmp) may be open to all: others cannot replace what it holds, and
    // what they put there themselves belongs to them and is refused.
    for (int depth = 0;; ++depth) {
      if (auto reason = UnsafeEntry(entry, depth >= 1)) return reason;
      if (entry == entry.root_path() || !entry.has_relative_path()) break;
      entry = entry.parent_path();
    }
  }
  return std::nullopt;
}

SharedModule::LoadResult SharedModule::Load(const std::filesystem::path& absolute_path) {
  if (!absolute_path.is_absolute()) return {nullptr, "the module path is not absolute"};
  if (auto unsafe = WritableByOthers(absolute_path)) return {nullptr, *unsafe};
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

std::filesystem::path FileHoldingAddress(const void* address) {
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || info.dli_fname == nullptr || *info.dli_fname == '\0') return {};
  std::error_code failed;
  std::filesystem::path file = std::filesystem::weakly_canonical(info.dli_fname, failed);
  if (failed || !file.is_absolute()) return {};
  return file;
}

}  // namespace platform
