/*
 * Finds the link in a folder that resolves to the same device as a path, by comparing canonical
 * paths.
 */
#include <system_error>

#include "platform/serial_ports.h"

namespace platform {

std::string StableDeviceName(const std::string& path, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path device = std::filesystem::canonical(path, error);
  if (error) return {};
  std::filesystem::directory_iterator links(folder, error);
  if (error) return {};
  for (const auto& link : links) {
    std::error_code link_error;
    // Links that cannot be resolved are skipped; the first match in directory order wins.
    if (std::filesystem::canonical(link.path(), link_error) == device && !link_error) return link.path().string();
  }
  return {};
}

}  // namespace platform
