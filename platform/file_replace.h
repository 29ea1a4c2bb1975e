#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

// Replaces the contents of `path` so that a failure at any point leaves the old
// file as it was: the bytes go to a temporary file in the same folder, are flushed
// to the disk, and the temporary file is then renamed over `path`. A new file gets
// the usual permissions, an existing one keeps its own. Returns an empty text on
// success, else what went wrong (the temporary file is removed).
std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Adds `bytes` to the end of the file at `path` (made when missing) by replacing it, as
// ReplaceFileContents does, with its old contents followed by the new: a failure leaves
// the old file whole. A symbolic link in its place is refused, not followed. Returns an
// empty text on success, else what went wrong.
std::string AppendFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace platform
