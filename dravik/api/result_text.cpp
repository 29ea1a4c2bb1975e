/*
 * Turns a result code into one sentence of advice. Codes the library defines get a fixed literal;
 * any other code from 0 to 255 is read as a reader status byte and gets a sentence from a table
 * built once; codes outside that range get one fixed refusal sentence. Every returned view points
 * at storage that lives until the process ends.
 */
#include "dravik/api/result_text.h"

#include <array>
#include <cstdio>
#include <string>

#include "dravik/include/dravik.h"

namespace dravik {
namespace {

// Null for any code that is not the library's own, which tells ResultText to fall through to the
// range check and the status table.
constexpr const char* LibrarySentence(int result_code) {
  switch (result_code) {
    case DRAVIK_OK:
      return "The operation succeeded.";
    case DRAVIK_NO_DATA:
      return "No data came in time: the reader did not answer or had nothing to report; check that it is "
             "connected and try again.";
    case DRAVIK_BAD_ARGUMENT:
      return "An argument was refused (null, too short or out of range); check the call against dravik.h.";
    case DRAVIK_NO_DEVICE:
      return "No reader is open: open one with OpenDevice or OpenDeviceEx first, and check that it is "
             "connected.";
    case DRAVIK_MALFORMED_COMMAND:
      return "The command is malformed: write it as hexadecimal text, the command byte and its data "
             "(\"0000\"), or \"CCCC:DATA\" for an extended command.";
    case DRAVIK_BUSY:
      return "Another command is still being exchanged with the reader; wait for it to finish, then send "
             "again.";
    case DRAVIK_PROTOCOL_ERROR:
      return "The reader's multi-packet response or notification broke the protocol; send the command "
             "again, and reconnect the reader if it happens again.";
    case DRAVIK_TRANSFER_FAILED:
      return "The transfer to or from the reader failed, or the library met an internal error; check the "
             "connection, then close the reader and open it again.";
    default:
      return nullptr;
  }
}

// One sentence for every value a reader's status byte can take.
const std::array<std::string, 256>& StatusSentences() {
  // Built by the lambda on first use; a function-local static is initialised once even when
  // threads race to the first call.
  static const std::array<std::string, 256> sentences = [] {
    std::array<std::string, 256> made;
    for (int status = 0; status < 256; ++status) {
      // With status 255 the sentence runs to about 108 characters, so 160 bytes hold it with its
      // terminator.
      char text[160];
      std::snprintf(text, sizeof text,
                    "The reader refused the command with its status 0x%02X (%d); see the reader's documentation "
                    "for what it means.",
                    static_cast<unsigned>(status), status);
      made[static_cast<std::size_t>(status)] = text;
    }
    return made;
  }();
  return sentences;
}

}  // namespace

// Order matters: any code LibrarySentence knows is answered by it even if it also lies in 0..255.
// For others, 300 gets the refusal sentence and 66 gets "…status 0x42 (66)…".
std::string_view ResultText(int result_code) {
  if (const char* sentence = LibrarySentence(result_code)) return sentence;
  if (result_code < 0 || result_code > 255)
    return "This is not a result code of the card reader library: result codes run from 0 to 255.";
  return StatusSentences()[static_cast<std::size_t>(result_code)];
}

}  // namespace dravik
