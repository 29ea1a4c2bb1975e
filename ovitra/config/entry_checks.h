#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The checks the More Options, Document Size Limits and Network Options dialogs run on an
// edit when it loses the focus, and the limits their OK buttons apply.

// The message for a text that extended setting `number` cannot take (an address that is
// not a valid IPv4 address text, a text over the setting's length), or empty when it can.
// Settings without an entry check (sources, snippets, numbers) always pass.
std::string_view SettingEntryProblem(int number, std::string_view text);

inline constexpr std::string_view kMaxByteValueMessage = "Max value is 255";

// The MICR Threshold and Amp Scale edits: the text read as a signed decimal integer (empty,
// or not a number, reads as 0) is rewritten in plain decimal when it is below 256; otherwise
// there is nothing to rewrite and the edit shows kMaxByteValueMessage.
std::optional<std::string> ByteEntryRewrite(std::string_view text);

// Document size limits (settings 30 to 33): the message for a text that reads as a
// negative number or one above the setting's limit, or empty (a text that is not a number
// reads as 0 and passes).
std::string_view SizeLimitProblem(int number, std::string_view text);
// What OK keeps: a number above the limit (a negative one too) becomes the limit itself;
// any other text, one that is not a number included, stays as it is.
std::string SizeLimitOnOk(int number, std::string text);

}  // namespace ovitra
