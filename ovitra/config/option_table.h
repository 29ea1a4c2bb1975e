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

// The boxes the dialogs of the Configure family lay their controls out in. Each dialog
// builds its boxes and puts every control of its table into the box its row names.
enum class OptionBox : std::uint8_t {
  None,
  // Configure
  ConfigureLeft,           // the left-hand column: the reader, the transfer, the switches
  ConfigureMiddle,         // the option groups, two by two
  ConfigureReader,         // the type, the last source and the download option (label beside)
  ConfigureTransfer,       // UPload and DOWNload
  ConfigureSwitches,       // the switch texts, the format code and the tessel size (label beside)
  ConfigureTesselButtons,  // Design, Edit and Read
  ConfigureFraming,
  ConfigureData,
  ConfigureCards,
  ConfigureReaderOptions,
  ConfigurePorts,     // the right-hand column: <ENTER> key, the wedge and keypad groups, Host Port
  ConfigureHostPort,  // the Host Port group
  ConfigureButtons,
  ConfigureStatus,  // the progress bar and the two status lines under the controls
  ConfigureTrace,   // the debug trace under the columns
  // More Options
  MoreRegisters,
  MoreAuxPortForm,  // the Aux Port's lists (label beside)
  MoreAuxPort,      // the Aux Port's check boxes
  MoreOutput,       // output port and image type (label beside)
  MoreLeft,         // the left-hand column under the output lists
  MoreTransferRadios,
  MoreTransferForm,  // protocol and file name (label beside)
  MoreAutoRow,
  MoreMicr,
  MoreSnippets,
  MoreButtons,
  // Network Options
  NetworkEthernet,  // source and fixed value by row (label in column 0)
  NetworkModem,     // label beside
};

// Where a dialog puts an option's control: its box, its row, and in a grid its column and
// the cells it spans. `label_column` is where a grid puts the label beside it; -1 when the
// option shows no label of its own (a check box, a radio group titled by its label). A box
// that stacks its controls puts a label above or beside its control, as the box lays out.
struct OptionPlace {
  OptionBox box = OptionBox::None;
  int row = 0;
  int column = 0;
  int label_column = -1;
  int rows = 1;
  int columns = 1;

  constexpr bool Labelled() const { return label_column >= 0; }
};

// Visibility rows: one character per MICR type 0 to 7, 'S' shown, 'H' hidden. The rows of
// the dialogs' own controls use them too.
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
  std::array<int, 3> controls;         // control ids; a radio group has one per value, in value order
  int label_control;                   // the id of a separate label, or kNoControl
  RegisterField serial;                // where the serial and image layouts (types 1, 2, 3, 6, 7) keep it
  RegisterField wedge;                 // where the wedge layout (types 4, 5) keeps it
  ValueList (*values)(MicrType type);  // list items or radio labels for a type; nullptr for others
  std::string_view shown;              // visibility row by MICR type (shown_by_type)
  std::array<int, 3> needs;            // SettingPresence flags that must be set, kNoFlag unused
  int setting;                         // extended setting number, or kNoSetting
  int max_length;                      // Text: at most this many characters (kNoLimit: any)
  int max_number;                      // Number: the largest value
  OptionPlace place;                   // where its dialog puts its control

  // Accessors into the options the switch encoding packs (switch options only).
  bool* (*flag)(SwitchOptions& options);           // Flag
  ListSelection* (*list)(SwitchOptions& options);  // List
  int (*radio)(const SwitchOptions& options);      // Radio: the value index, -1 for none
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

// The framing characters, which a comm mode that names a mode fixes.
bool IsFramingOption(const OptionInfo& option);
// The options that choose the framing: the comm mode and the framing characters.
bool ChoosesFraming(const OptionInfo& option);

// The values "on" and "off" of a flag.
inline constexpr std::array<std::string_view, 2> kFlagValues = {"on", "off"};
inline constexpr std::array<std::string_view, 2> kSourceValues = {"DHCP", "Fixed"};
inline constexpr std::array<std::string_view, 2> kDownloadOptionValues = {"All", "Only Format/Tessel"};

}  // namespace ovitra
