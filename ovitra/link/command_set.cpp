/*
 * Builds reader commands, sends them through Exchange, writes each request and reply to the
 * application's trace, and turns replies into ReaderReply results or plain values. Commands are
 * framed for serial lines, or as hex text when the interface is the USB keyboard one; extended
 * settings always use serial framing. The verified writers write first and then read back and
 * compare. ConnectReader opens the link and checks it with an SWB read; on the wedge interface it
 * also turns the reader's keyboard off around that read and back on afterwards. Settings that hold
 * passwords are masked in the trace.
 */
#include "ovitra/link/command_set.h"

#include <algorithm>
#include <cctype>

#include "ovitra/config/extended_settings.h"
#include "ovitra/link/exchange.h"

namespace ovitra {
namespace {

constexpr std::string_view kTerminator = "\r";
// Only the first 127 characters of a format-code reply are scanned for digits.
constexpr std::size_t kFormatCodeReplyLimit = 127;
// Only the first 511 characters of a Tessel reply are parsed.
constexpr std::size_t kTesselReplyLimit = 511;

std::string Upper(std::string_view text) {
  std::string result(text);
  // The cast to unsigned char keeps std::toupper defined for bytes above 127.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return result;
}

// Every command here uses the shared kCommandWaitMs; only WriteSwitch passes its own wait.
void Command(CTesselApp& app, std::string_view framed, std::string& reply, std::string& error) {
  Exchange(app, framed, reply, error, kTerminator, kCommandWaitMs);
}

// Passwords never reach the debug trace in the clear.
bool IsSecretSetting(std::uint16_t number) {
  return number == setting::kFtpPasswordFixed || number == setting::kUserPassword;
}

std::string Masked(std::string_view value) {
  // The masked text has the same length as the value, so the trace still shows how long it was.
  return std::string(value.size(), '*');
}

// A reply as the trace shows it: for a secret setting, everything after the first "="
// but the line ends becomes asterisks. A reply to a read without "=" is masked whole (but
// for a leading "?"), since a reader that leaves out the name may still send the value.
enum class Traced { Read, Write };
// For example, a read reply "12=abc\r" is traced as "12=***\r", and a read reply "?xy\r" becomes
// "?**\r". A write reply without "=" is left as it is. Replies for settings that are not secret
// are never changed.
std::string TracedReply(std::uint16_t number, std::string_view reply, Traced of) {
  std::string shown(reply);
  if (!IsSecretSetting(number)) return shown;
  const auto equals = shown.find('=');
  if (equals == std::string::npos && of == Traced::Write) return shown;
  std::size_t from = equals == std::string::npos ? 0 : equals + 1;
  if (equals == std::string::npos && shown.starts_with('?')) from = 1;
  for (std::size_t i = from; i < shown.size(); ++i) {
    if (shown[i] != '\r' && shown[i] != '\n') shown[i] = '*';
  }
  return shown;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// A carriage return and the byte 0x1D go before the command, and a carriage return after it.
std::string FrameSerialCommand(std::string_view command) {
  std::string framed = "\r\x1d";
  framed += command;
  framed += '\r';
  return framed;
}

// On the USB keyboard interface, each byte becomes two uppercase hex digits, high nibble first,
// between "07" and "0D". For example, "FC" becomes "0746430D".
std::string FrameCommand(const CTesselApp& app, std::string_view command) {
  if (app.settings.interface_type != kInterfaceUsbKb) return FrameSerialCommand(command);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string framed = "07";
  for (const char c : command) {
    const auto byte = static_cast<unsigned char>(c);
    framed += kHex[byte >> 4];
    framed += kHex[byte & 0x0F];
  }
  framed += "0D";
  return framed;
}

bool ReadFormatCode(CTesselApp& app, std::string& format_code) {
  std::string reply;
  std::string error;
  Command(app, FrameCommand(app, "FC"), reply, error);
  app.TraceAppend("\r\nR<FC><" + reply + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return false;
  }
  std::string digits;
  const std::string_view scanned = std::string_view(reply).substr(0, kFormatCodeReplyLimit);
  // Non-digits are skipped, and scanning stops at the fourth digit: "FC 01-23" gives "0123".
  for (const char c : scanned) {
    if (IsDigit(c)) digits += c;
    if (digits.size() == 4) break;
  }
  // With fewer than four digits the call fails and format_code is left unchanged.
  if (digits.size() != 4) return false;
  format_code = digits;
  return true;
}

bool ProbeTessel(CTesselApp& app) {
  std::string reply;
  std::string error;
  Command(app, FrameCommand(app, "FL"), reply, error);
  // Used for a quick check: it writes nothing to the trace and ignores the error text.
  return !(reply.starts_with('?') || reply == kNothingReturned);
}

bool ReadTessel(CTesselApp& app, std::string& tessel) {
  std::string reply;
  std::string error;
  Command(app, FrameCommand(app, "FL"), reply, error);
  app.TraceAppend("\r\nR<FL><" + reply + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return false;
  }
  // An empty reply succeeds and leaves tessel unchanged.
  if (reply.empty()) return true;
  if (reply.starts_with('?')) {
    app.services.prompter.Show("This MICR does not support Tessel.", PromptButtons::Ok);
    return false;
  }
  std::string text = reply.substr(0, kTesselReplyLimit);
  // If a 'D' appears anywhere after the first character, the last character is dropped.
  if (text.find('D', 1) != std::string::npos) text.pop_back();
  if (text.starts_with('!')) text.erase(0, 1);
  std::string group;
  std::string result;
  // Digits gather into groups, and a space closes a group after zero-padding it to three digits. A
  // group longer than three digits fails, and any other character is allowed only as the last one.
  // For example, "1 22 333 " gives "001022333".
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      group += c;
    } else if (c == ' ') {
      if (group.size() > 3) return false;
      if (!group.empty()) {
        result += std::string(3 - group.size(), '0') + group;
        group.clear();
      }
    } else if (i + 1 != text.size()) {
      return false;
    }
  }
  // A trailing group of two or three digits fails, while a trailing single digit is left out of
  // the result.
  if (group.size() == 2 || group.size() == 3) return false;
  tessel = result;
  return true;
}

ReaderReply ReadExtendedSetting(CTesselApp& app, std::uint16_t number) {
  std::string reply;
  std::string error;
  // Serial framing is used here on every interface.
  Command(app, FrameSerialCommand("PR" + std::to_string(number)), reply, error);
  // The reply is traced before the error is checked, so the trace also records failed exchanges.
  app.TraceAppend("\r\nR<PR" + std::to_string(number) + "><" + TracedReply(number, reply, Traced::Read) + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return ReaderReply::TransportFailure(error);
  }
  if (reply.size() < 2 || reply.starts_with('?')) return ReaderReply::Rejected();
  if (!reply.ends_with('\r')) return ReaderReply::Unreadable();
  // After every carriage return is removed, the value is what follows the first "="; for example,
  // "12=a]b\r" yields the escaped value "a\]b".
  std::erase(reply, '\r');
  const auto equals = reply.find('=');
  if (equals == std::string::npos) return ReaderReply::Unreadable();
  return ReaderReply::Ok(EscapeSettingValue(std::string_view(reply).substr(equals + 1)));
}

ReaderReply WriteExtendedSetting(CTesselApp& app, std::uint16_t number, std::string_view value) {
  const std::string command = "PR" + std::to_string(number) + "=" + std::string(value);
  std::string reply;
  std::string error;
  Command(app, FrameSerialCommand(command), reply, error);
  const std::string traced_value = IsSecretSetting(number) ? Masked(value) : std::string(value);
  // Both the value sent and the reply are masked for secret settings.
  app.TraceAppend("\r\nW<PR" + std::to_string(number) + "=" + traced_value + "><" + TracedReply(number, reply, Traced::Write) + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return ReaderReply::TransportFailure(error);
  }
  if (reply.starts_with('?')) return ReaderReply::Rejected();
  return ReaderReply::Ok();
}

ReaderReply WriteExtendedSettingVerified(CTesselApp& app, std::uint16_t number, std::string_view value) {
  const auto all_asterisks = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '*'; });
  };
  // A masked value stands for one the reader keeps and never shows; it is not written back.
  if (!value.empty() && all_asterisks(value) && number != setting::kFileName) return ReaderReply::Ok();
  // A reader that rejects the write, or the read-back request, lacks the setting.
  const ReaderReply written = WriteExtendedSetting(app, number, value);
  // A rejected write or read-back counts as success, because the reader does not have the setting.
  if (written.rejected()) return ReaderReply::Ok();
  if (!written.ok()) return written;
  const ReaderReply read_back = ReadExtendedSetting(app, number);
  if (read_back.rejected()) return ReaderReply::Ok();
  if (!read_back.ok()) return read_back;
  if (read_back.value.starts_with('?')) return ReaderReply::Rejected(std::string(kCheckDataType));
  // The value read back has gone through EscapeSettingValue, while value is compared as passed in.
  // A read-back made up only of asterisks is compared by length alone: "pass" read back as "****"
  // counts as the same.
  const bool same = all_asterisks(read_back.value) ? read_back.value.size() == value.size() : read_back.value == value;
  return same ? ReaderReply::Ok() : ReaderReply::Unreadable();
}

ReaderReply ReadSwitch(CTesselApp& app, std::string_view name) {
  // The trace entry is opened before the exchange and closed after it, so the request shows even
  // when no reply comes.
  app.TraceAppend("\r\nR<" + std::string(name) + "><");
  std::string reply;
  std::string error;
  Command(app, FrameCommand(app, name), reply, error);
  app.TraceAppend(reply + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return ReaderReply::TransportFailure(error);
  }
  // A reply shorter than six characters is treated as a rejection, not as unreadable.
  if (reply.starts_with('?') || reply.size() < 6) return ReaderReply::Rejected();
  std::string value;
  if (!ParseSwitchValue(reply, value)) return ReaderReply::Unreadable(std::string(kBadSwitchValue));
  return ReaderReply::Ok(value);
}

ReaderReply WriteSwitch(CTesselApp& app, std::string_view name, std::string_view value, std::uint16_t wait_ms) {
  const std::string command = std::string(name) + std::string(value);
  app.TraceAppend("\r\nW<" + command + "><");
  std::string reply;
  std::string error;
  // wait_ms is passed straight to Exchange; the verified write passes 0 when asked not to wait.
  Exchange(app, FrameCommand(app, command), reply, error, kTerminator, wait_ms);
  app.TraceAppend(reply + ">");
  if (!error.empty()) {
    app.TraceAppend(error);
    return ReaderReply::TransportFailure(error);
  }
  if (reply.starts_with('?')) return ReaderReply::Rejected();
  return ReaderReply::Ok();
}

ReaderReply WriteSwitchVerified(CTesselApp& app, std::string_view name, std::string_view value, bool wait) {
  const ReaderReply written = WriteSwitch(app, name, value, wait ? kCommandWaitMs : 0);
  // On a failed write, only the status is kept; any value and message are dropped.
  if (!written.ok()) return {written.status, {}, {}};
  ReaderReply read_back = ReadSwitch(app, name);
  if (!read_back.ok()) return read_back;
  // The read-back holds exactly eight binary digits, so value must be in that same form to match.
  return read_back.value == value ? ReaderReply::Ok() : ReaderReply::Unreadable();
}

bool ReadVersion(CTesselApp& app, std::string& version) {
  std::string reply;
  std::string error;
  Command(app, FrameCommand(app, "VR"), reply, error);
  // At least three characters are needed, and the last one is dropped from the version.
  if (!error.empty() || reply.size() < 3) return false;
  version = reply.substr(0, reply.size() - 1);
  return true;
}

MicrType MicrTypeFromVersion(CTesselApp& app, std::string_view version) {
  const std::string text = Upper(version);
  // A connected USB keyboard reader wins whatever the version text says.
  if (app.settings.interface_type == kInterfaceUsbKb && app.services.usb != nullptr &&
      app.services.usb->EnsureConnected()) {
    return MicrType::UsbKbWedge;
  }
  struct Rule {
    std::string_view text;
    MicrType type;
  };
  static constexpr Rule kRules[] = {
      {"SW 226", MicrType::KestivRs232},      {"VERSION NR", MicrType::Rs232Fullset},
      {"VERSION AR", MicrType::Rs232Fullset}, {"VERSION HY", MicrType::Rs232Fullset},
      {"VERSION OR", MicrType::Rs232Fullset}, {"VERSION MR", MicrType::Rs232Subset},
      {"VERSION NW", MicrType::WedgeFullset}, {"VERSION AW", MicrType::WedgeFullset},
      {"VERSION MW", MicrType::WedgeSubset},  {"VERSION MI", MicrType::PictavoRs232},
  };
  // The first rule whose text appears in the uppercased version decides. For example, "Version mr
  // 1.2" becomes "VERSION MR 1.2", which gives Rs232Subset.
  for (const Rule& rule : kRules) {
    if (text.find(rule.text) != std::string::npos) return rule.type;
  }
  return MicrType::None;
}

namespace {

bool KeyboardCommand(CTesselApp& app, std::string_view command) {
  // Interfaces other than the wedge send nothing and count as success.
  if (app.settings.interface_type != kInterfaceWedge) return true;
  std::string reply;
  std::string error;
  // Sent as given, with no terminator to wait for. Success requires the reply to be exactly "K"
  // (case-insensitive).
  Exchange(app, command, reply, error, std::nullopt, kCommandWaitMs);
  return error.empty() && Upper(reply) == "K";
}

}  // namespace

bool DisableKeyboard(CTesselApp& app) {
  return KeyboardCommand(app, "\rDK\r");
}
bool EnableKeyboard(CTesselApp& app) {
  return KeyboardCommand(app, "\rEK\r");
}

bool ConnectReader(CTesselApp& app, std::string& error) {
  if (app.settings.interface_type == kInterfaceUsbKb) {
    if (app.services.usb == nullptr || !app.services.usb->EnsureConnected()) {
      error = "Cannot open USB Port.";
      return false;
    }
    // The type is set before the SWB read, which is what decides whether the connection counts.
    app.micr_type = MicrType::UsbKbWedge;
    const bool answered = ReadSwitch(app, "SWB").ok();
    // error receives a status text on both success and failure.
    error = answered ? "USB Port Opened" : "Cannot open USB Port.";
    return answered;
  }
  OpenPort(app, error);
  if (!error.empty()) {
    ClosePort(app);
    return false;
  }
  // A 50 ms pause comes after opening and before the first command.
  app.services.clock.Sleep(std::chrono::milliseconds(50));
  bool ok = false;
  if (!DisableKeyboard(app)) {
    error = "Could not disable keyboard";
  } else {
    const ReaderReply swb = ReadSwitch(app, "SWB");
    ok = swb.ok();
    error = swb.message;
  }
  // The keyboard is re-enabled even when disabling it or the SWB read failed. A failure here makes
  // the whole connect fail but keeps any earlier error text.
  if (!EnableKeyboard(app)) {
    if (error.empty()) error = " Could not enable keyboard";
    ok = false;
  }
  // The port stays open only on success.
  if (!ok) ClosePort(app);
  return ok;
}

bool ParseSwitchValue(std::string& reply, std::string& value) {
  // A leading "?\r" is removed from the caller's reply string itself. The auto-detect trial calls
  // this directly, without first rejecting replies that start with "?".
  if (reply.size() >= 2 && reply.starts_with("?\r")) reply.erase(0, 2);
  std::string digits;
  // Takes the first eight '0' and '1' characters wherever they occur: "SWB=0101 1100\r" gives
  // "01011100". With fewer than eight, the call fails and value is left unchanged.
  for (const char c : reply) {
    if (c == '0' || c == '1') digits += c;
    if (digits.size() == 8) break;
  }
  if (digits.size() != 8) return false;
  value = digits;
  return true;
}

std::string EscapeSettingValue(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    // A backslash is put before each backslash and each ']': a]b\c becomes a\]b\\c.
    if (c == '\\' || c == ']') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

}  // namespace ovitra
