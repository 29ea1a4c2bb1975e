/*
 * Builds the texts of the EMV transaction commands and tells which product IDs run EMV.
 * TransactionStartCommand checks both amounts and the code before it packs the 19-byte start
 * block, and refuses the whole command if any of them fails. ExtendedCommandColonForm rewrites a
 * length-prefixed command into colon form only when the declared length matches the data.
 */
#include "dravik/emv/transaction_commands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

constexpr std::size_t kAmountDigits = 12;

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The amount padded on the left with "0" to 12 digits, two digits per byte; none when it does not fit.
std::optional<std::vector<std::uint8_t>> PackedAmount(std::string_view amount) {
  if (amount.size() > kAmountDigits || !AllDigits(amount)) return std::nullopt;
  // Example: "1500" is padded to "000000001500" and packs to 00 00 00 00 15 00. An empty amount
  // gives six zero bytes.
  return ParseHex(std::string(kAmountDigits - amount.size(), '0').append(amount));
}

}  // namespace

std::optional<std::string> ExtendedCommandColonForm(std::string_view text) {
  if (text.size() < 8) return std::nullopt;
  // Characters 4-7 are two big-endian bytes. Example: "03020002ABCD" declares 2 bytes, "ABCD" has
  // 4 characters, and the result is "0302:ABCD".
  const auto length = ParseHex(text.substr(4, 4));
  if (!length) return std::nullopt;
  const std::size_t bytes = static_cast<std::size_t>((*length)[0]) << 8 | (*length)[1];
  const std::string_view data = text.substr(8);
  if (data.size() != 2 * bytes) return std::nullopt;
  return std::string(text.substr(0, 4)).append(":").append(data);
}

std::optional<std::string> TransactionStartCommand(const TransactionStart& start) {
  const auto amount = PackedAmount(start.amount);
  const auto other_amount = PackedAmount(start.other_amount);
  // The code must have exactly four characters and parse as hex, giving two bytes.
  const auto code = start.code.size() == 4 ? ParseHex(start.code) : std::nullopt;
  if (!amount || !other_amount || !code) return std::nullopt;
  const auto byte = [](int value) { return static_cast<std::uint8_t>(value & 0xFF); };
  std::vector<std::uint8_t> block{byte(start.arg1), byte(start.arg2), byte(start.arg3)};
  block.insert(block.end(), amount->begin(), amount->end());
  block.push_back(byte(start.arg5));
  block.insert(block.end(), other_amount->begin(), other_amount->end());
  block.insert(block.end(), code->begin(), code->end());
  block.push_back(byte(start.arg8));
  // 3 + 6 + 1 + 6 + 2 + 1 = 19 bytes, which is 0x13 in the header.
  return "03000013" + ToHexUpper(block);
}

std::string UserSelectionResultCommand(int status, int selection) {
  char text[32];
  std::snprintf(text, sizeof text, "4908000003020002%02x%02x", static_cast<unsigned>(status & 0xFF),
                static_cast<unsigned>(selection & 0xFF));
  return text;
}

std::string AcquirerResponseCommand(std::string_view response) {
  return std::string("0303:").append(response);
}

bool IsEmvProductId(int product_id) {
  // 0x119 is answered as 0x19, while 0x11C has its own case.
  if (product_id == 0x119) product_id = 0x19;
  switch (product_id) {
    case 0x19:
    case 0x1A:
    case 0x1C:
    case 0x11C:
    case 0x1D:
    case 0x1E:
    case 0x00:
      return true;
    default:
      return false;
  }
}

}  // namespace dravik
