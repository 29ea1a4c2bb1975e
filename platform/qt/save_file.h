#pragma once

#include <filesystem>
#include <functional>
#include <string>

class QIODevice;

namespace platform {

// Writes a file the safe way where Qt is present (QSaveFile): what `write` puts into the
// device it is given goes to a temporary file beside the file, which is flushed to the disk
// and put in its place only when every write succeeded; on any failure the old file stays
// byte for byte as it was. `write` returns an empty text, or why it could not write. Returns an empty text on success, else the cause
// (the system's reason for a failed write, such as a full disk). Code without Qt uses
// ReplaceFileContents (file_replace.h), which keeps the same promise.
std::string SaveFileWith(const std::filesystem::path& path, const std::function<std::string(QIODevice&)>& write);

}  // namespace platform
