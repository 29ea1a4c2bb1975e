#pragma once

#include <string>

namespace ovitra {

// How a reader command ended.
enum class ReplyStatus {
  kOk,                // the reader answered as asked; `value` holds what was read
  kRejected,          // the reader answered, but refused or does not know the request
  kTransportFailure,  // the bytes did not get there and back (port, driver, line errors)
  kUnreadable,        // an answer came, but not in the form the command expects
};

// The typed outcome of one reader command: its status, what was read, and what went
// wrong in the words the user is shown (empty when there is nothing more to say than
// which command failed).
struct ReaderReply {
  ReplyStatus status = ReplyStatus::kOk;
  std::string value;
  std::string message;

  bool ok() const { return status == ReplyStatus::kOk; }
  bool rejected() const { return status == ReplyStatus::kRejected; }

  static ReaderReply Ok(std::string value = {}) { return {ReplyStatus::kOk, std::move(value), {}}; }
  static ReaderReply Rejected(std::string message = {}) { return {ReplyStatus::kRejected, {}, std::move(message)}; }
  static ReaderReply TransportFailure(std::string message) {
    return {ReplyStatus::kTransportFailure, {}, std::move(message)};
  }
  static ReaderReply Unreadable(std::string message = {}) { return {ReplyStatus::kUnreadable, {}, std::move(message)}; }
};

}  // namespace ovitra
