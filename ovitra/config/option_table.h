#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "ovitra/config/micr_type.h"
#include "ovitra/config/switch_options.h"
#include "ovitra/config/switch_value_lists.h"

namespace ovitra {

// Every option of a configuration that a user sets by name: the switch options packed
// into the switch registers, the format code, the tessel, the download option and the
// extended settings. One table serves the command line (`ovitra-cli options` and `set`)
// and the Configure family of dialogs, so that names, labels, controls, value texts and
// visibility cannot drift apart.

enum class OptionKind : std::uint8_t {
  Flag,        // a check box: "on" or "off"
  List,        // a drop-down list: one of `values`; packed as the item's index
  Radio,       // a group of radio buttons: one of `values`, one control per value
  Text,        // an edit of at most `max_length` characters (kNoLimit: any length)
  IpAddress,   // an edit that takes a valid IPv4 address text
  Number,      // an edit that takes a decimal number from 0 to `max_number`
  Source,      // an extended setting's source list: "DHCP" or "Fixed"
  FormatCode,  // the format code edit, completed as the Configure dialog completes it
  Tessel,      // the tessel string, as the tessel editor accepts it
};

// Where an option sits in a switch register: bits high..low of register `reg`. A flag's
// field may be inverted (all zeros mean on). A list's field holds the item's index unless
// `coded` is set: then the switch encoding packs a code of its own there (the data code
// of a port over bits 6, 4 and 3, the comm mode and <ENTER> key patterns, the image type).
// A radio group's field holds the value's index when it is one bit wide, else a pattern.
struct RegisterField {
  std::string_view reg;  // "SWA", "SWB", "SWC", "SWD", "SWE", "SWF", "SWI", "HW"; empty: none
  int high = -1;
  int low = -1;
  bool inverted = false;
  bool coded = false;  // the bits hold a code, not the plain index

  constexpr bool Present() const { return !reg.empty(); }
  constexpr int Width() const { return high - low + 1; }
};

// Which dialog of the Configure family shows an option.
enum class OptionDialog : std::uint8_t { Configure, MoreOptions, NetworkOptions, DocumentSize };

// Visibility rows: one character per MICR type 0 to 7, 'S' shown, 'H' hidden. The
// Configure dialog's visibility (ConfigureVisibilityFor) is read from the same rows.
namespace shown_by_type {
inline constexpr std::string_view kCommon = "HSSSSSSS";
inline constexpr std::string_view kSwa = "HSSSSSSH";
inline constexpr std::string_view kTesselAndCards = "HSHSSHSS";
inline constexpr std::string_view kHostPort = "HSSSHHSH";
inline constexpr std::string_view kCrAndLf = "HSSSHHSS";
inline constexpr std::string_view kWedge = "HHHHSSHH";
inline constexpr std::string_view kDataHeader = "HSHSHHSS";
inline constexpr std::string_view kYOption = "HSHSHHSH";
inline constexpr std::string_view kImageOnly = "HHHHHHSH";
}  // namespace shown_by_type

// True when row `row` shows its controls for `type`.
bool ShownForType(std::string_view row, MicrType type);

inline constexpr int kNoControl = 0;
inline constexpr int kNoSetting = -1;
inline constexpr int kNoFlag = -1;

struct OptionInfo {
  std::string_view name;   // the command line's name: lower case, words joined by hyphens
  std::string_view label;  // the text of its control (or of the label beside it)
  OptionKind kind;
  OptionDialog dialog;
  std::array<int, 3> controls;  // control ids; a radio group has one per value, in value order
  int label_control;            // the id of a separate label, or kNoControl
  RegisterField serial;         // where the serial and image layouts (types 1, 2, 3, 6, 7) keep it
  RegisterField wedge;          // where the wedge layout (types 4, 5) keeps it
  ValueList (*values)(MicrType type);  // list items or radio labels for a type; nullptr for others
  std::string_view shown;              // visibility row by MICR type (shown_by_type)
  std::array<int, 3> needs;            // SettingPresence flags that must be set, kNoFlag unused
  int setting;                         // extended setting number, or kNoSetting
  int max_length;                      // Text: at most this many characters (kNoLimit: any)
  int max_number;                      // Number: the largest value

  // Accessors into the options the switch encoding packs (switch options only).
  bool* (*flag)(SwitchOptions& options);            // Flag
  ListSelection* (*list)(SwitchOptions& options);   // List
  int (*radio)(const SwitchOptions& options);       // Radio: the value index, -1 for none
  void (*set_radio)(SwitchOptions& options, int index);

  bool IsSwitchOption() const { return serial.Present() || wedge.Present(); }
  bool IsExtendedSetting() const { return setting != kNoSetting; }
  // The register field for a type's layout (empty for type 0 and where the layout lacks it).
  const RegisterField& FieldFor(MicrType type) const;
};

// Every option, in the order the dialogs show them (Configure, More Options, Network
// Options, Document Size Limits).
std::span<const OptionInfo> Options();
// The option of a name, or nullptr.
const OptionInfo* FindOption(std::string_view name);

// The values "on" and "off" of a flag.
inline constexpr std::array<std::string_view, 2> kFlagValues = {"on", "off"};
inline constexpr std::array<std::string_view, 2> kSourceValues = {"DHCP", "Fixed"};
inline constexpr std::array<std::string_view, 2> kDownloadOptionValues = {"All", "Only Format/Tessel"};

}  // namespace ovitra
