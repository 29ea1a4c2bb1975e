#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A shared library loaded at run time (dlopen), unloaded when the object goes.
class SharedModule {
public:
  struct LoadResult {
    std::unique_ptr<SharedModule> module;  // null on failure
    std::string error;                     // the system's reason when loading failed
  };

  // Loads exactly the file at an absolute path: no search of any library path. A file that
  // WritableByOthers refuses is not loaded, and the error is that reason.
  static LoadResult Load(const std::filesystem::path& absolute_path);

  ~SharedModule();
  SharedModule(const SharedModule&) = delete;
  SharedModule& operator=(const SharedModule&) = delete;

  // The address of an exported symbol; null when the module has none of that name.
  void* Symbol(const char* name) const;
  const std::filesystem::path& Path() const { return path_; }

private:
  SharedModule(void* handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::filesystem::path path_;
};

// Why a module file must not be loaded because others could have put their code into it:
// the file, or a directory on its path, belongs to another user than root and the one
// running this program, or others (or a group other than root's) may write to it. A
// sticky directory (such as /tmp) is accepted, since others cannot replace what is in it. The reason names the file or directory and how to close it. None
// when all is closed, or when the file does not exist (loading it then fails with the
// system's own reason). SharedModule::Load refuses what this refuses.
std::optional<std::string> WritableByOthers(const std::filesystem::path& file);

// The file of the loaded library or program that holds `address`, as an absolute path;
// empty when the system cannot tell.
std::filesystem::path FileHoldingAddress(const void* address);

}  // namespace platform
