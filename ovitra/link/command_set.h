#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/micr_type.h"
#include "ovitra/link/reader_reply.h"

namespace ovitra {

// The reader's command vocabulary. Each operation frames one command, exchanges it
// (exchange.h) and turns the reply into a value. The register and setting operations
// return a typed reply (reader_reply.h): ok with the value, rejected by the reader,
// a transport failure with its error text, or an unreadable reply; the others keep
// their plain yes/no. No exception leaves them.

// "\r\x1d" + command + "\r" on RS232 and Wedge; on USB KB "07", two upper-case hex
// digits per character, "0D".
std::string FrameCommand(const CTesselApp& app, std::string_view command);
// The RS232 framing, which extended-setting commands use on every interface.
std::string FrameSerialCommand(std::string_view command);

bool ReadFormatCode(CTesselApp& app, std::string& format_code);
// False when the tessel read is rejected ("?...") or answered "Nothing returned".
bool ProbeTessel(CTesselApp& app);
// Reads the tessel into its three-digit string form; a reader without one shows
// "This MICR does not support Tessel.".
bool ReadTessel(CTesselApp& app, std::string& tessel);
ReaderReply ReadExtendedSetting(CTesselApp& app, std::uint16_t number);
// A rejection of the write is the reader's ("?"); the value is then not taken.
ReaderReply WriteExtendedSetting(CTesselApp& app, std::uint16_t number, std::string_view value);
// Writes and reads back. Ok when the read-back equals the value (a masked read-back: when
// it is as long), when the reader rejected the write or the read-back request, and for a
// masked value, which is not written. A read-back of "?" is a rejection whose message says
// to check the value; a different read-back is unreadable.
ReaderReply WriteExtendedSettingVerified(CTesselApp& app, std::uint16_t number, std::string_view value);
// The message of a failure is the transport's error text, or "Bad switch value read"
// for a reply without 8 binary digits; a rejection ("?..." or too short) has none.
ReaderReply ReadSwitch(CTesselApp& app, std::string_view name);
ReaderReply WriteSwitch(CTesselApp& app, std::string_view name, std::string_view value, std::uint16_t wait_ms);
// Writes (wait 800 ms, or 0 without the wait flag) and reads back. A failed write keeps
// its status but says nothing more; a different read-back is unreadable.
ReaderReply WriteSwitchVerified(CTesselApp& app, std::string_view name, std::string_view value, bool wait);
bool ReadVersion(CTesselApp& app, std::string& version);
MicrType MicrTypeFromVersion(CTesselApp& app, std::string_view version);
bool DisableKeyboard(CTesselApp& app);
bool EnableKeyboard(CTesselApp& app);
// Opens the port and proves that a reader answers (an SWB read); the port stays
// open on success and is closed on failure.
bool ConnectReader(CTesselApp& app, std::string& error);

// Finds 8 digits "0"/"1" in a reply (skipping everything else); a leading "?\r" is
// removed from the caller's reply first.
bool ParseSwitchValue(std::string& reply, std::string& value);
// Puts a backslash before every backslash and "]".
std::string EscapeSettingValue(std::string_view text);

inline constexpr std::uint16_t kCommandWaitMs = 800;
inline constexpr std::string_view kBadSwitchValue = "Bad switch value read";
inline constexpr std::string_view kCheckDataType = "Check data type, range, or string length.";

}  // namespace ovitra
