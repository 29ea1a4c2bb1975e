/*
 * Finds out why a device path can or cannot be used, by a stat, then an open and an exclusive
 * flock like the ones the serial line takes, closing the device at once. Only a busy result scans
 * /proc for the processes holding the device, so the message can name them.
 */
#include "platform/device_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace platform {
namespace {

std::string GroupOf(const struct stat& info) {
  if (const struct group* entry = getgrgid(info.st_gid)) return entry->gr_name;
  return std::to_string(info.st_gid);
}

// The processes whose open files this user may see and that have the device open.
std::vector<std::string> HoldersOf(const std::string& path) {
  // Each numeric /proc entry other than this process is a pid; its fd links are read and compared
  // with the exact path, and a match is named from its comm file, or as "a program" when that is
  // empty.
  std::vector<std::string> holders;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return holders;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    const std::string pid = entry->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || std::stoi(pid) == self) continue;
    const std::string fds = "/proc/" + pid + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (dir == nullptr) continue;
    bool holds = false;
    while (const dirent* fd = readdir(dir)) {
      char target[4096];
      const std::string link = fds + "/" + fd->d_name;
      // readlink adds no terminating NUL, so the length n bounds the string.
      const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
      if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == path) holds = true;
    }
    closedir(dir);
    if (!holds) continue;
    std::string name;
    std::getline(std::ifstream("/proc/" + pid + "/comm"), name);
    holders.push_back((name.empty() ? std::string("a program") : name) + " (pid " + pid + ")");
  }
  closedir(proc);
  return holders;
}

}  // namespace

DeviceAccess ProbeDeviceAccess(const std::string& path) {
  DeviceAccess access;
  struct stat info {};
  // A path that cannot be stat'ed is reported as not found, with no group.
  if (stat(path.c_str(), &info) != 0) {
    access.kind = DeviceAccess::Kind::kNotFound;
    access.detail = std::strerror(errno);
    return access;
  }
  access.group = GroupOf(info);
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    access.detail = std::strerror(error);
    access.kind = error == EACCES || error == EPERM ? DeviceAccess::Kind::kNoPermission
                  : error == EBUSY                 ? DeviceAccess::Kind::kBusy
                  : error == ENOENT || error == ENXIO || error == ENODEV ? DeviceAccess::Kind::kNotFound
                                                                        : DeviceAccess::Kind::kOther;
  } else {
    access.kind = DeviceAccess::Kind::kUsable;
    // The open succeeded, but a lock that another process holds (EWOULDBLOCK) still makes the
    // device busy.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      access.kind = errno == EWOULDBLOCK ? DeviceAccess::Kind::kBusy : DeviceAccess::Kind::kOther;
      access.detail = std::strerror(errno);
    }
    close(fd);
  }
  if (access.kind == DeviceAccess::Kind::kBusy) {
    // The /proc fd links name the resolved device, so a path through a symbolic link is resolved
    // first, or the comparison would never match.
    char* real = realpath(path.c_str(), nullptr);
    access.holders = HoldersOf(real != nullptr ? std::string(real) : path);
    free(real);
  }
  return access;
}

}  // namespace platform
