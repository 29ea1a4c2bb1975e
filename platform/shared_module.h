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

  // Loads exactly the file at an absolute path: no search of any library path.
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
// the file is world-writable, or its folder is world-writable without the sticky bit (so
// anyone may replace the file). None when neither is so, or when the file does not exist
// (loading it then fails with the system's own reason).
std::optional<std::string> WritableByOthers(const std::filesystem::path& file);

// The file of the loaded library or program that holds `address`, as an absolute path;
// empty when the system cannot tell.
std::filesystem::path FileHoldingAddress(const void* address);

}  // namespace platform
