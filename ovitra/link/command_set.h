#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ovitra/app/tessel_app.h"
#include "ovitra/config/micr_type.h"

namespace ovitra {

// The reader's command vocabulary. Each operation frames one command, exchanges it
// (exchange.h) and turns the reply into a value; failures come back as the boolean
// result, the error text and the application's rejected flag, never as exceptions.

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
bool ReadExtendedSetting(CTesselApp& app, std::uint16_t number, std::string& value, std::string& error);
bool WriteExtendedSetting(CTesselApp& app, std::uint16_t number, std::string_view value, std::string& error);
bool WriteExtendedSettingVerified(CTesselApp& app, std::uint16_t number, std::string_view value, std::string& error);
bool ReadSwitch(CTesselApp& app, std::string_view name, std::string& value, std::string& error);
bool WriteSwitch(CTesselApp& app, std::string_view name, std::string_view value, std::uint16_t wait_ms);
bool WriteSwitchVerified(CTesselApp& app, std::string_view name, std::string_view value, std::string& error, bool wait);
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
inline constexpr std::string_view kCheckDataType = "+\rCheck data type, range, or string length.";

}  // namespace ovitra
