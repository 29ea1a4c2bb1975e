#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dravik {

// An extended command text "CCCCLLLLDATA" (two command bytes, the data length in bytes as four
// hex digits, the data) in the colon form "CCCC:DATA" the framing sends. None when the text is
// malformed: shorter than 8 characters, a length field that is not hex, or data of another length.
std::optional<std::string> ExtendedCommandColonForm(std::string_view text);

// The arguments of a transaction start, in the order of the start block. The single-byte
// arguments and the code mean what the reader defines; only their low bytes are sent.
struct TransactionStart {
  int arg1 = 0;
  int arg2 = 0;
  int arg3 = 0;
  std::string_view amount;  // decimal, up to 12 digits; empty is zero
  int arg5 = 0;
  std::string_view other_amount;  // the same
  std::string_view code;          // exactly four hex digits
  int arg8 = 0;
};

// The extended command text that starts a transaction: "03000013" and the 19-byte start block
// in uppercase hex (amounts padded to 12 digits and packed two digits per byte). None when an
// amount does not fit its 6 bytes (more than 12 characters, or not only decimal digits) or the
// code is not four hex digits.
std::optional<std::string> TransactionStartCommand(const TransactionStart& start);

// Raw extended-command packets, sent with their length field (characters 3-4) removed: the
// cancel (03 04, no data) and the answer to a user selection request (03 02: status, selection).
inline constexpr const char* kCancelTransactionCommand = "4906000003040000";
std::string UserSelectionResultCommand(int status, int selection);

// Extended command 03 03 with the issuer's answer to an ARQC (hex) as its data.
std::string AcquirerResponseCommand(std::string_view response);

// Whether a reader of this product ID runs EMV transactions (0 is a reader on a serial port).
bool IsEmvProductId(int product_id);

}  // namespace dravik
