#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ovitra/config/micr_type.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/switch_options.h"

namespace ovitra {

// The switch texts the Configure dialog packs and unpacks. A text is empty (the reader
// lacks the register) or eight '0'/'1' characters, bit 7 first.
struct SwitchTexts {
  std::string SWA;
  std::string SWB;
  std::string SWC;
  std::string HW;
  std::string SWF;

  bool operator==(const SwitchTexts&) const = default;
};

// The switch texts of the More Options dialog (image type only).
struct ImageSwitchTexts {
  std::string SWD;
  std::string SWE;
  std::string SWI;

  bool operator==(const ImageSwitchTexts&) const = default;
};

// The switch texts of a configuration, and putting them back.
SwitchTexts SwitchTextsOf(const ReaderConfiguration& configuration);
void StoreSwitchTexts(const SwitchTexts& texts, ReaderConfiguration& configuration);
ImageSwitchTexts ImageSwitchTextsOf(const ReaderConfiguration& configuration);
void StoreImageSwitchTexts(const ImageSwitchTexts& texts, ReaderConfiguration& configuration);

inline constexpr std::string_view kTrailingLfLabel = "Trailing <LF>";
inline constexpr std::string_view kRfuLabel = "RFU";

// What the Configure dialog shows beside the options after an encoding or decoding.
struct SwitchDisplay {
  FramingFlags framing;                // what the five framing check boxes show
  bool framing_changeable = true;      // false while a fixed comm mode is selected
  bool keypad_available = false;       // the keypad radios can be used (wedge keyboard NCR)
  std::string_view trailing_lf_label;  // label of the trailing LF check box; empty leaves it as it is

  bool operator==(const SwitchDisplay&) const = default;
};

// The USB KB rule holds while the application's MICR type (not the configuration's) is the
// USB keyboard wedge: SWB bit 7 is then always written and read as 0.
bool UsbKbRuleApplies(MicrType application_micr_type);
// "RFU" under the USB KB rule, else "Trailing <LF>".
std::string_view TrailingLfLabel(MicrType application_micr_type);

// Packs the options into SWA, SWB, SWC, HW and SWF by the configuration's MICR type. Bits the
// type does not own, and empty or malformed texts, are left as they are. Clears framing
// touched; with a fixed comm mode the framing options become that mode's framing.
SwitchDisplay EncodeSwitches(MicrType micr_type, MicrType application_micr_type, SwitchOptions& options,
                             SwitchTexts& texts);

// Sets the options that the MICR type owns from SWA, SWB, SWC, HW and SWF; every other option,
// and those of an empty or malformed text, keep their values.
SwitchDisplay DecodeSwitches(MicrType micr_type, MicrType application_micr_type, const SwitchTexts& texts,
                             SwitchOptions& options);

// Packs only the SWF options (type 6), for a change of one of them.
void EncodeSwf(const SwitchOptions& options, std::string& swf);

// Packs and unpacks SWD, SWE and, while its presence flag is set, SWI.
void EncodeImageSwitches(const SwitchOptions& options, const SettingPresence& presence, ImageSwitchTexts& texts);
void DecodeImageSwitches(const ImageSwitchTexts& texts, const SettingPresence& presence, SwitchOptions& options);

}  // namespace ovitra
