/*
 * Ranks a message's severity by matching its beginning against a fixed table of prefixes, in table
 * order; the first row that matches decides. A message that matches no row can still become a
 * warning when it contains the length-check phrase anywhere. The caller's floor is applied last,
 * so the result is never below at_least.
 */
#include "ovitra/ports/message_severity.h"

#include <algorithm>

namespace ovitra {
namespace {

struct SeverityRow {
  std::string_view start;  // the message begins with this text
  MessageSeverity severity;
};

// The program's failure messages by their fixed beginnings; a message not listed informs.
constexpr SeverityRow kSeverities[] = {
    {"Download failed", MessageSeverity::kCritical},
    {"Upload failed", MessageSeverity::kCritical},
    {"MICR should be reset", MessageSeverity::kCritical},
    {"Communication activation 'RS' failed!", MessageSeverity::kCritical},
    {"The document could not be printed", MessageSeverity::kCritical},
    {"Cannot save ", MessageSeverity::kCritical},
    {"The session could not be saved", MessageSeverity::kCritical},
    {"The log file ", MessageSeverity::kCritical},
    {"Can't communicate with MICR.", MessageSeverity::kWarning},
    {"Interrupted:", MessageSeverity::kWarning},
    {"Keyboard port not open", MessageSeverity::kWarning},
    {"USB KB device connection failed!", MessageSeverity::kWarning},
    {"Please select Interface Type USBKB!", MessageSeverity::kWarning},
    {"Still sending previous command!", MessageSeverity::kWarning},
    {"There is no printer", MessageSeverity::kWarning},
    {"Warning!", MessageSeverity::kWarning},
    {"This MICR does not support Tessel.", MessageSeverity::kWarning},
    {"Could not open file QUICKINT.DAT", MessageSeverity::kWarning},
    {"Bad ", MessageSeverity::kWarning},
    {"Max value is 255", MessageSeverity::kWarning},
    {"Compiler failed", MessageSeverity::kWarning},
    {"Compliled format is too big", MessageSeverity::kWarning},
    {"There is no SFL data!", MessageSeverity::kWarning},
};

constexpr std::string_view kTooLong = " too long--";

}  // namespace

MessageSeverity SeverityOf(std::string_view text, MessageSeverity at_least) {
  MessageSeverity severity = MessageSeverity::kInformation;
  for (const SeverityRow& row : kSeverities) {
    // substr clamps its count to the text's length, so a text shorter than a prefix simply
    // compares unequal.
    if (text.substr(0, row.start.size()) == row.start) {
      severity = row.severity;
      break;
    }
  }
  // The length checks of the option dialogs: "FTP User ID too long--16 characters max".
  if (severity == MessageSeverity::kInformation && text.find(kTooLong) != std::string_view::npos) {
    severity = MessageSeverity::kWarning;
  }
  // std::max relies on the enumerators rising from kInformation to kCritical; for example, "Bad
  // entry" with at_least kCritical gives kCritical, and with the default floor it gives kWarning.
  return std::max(severity, at_least);
}

}  // namespace ovitra
