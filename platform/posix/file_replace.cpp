#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {
namespace {

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Keeps the temporary file's descriptor and name until it is renamed or given up.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  bool Create(const std::filesystem::path& beside) {
    name_ = beside.string() + ".XXXXXX";
    fd_ = ::mkstemp(name_.data());
    if (fd_ < 0) name_.clear();
    return fd_ >= 0;
  }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void Release() { name_.clear(); }

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace

std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  TemporaryFile temporary;
  if (!temporary.Create(path)) return SystemError("cannot create a temporary file in its folder");

  // mkstemp makes the file private; give it the old file's mode, or the usual mode of a new file.
  struct stat old_status {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old_status) == 0) {
    mode = old_status.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(temporary.fd(), mode) != 0) return SystemError("cannot set the file's permissions");

  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(temporary.fd(), bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return SystemError("cannot write");
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(temporary.fd()) != 0) return SystemError("cannot flush to the disk");
  if (!temporary.Close()) return SystemError("cannot close");
  if (::rename(temporary.name().c_str(), path.c_str()) != 0) return SystemError("cannot replace the file");
  temporary.Release();

  // Make the rename itself durable; the new contents are in place either way.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string AppendFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> contents;
  // O_NOFOLLOW: a link planted in the file's place must not have its target copied out.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno != ENOENT) return SystemError("cannot read the file to add to it");
  if (fd >= 0) {
    std::uint8_t chunk[8192];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const std::string error = SystemError("cannot read the file to add to it");
        ::close(fd);
        return error;
      }
      if (n == 0) break;
      contents.insert(contents.end(), chunk, chunk + n);
    }
    ::close(fd);
  }
  contents.insert(contents.end(), bytes.begin(), bytes.end());
  return ReplaceFileContents(path, contents);
}

}  // namespace platform
