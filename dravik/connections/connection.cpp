/*
 * Implements the shared part of every connection: the path and the two callbacks with their
 * contexts, all kept under one mutex. Each delivery copies the callback and context under the
 * lock, then calls them outside it, so a callback may replace callbacks without a deadlock.
 * Exceptions thrown by a callback are swallowed.
 */
#include "dravik/connections/connection.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dravik {

std::string iConnection::Path() const {
  const std::lock_guard lock(mutex_);
  return path_;
}

bool iConnection::IsPath(std::string_view text) const {
  const std::string path = Path();
  // Different lengths never match; otherwise "COM3" equals "com3".
  if (path.size() != text.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(path[i])) != std::tolower(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

void iConnection::SetDataCallback(DataCallback callback, void* context) {
  const std::lock_guard lock(mutex_);
  data_callback_ = callback;
  data_context_ = context;
}

void iConnection::SetDisconnectionCallback(DisconnectionCallback callback, void* context) {
  const std::lock_guard lock(mutex_);
  disconnection_callback_ = callback;
  disconnection_context_ = context;
}

int iConnection::DefaultTimeOut() {
  const char* value = std::getenv("Dravox_DefaultTimeOut");
  if (value == nullptr) return 0;
  // Reads at most 127 characters; text that is not a number gives 0 from strtol.
  const std::string text(value, strnlen(value, 127));
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void iConnection::SetPath(std::string path) {
  const std::lock_guard lock(mutex_);
  path_ = std::move(path);
}

void iConnection::DeliverReport(const std::uint8_t* report, std::size_t length) {
  DataCallback callback;
  void* context;
  {
    const std::lock_guard lock(mutex_);
    callback = data_callback_;
    context = data_context_;
  }
  // The callback runs without the mutex held, so it may call SetDataCallback itself.
  if (callback == nullptr) return;
  // A failing receiver must neither end the connection's thread nor unwind through a module.
  try {
    callback(this, report, length, context);
  } catch (...) {
  }
}

void iConnection::DeliverDisconnection() {
  DisconnectionCallback callback;
  void* context;
  std::string path;
  {
    const std::lock_guard lock(mutex_);
    callback = disconnection_callback_;
    context = disconnection_context_;
    path = path_;
  }
  if (callback == nullptr) return;
  try {
    callback(path.c_str(), 1, context);
  } catch (...) {
  }
}

// Only the functions are cleared; later deliveries find no callback and return.
void iConnection::DropCallbacks() {
  const std::lock_guard lock(mutex_);
  data_callback_ = nullptr;
  disconnection_callback_ = nullptr;
}

}  // namespace dravik
