/*
 * Builds, once, the single table that ties each user-settable option to its command-line name,
 * control ids, register field per layout, value texts, visibility row, presence needs and dialog
 * placement, and answers lookups into it. Small builders each fill one kind of OptionInfo from
 * value-initialized storage, and Placed attaches an OptionPlace made by Stack or Cell.
 * BuildOptions appends the entries dialog by dialog. Options keeps the result in a function-local
 * static, so it is built on the first call and every span and pointer handed out refers to that
 * one vector. The free functions after it match entries by name or pick per-type visibility and
 * register fields.
 */
#include "ovitra/config/option_table.h"

#include <vector>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/snippet_entry.h"

namespace ovitra {
namespace {

using SP = SettingPresence;
// The presence flags are cast to int so they can share a `needs` array with extended-setting
// numbers and kNoFlag (-1).
constexpr int kSwd = static_cast<int>(SP::kSwd);
constexpr int kSwf = static_cast<int>(SP::kSwf);
constexpr int kSwi = static_cast<int>(SP::kSwi);

// Radio labels in value order: index 0 names the group's first control and index 1 its second. The
// read and write lambdas below map their enums onto these same indices.
constexpr std::array<std::string_view, 2> kKeyboardRadios = {"AT", "NCR"};
constexpr std::array<std::string_view, 2> kKeypadRadios = {"Calculator", "Telephone"};
constexpr std::array<std::string_view, 2> kInterfaceRadios = {"RS-232", "Network"};
constexpr std::array<std::string_view, 2> kPortRadios = {"Host", "Aux"};
constexpr std::array<std::string_view, 3> kDpiRadios = {"100", "200", "300"};
// Built at run time by CommModeTexts, so this is const rather than constexpr. Its length follows
// kCommModes, giving one text per comm mode. The list lambda reads it when called, not when the
// table is built.
const std::array<std::string_view, kCommModes.size()> kCommModeTexts = CommModeTexts();
// One text per <ENTER> key choice, sized by kEnterKeys and filled by EnterKeyTexts.
const std::array<std::string_view, kEnterKeys.size()> kEnterKeyTexts = EnterKeyTexts();

template <std::size_t N>
ValueList Items(const std::array<std::string_view, N>& items) {
  // Passes the array's data pointer and length. Every array handed to Items here has static
  // storage, so the pointer outlives the call.
  return ValueList(items.data(), items.size());
}

// A field over bits high..low. For example, Field("SWA", 2, 0) has Width() 3. `coded` stays false,
// so entries whose bits hold a code spell the struct out in braces instead.
constexpr RegisterField Field(std::string_view reg, int high, int low, bool inverted = false) {
  return {reg, high, low, inverted, false};
}
// A one-bit field with high == low, so Width() is 1. With `inverted`, a clear bit means on.
constexpr RegisterField Bit(std::string_view reg, int bit, bool inverted = false) {
  return {reg, bit, bit, inverted, false};
}
// Its `reg` is empty, so Present() is false. It is passed as `serial` or `wedge` where that layout
// keeps no bits for the option.
constexpr RegisterField kNone{};

using B = OptionBox;
// Names the bool argument of Stack at its call sites.
constexpr bool kLabelled = true;
constexpr OptionPlace kNowhere{};  // a dialog that lays its controls out itself
// A control in a box that stacks its controls, with its label when `labelled`.
constexpr OptionPlace Stack(OptionBox box, int row, bool labelled = false) {
  // The control goes in column 0 and one cell. A labelled control gets label_column 0, which makes
  // Labelled() true; otherwise it gets -1.
  return {box, row, 0, labelled ? 0 : -1, 1, 1};
}
// A control in a grid cell, its label in `label_column` of the same row (-1: none).
constexpr OptionPlace Cell(OptionBox box, int row, int column, int label_column = -1, int rows = 1, int columns = 1) {
  // For example, Cell(B::NetworkEthernet, 9, 1, 0, 1, 2) puts the control at row 9, column 1,
  // spanning columns 1 and 2, with its label in column 0.
  return {box, row, column, label_column, rows, columns};
}
// Takes the option by value, overwrites only `place`, and returns it. The builders below leave
// `place` at its defaults.
OptionInfo Placed(OptionPlace place, OptionInfo option) {
  option.place = place;
  return option;
}
// No presence flag is required: all three slots are kNoFlag.
constexpr std::array<int, 3> kNoNeeds = {kNoFlag, kNoFlag, kNoFlag};

// A check box of the Configure or More Options dialog.
OptionInfo FlagOption(std::string_view name, std::string_view label, int control, RegisterField serial,
                      RegisterField wedge, std::string_view shown, bool* (*flag)(SwitchOptions&),
                      std::array<int, 3> needs = kNoNeeds, OptionDialog dialog = OptionDialog::Configure) {
  // `{}` value-initializes every member first. Fields a flag does not use (values, list, radio,
  // set_radio, max_number) are therefore zero or null, and max_length is 0 here, not kNoLimit.
  OptionInfo o{};
  o.name = name;
  o.label = label;
  o.kind = OptionKind::Flag;
  o.dialog = dialog;
  // A check box has one control. The other two slots are kNoControl (0).
  o.controls = {control, kNoControl, kNoControl};
  o.label_control = kNoControl;
  o.serial = serial;
  o.wedge = wedge;
  o.shown = shown;
  o.needs = needs;
  o.setting = kNoSetting;
  o.flag = flag;
  return o;
}

// A drop-down. `values` gives the item texts for a MICR type, and `list` reaches the ListSelection
// that the switch encoding packs as the item index, or as its own code when the field is coded.
OptionInfo ListOption(std::string_view name, std::string_view label, int control, int label_control,
                      RegisterField serial, RegisterField wedge, ValueList (*values)(MicrType), std::string_view shown,
                      ListSelection* (*list)(SwitchOptions&), std::array<int, 3> needs = kNoNeeds,
                      OptionDialog dialog = OptionDialog::Configure) {
  OptionInfo o{};
  o.name = name;
  o.label = label;
  o.kind = OptionKind::List;
  o.dialog = dialog;
  o.controls = {control, kNoControl, kNoControl};
  o.label_control = label_control;
  o.serial = serial;
  o.wedge = wedge;
  o.values = values;
  o.shown = shown;
  o.needs = needs;
  o.setting = kNoSetting;
  o.list = list;
  return o;
}

// `controls` holds one id per value, in value order. `group` is stored as label_control. `radio`
// reads the selected index (-1 for none) and `set_radio` writes it.
OptionInfo RadioOption(std::string_view name, std::string_view label, std::array<int, 3> controls, int group,
                       RegisterField serial, RegisterField wedge, ValueList (*values)(MicrType), std::string_view shown,
                       int (*radio)(const SwitchOptions&), void (*set_radio)(SwitchOptions&, int),
                       std::array<int, 3> needs = kNoNeeds, OptionDialog dialog = OptionDialog::Configure) {
  OptionInfo o{};
  o.name = name;
  o.label = label;
  o.kind = OptionKind::Radio;
  o.dialog = dialog;
  o.controls = controls;
  o.label_control = group;
  o.serial = serial;
  o.wedge = wedge;
  o.values = values;
  o.shown = shown;
  o.needs = needs;
  o.setting = kNoSetting;
  o.radio = radio;
  o.set_radio = set_radio;
  return o;
}

// An extended setting: its kind and limit come from the settings table.
OptionInfo SettingOption(std::string_view name, std::string_view label, int number, int control, int label_control,
                         OptionDialog dialog, std::array<int, 3> needs) {
  // The row is indexed directly by the setting number, so `number` must lie within
  // kExtendedSettings.
  const ExtendedSetting& row = kExtendedSettings[static_cast<std::size_t>(number)];
  OptionInfo o{};
  o.name = name;
  o.label = label;
  o.dialog = dialog;
  o.controls = {control, kNoControl, kNoControl};
  o.label_control = label_control;
  // Every extended setting uses kImageOnly, whose only 'S' is at MICR type 6.
  o.shown = shown_by_type::kImageOnly;
  o.needs = needs;
  o.setting = number;
  // kNoLimit is the default. Only a Text row replaces it with the row's limit; a Number row puts
  // its limit in max_number and leaves max_length unlimited.
  o.max_length = kNoLimit;
  switch (row.kind) {
    case SettingKind::IpAddress:
      o.kind = OptionKind::IpAddress;
      break;
    case SettingKind::Source:
      o.kind = OptionKind::Source;
      // The lambda captures nothing, so it converts to the plain function pointer `values`
      // expects. It ignores the type and always offers "DHCP" and "Fixed".
      o.values = [](MicrType) { return Items(kSourceValues); };
      break;
    case SettingKind::Text:
      o.kind = OptionKind::Text;
      o.max_length = row.limit;
      break;
    case SettingKind::Number:
      o.kind = OptionKind::Number;
      o.max_number = row.limit;
      break;
  }
  return o;
}

// Builds the document's own fields (format code, tessel, download option). They have no register
// field and kNoSetting, so IsSwitchOption() and IsExtendedSetting() are both false for them.
OptionInfo DocumentOption(std::string_view name, std::string_view label, OptionKind kind, int control,
                          int label_control, std::string_view shown, ValueList (*values)(MicrType)) {
  OptionInfo o{};
  o.name = name;
  o.label = label;
  o.kind = kind;
  o.dialog = OptionDialog::Configure;
  o.controls = {control, kNoControl, kNoControl};
  o.label_control = label_control;
  o.values = values;
  o.shown = shown;
  o.needs = kNoNeeds;
  o.setting = kNoSetting;
  o.max_length = kNoLimit;
  return o;
}

// Entries are appended in the order Options() returns them and FindOption searches them. A later
// entry reusing a name would never be found, because FindOption stops at the first match.
std::vector<OptionInfo> BuildOptions() {
  namespace row = shown_by_type;
  using O = SwitchOptions;
  // Short aliases for the dialog argument of later entries. Configure entries rely on the
  // builders' default instead.
  const auto image = OptionDialog::MoreOptions;
  const auto network = OptionDialog::NetworkOptions;
  const auto size = OptionDialog::DocumentSize;
  std::vector<OptionInfo> t;

  // Configure dialog: the host port.
  t.push_back(Placed(Stack(B::ConfigureHostPort, 0, kLabelled),
                     ListOption("baud", "Baud", 1127, 1008, Field("SWA", 2, 0), kNone, &BaudListFor, row::kHostPort,
                                [](O& o) { return &o.host_port.baud; })));
  // A coded field: SWA bits 6..3 hold the encoding's own data code, not the list index.
  t.push_back(
      Placed(Stack(B::ConfigureHostPort, 1, kLabelled),
             ListOption("data-stop-parity", "Data bits, Stop Bits, Parity", 1110, 1128, {"SWA", 6, 3, false, true},
                        kNone, &DataFormatListFor, row::kHostPort, [](O& o) { return &o.host_port.data_format; })));
  t.push_back(Placed(Stack(B::ConfigureHostPort, 2),
                     FlagOption("intercharacter-delay", "Intercharacter Delay", 1111, Bit("SWA", 7), kNone,
                                row::kHostPort, [](O& o) { return &o.host_port.intercharacter_delay; })));
  // Inverted: a clear SWA bit 5 means CTS/DSR use is on.
  t.push_back(Placed(Stack(B::ConfigureHostPort, 3),
                     FlagOption("cts-dsr-use", "CTS/DSR Use", 1112, Bit("SWA", 5, true), kNone, row::kHostPort,
                                [](O& o) { return &o.host_port.cts_dsr_use; })));
  t.push_back(Placed(Stack(B::ConfigureHostPort, 4),
                     FlagOption("no-micr-response", "'No MICR' Response", 1193, Bit("SWC", 7), kNone, row::kImageOnly,
                                [](O& o) { return &o.no_micr_response; })));
  t.push_back(Placed(Stack(B::ConfigureHostPort, 5), FlagOption("active-rts", "Active RTS", 1113, Bit("SWC", 3), kNone,
                                                                row::kHostPort, [](O& o) { return &o.active_rts; })));

  // Framing and replies.
  t.push_back(
      Placed(Stack(B::ConfigureFraming, 0, kLabelled),
             ListOption(
                 "comm-mode", "Comm Mode", 1087, 1126, {"SWB", 7, 0, false, true}, kNone,
                 [](MicrType) { return Items(kCommModeTexts); }, row::kHostPort, [](O& o) { return &o.comm_mode; })));
  // Both layouts use the same bit here. FieldFor picks `serial` or `wedge` by the type's layout.
  t.push_back(Placed(Stack(B::ConfigureFraming, 1),
                     FlagOption("leading-stx", "Leading <STX>", 1088, Bit("SWB", 4), Bit("SWB", 4), row::kCommon,
                                [](O& o) { return &o.framing.leading_stx; })));
  t.push_back(Placed(Stack(B::ConfigureFraming, 2),
                     FlagOption("leading-esc", "Leading <ESC>", 1089, Bit("SWB", 3), Bit("SWB", 3), row::kCommon,
                                [](O& o) { return &o.framing.leading_esc; })));
  t.push_back(Placed(Stack(B::ConfigureFraming, 3), FlagOption("etx", "<ETX>", 1090, Bit("SWB", 2), Bit("SWB", 2),
                                                               row::kCommon, [](O& o) { return &o.framing.etx; })));
  // There is no wedge field, so under the wedge layout FieldFor returns the absent field for <CR>
  // and Trailing <LF>.
  t.push_back(Placed(Stack(B::ConfigureFraming, 4), FlagOption("cr", "<CR>", 1091, Bit("SWB", 1), kNone, row::kCrAndLf,
                                                               [](O& o) { return &o.framing.cr; })));
  t.push_back(
      Placed(Stack(B::ConfigureFraming, 5), FlagOption("trailing-lf", "Trailing <LF>", 1092, Bit("SWB", 0), kNone,
                                                       row::kCrAndLf, [](O& o) { return &o.framing.trailing_lf; })));
  // Wedge-only, in SWB bit 0, the bit the serial layout gives Trailing <LF>. The two do not
  // collide, because each layout reads only its own field.
  t.push_back(
      Placed(Stack(B::ConfigureFraming, 6), FlagOption("trailing-esc", "Trailing <ESC>", 1093, kNone, Bit("SWB", 0),
                                                       row::kWedge, [](O& o) { return &o.trailing_esc; })));
  // On the wedge layout this flag is a two-bit inverted field, SWA bits 4..3: both bits clear
  // means on.
  t.push_back(Placed(Stack(B::ConfigureData, 2), FlagOption("send-data-after-error", "Send Data After Error", 1106,
                                                            Bit("SWB", 5), Field("SWA", 4, 3, true), row::kCommon,
                                                            [](O& o) { return &o.send_data_after_error; })));
  t.push_back(
      Placed(Stack(B::ConfigureData, 3), FlagOption("send-status", "Send Status", 1107, Bit("SWB", 6), Bit("SWB", 6),
                                                    row::kCommon, [](O& o) { return &o.send_status; })));
  t.push_back(Placed(Stack(B::ConfigureData, 4), FlagOption("cmc-7", "CMC-7", 1102, Bit("SWC", 0), Bit("SWC", 0),
                                                            row::kCommon, [](O& o) { return &o.cmc7; })));
  // SWC bits 2..1 are not coded, so they hold the list item's index, which gives room for four
  // items.
  t.push_back(Placed(Stack(B::ConfigurePorts, 4, kLabelled),
                     ListOption(
                         "invalid-command-response", "Invalid Command Response", 1119, 1129, Field("SWC", 2, 1), kNone,
                         [](MicrType) { return Items(kInvalidCommandResponseList); }, row::kHostPort,
                         [](O& o) { return &o.invalid_command_response; })));
  t.push_back(Placed(Stack(B::ConfigureReaderOptions, 2),
                     FlagOption("extended-replies", "Extended Replies", 1192, Bit("SWC", 6), kNone, row::kImageOnly,
                                [](O& o) { return &o.extended_replies; })));
  t.push_back(
      Placed(Stack(B::ConfigureData, 0), FlagOption("data-header", "Data Header", 1094, Bit("SWC", 4), Bit("SWC", 4),
                                                    row::kDataHeader, [](O& o) { return &o.data_header; })));
  // A plain bit on the serial layout and an inverted bit on the wedge layout.
  t.push_back(Placed(Stack(B::ConfigureCards, 4), FlagOption("card-data-message-single", "Card Data Msg Single", 1095,
                                                             Bit("SWC", 5), Bit("SWC", 5, true), row::kTesselAndCards,
                                                             [](O& o) { return &o.card_data_message_single; })));

  // Cards (HW).
  t.push_back(Placed(Stack(B::ConfigureCards, 0), FlagOption("track-1", "Track 1", 1097, Bit("HW", 4), Bit("HW", 4),
                                                             row::kTesselAndCards, [](O& o) { return &o.track1; })));
  // The track flags sit in the HW register at the same bit on both layouts.
  t.push_back(Placed(Stack(B::ConfigureCards, 1), FlagOption("track-2", "Track 2", 1098, Bit("HW", 3), Bit("HW", 3),
                                                             row::kTesselAndCards, [](O& o) { return &o.track2; })));
  t.push_back(Placed(Stack(B::ConfigureCards, 2), FlagOption("track-3", "Track 3", 1099, Bit("HW", 2), Bit("HW", 2),
                                                             row::kTesselAndCards, [](O& o) { return &o.track3; })));
  t.push_back(Placed(Stack(B::ConfigureCards, 3),
                     FlagOption("id-card-decoding", "ID Card Decoding", 1101, Bit("HW", 5), Bit("HW", 5),
                                row::kTesselAndCards, [](O& o) { return &o.id_card_decoding; })));
  t.push_back(Placed(Stack(B::ConfigureReaderOptions, 3),
                     FlagOption("emf-detect", "EMF Detect", 1151, Bit("HW", 1, true), Bit("HW", 1, true),
                                row::kTesselAndCards, [](O& o) { return &o.emf_detect; })));
  t.push_back(Placed(Stack(B::ConfigureData, 1), FlagOption("y-option", "Y Option", 1096, Bit("HW", 0), kNone,
                                                            row::kYOption, [](O& o) { return &o.y_option; })));

  // SWF (type 6, when the reader has it).
  t.push_back(Placed(Stack(B::ConfigureReaderOptions, 1),
                     FlagOption("extended-status", "Extended Status", 1329, Bit("SWF", 0), kNone, row::kImageOnly,
                                [](O& o) { return &o.extended_status; }, {kSwf, kNoFlag, kNoFlag})));
  // Like each SWF entry, this lists kSwf in `needs`, so it applies only while that presence flag
  // is set.
  t.push_back(Placed(Stack(B::ConfigureReaderOptions, 0),
                     FlagOption("suppress-micr", "Suppress MICR", 1334, Bit("SWF", 1), kNone, row::kImageOnly,
                                [](O& o) { return &o.suppress_micr; }, {kSwf, kNoFlag, kNoFlag})));
  // SWF bits 3..2 hold the index of the chosen scanning item.
  t.push_back(Placed(Stack(B::ConfigureReaderOptions, 5, kLabelled),
                     ListOption(
                         "micr-scanning", "MICR Scanning", 1335, 1336, Field("SWF", 3, 2), kNone,
                         [](MicrType) { return Items(kMicrScanningList); }, row::kImageOnly,
                         [](O& o) { return &o.micr_scanning; }, {kSwf, kNoFlag, kNoFlag})));
  t.push_back(
      Placed(Stack(B::ConfigureReaderOptions, 4),
             FlagOption("transfer-progress-messages", "Xfer Progress Msgs", 1339, Bit("SWF", 4), kNone, row::kImageOnly,
                        [](O& o) { return &o.transfer_progress_messages; }, {kSwf, kNoFlag, kNoFlag})));

  // Wedge keyboard.
  t.push_back(
      Placed(Stack(B::ConfigurePorts, 0, kLabelled),
             ListOption(
                 "enter-key", "<ENTER> Key", 1114, 1125, kNone, {"SWB", 7, 1, false, true},
                 [](MicrType) { return Items(kEnterKeyTexts); }, row::kWedge, [](O& o) { return &o.enter_key; })));
  // Wedge-only. Field SWA 2..0 is three bits wide for two values, so per RegisterField it holds a
  // pattern rather than the index.
  t.push_back(Placed(Stack(B::ConfigurePorts, 1),
                     RadioOption(
                         "keyboard", "Wedge", {1115, 1116, kNoControl}, 1122, kNone, Field("SWA", 2, 0),
                         [](MicrType) { return Items(kKeyboardRadios); }, row::kWedge,
                         [](const O& o) {
                           // At maps to 0 and Ncr to 1. Any other keyboard, including None, reads
                           // as -1, meaning no button is selected.
                           return o.keyboard == WedgeKeyboard::At ? 0 : o.keyboard == WedgeKeyboard::Ncr ? 1 : -1;
                         },
                         [](O& o, int i) {
                           // Any index other than 0 or 1, such as -1, sets WedgeKeyboard::None.
                           o.keyboard = i == 0 ? WedgeKeyboard::At : i == 1 ? WedgeKeyboard::Ncr : WedgeKeyboard::None;
                         })));
  // The keypad's field is one bit, so it holds the index: Calculator stores 0 and Telephone stores
  // 1 in SWA bit 5.
  t.push_back(Placed(
      Stack(B::ConfigurePorts, 2),
      RadioOption(
          "keypad", "Keypad", {1117, 1118, kNoControl}, 1124, kNone, Bit("SWA", 5),
          [](MicrType) { return Items(kKeypadRadios); }, row::kWedge,
          [](const O& o) { return o.keypad == Keypad::Calculator  ? 0
                                  : o.keypad == Keypad::Telephone ? 1
                                                                  : -1; },
          [](O& o, int i) { o.keypad = i == 0   ? Keypad::Calculator
                                       : i == 1 ? Keypad::Telephone
                                                : Keypad::None; })));

  // The document's own fields in the Configure dialog.
  t.push_back(
      Placed(Cell(B::ConfigureSwitches, 0, 3, 2),
             DocumentOption("format-code", "Format", OptionKind::FormatCode, 1081, 1133, row::kCommon, nullptr)));
  // The tessel size sits at row 1, column 3, with its label in column 2, under the format code at
  // row 0.
  t.push_back(Placed(Cell(B::ConfigureSwitches, 1, 3, 2), DocumentOption("tessel", "Tessel Size", OptionKind::Tessel,
                                                                         1084, 1131, row::kTesselAndCards, nullptr)));
  t.push_back(Placed(Cell(B::ConfigureReader, 2, 1, 0),
                     DocumentOption("download-option", "Download Option", OptionKind::List, 1137, 1139, row::kCommon,
                                    [](MicrType) { return Items(kDownloadOptionValues); })));

  // More Options dialog: the auxiliary port (SWD), image transfer (SWE) and image options (SWI).
  const std::array<int, 3> swd = {kSwd, kNoFlag, kNoFlag};
  // `swi` needs both kSwd and kSwi. Image type, auto-send, auto-save and DPI apply only when both
  // are set, while the other More Options switch entries need kSwd alone.
  const std::array<int, 3> swi = {kSwd, kSwi, kNoFlag};
  t.push_back(Placed(
      Stack(B::MoreAuxPortForm, 0, kLabelled),
      ListOption(
          "aux-baud", "Baud", 1160, 1159, Field("SWD", 2, 0), kNone, [](MicrType) { return Items(kImageBaudList); },
          row::kImageOnly, [](O& o) { return &o.aux_port.baud; }, swd, image)));
  // Mirrors the host port's coded data format in SWA, here in SWD bits 6..3 of the auxiliary port.
  t.push_back(Placed(Stack(B::MoreAuxPortForm, 1, kLabelled),
                     ListOption(
                         "aux-data-stop-parity", "Data bits, Stop Bits, Parity", 1162, 1161, {"SWD", 6, 3, false, true},
                         kNone, [](MicrType) { return Items(kImageDataFormatList); }, row::kImageOnly,
                         [](O& o) { return &o.aux_port.data_format; }, swd, image)));
  t.push_back(Placed(Stack(B::MoreAuxPort, 0),
                     FlagOption(
                         "aux-intercharacter-delay", "Intercharacter Delay", 1163, Bit("SWD", 7), kNone,
                         row::kImageOnly, [](O& o) { return &o.aux_port.intercharacter_delay; }, swd, image)));
  t.push_back(
      Placed(Stack(B::MoreAuxPort, 1), FlagOption(
                                           "aux-cts-dsr-use", "CTS/DSR Use", 1164, Bit("SWD", 5, true), kNone,
                                           row::kImageOnly, [](O& o) { return &o.aux_port.cts_dsr_use; }, swd, image)));
  // Interface and port are one-bit radios in SWE bits 7 and 6, so each bit holds the value index.
  // Neither has a wedge field.
  t.push_back(Placed(
      Stack(B::MoreTransferRadios, 1),
      RadioOption(
          "interface", "Interface", {1165, 1166, kNoControl}, 1170, Bit("SWE", 7), kNone,
          [](MicrType) { return Items(kInterfaceRadios); }, row::kImageOnly,
          [](const O& o) {
            return o.interface == ImageInterface::Rs232 ? 0 : o.interface == ImageInterface::Network ? 1 : -1;
          },
          [](O& o, int i) {
            o.interface = i == 0 ? ImageInterface::Rs232 : i == 1 ? ImageInterface::Network : ImageInterface::None;
          },
          swd, image)));
  t.push_back(Placed(Stack(B::MoreTransferRadios, 0),
                     RadioOption(
                         "port", "Port", {1167, 1168, kNoControl}, 1172, Bit("SWE", 6), kNone,
                         [](MicrType) { return Items(kPortRadios); }, row::kImageOnly,
                         [](const O& o) { return o.port == ImagePort::Host  ? 0
                                                 : o.port == ImagePort::Aux ? 1
                                                                            : -1; },
                         [](O& o, int i) {
                           o.port = i == 0 ? ImagePort::Host : i == 1 ? ImagePort::Aux : ImagePort::None;
                         },
                         swd, image)));
  // SWE bits 2..0 hold the protocol item's index.
  t.push_back(Placed(Stack(B::MoreTransferForm, 0, kLabelled),
                     ListOption(
                         "protocol", "Protocol", 1169, 1173, Field("SWE", 2, 0), kNone,
                         [](MicrType) { return Items(kImageProtocolList); }, row::kImageOnly,
                         [](O& o) { return &o.protocol; }, swd, image)));
  // Labelled in its box, yet kNoControl means this entry has no separate label control id.
  t.push_back(Placed(Stack(B::MoreOutput, 0, kLabelled),
                     ListOption(
                         "micr-msr-output-port", "MICR/MSR Output Port", 1195, kNoControl, Field("SWE", 5, 4), kNone,
                         [](MicrType) { return Items(kOutputPortList); }, row::kImageOnly,
                         [](O& o) { return &o.output_port; }, swd, image)));
  // A coded SWI field over bits 7..5 that needs `swi`, so it requires kSwi on top of kSwd.
  t.push_back(
      Placed(Stack(B::MoreOutput, 1, kLabelled), ListOption(
                                                     "image-type", "Image Type", 1196, 1341, {"SWI", 7, 5, false, true},
                                                     kNone, [](MicrType) { return Items(kImageTypeList); },
                                                     row::kImageOnly, [](O& o) { return &o.image_type; }, swi, image)));
  t.push_back(
      Placed(Stack(B::MoreAutoRow, 0), FlagOption(
                                           "auto-send-image", "Auto-Send Image", 1218, Bit("SWI", 4), kNone,
                                           row::kImageOnly, [](O& o) { return &o.auto_send_image; }, swi, image)));
  t.push_back(
      Placed(Stack(B::MoreAutoRow, 1), FlagOption(
                                           "auto-save-image", "Auto-Save Image", 1219, Bit("SWI", 3), kNone,
                                           row::kImageOnly, [](O& o) { return &o.auto_save_image; }, swi, image)));
  // Three radio controls for three values. The two-bit SWI field 1..0 holds a pattern; the read
  // lambda returns 0, 1 or 2, or -1 for ImageDpi::None.
  t.push_back(Placed(
      Stack(B::MoreLeft, 0),
      RadioOption(
          "dpi", "DPI", {1331, 1332, 1333}, 1330, Field("SWI", 1, 0), kNone, [](MicrType) { return Items(kDpiRadios); },
          row::kImageOnly,
          [](const O& o) {
            return o.dpi == ImageDpi::Dpi100 ? 0 : o.dpi == ImageDpi::Dpi200 ? 1 : o.dpi == ImageDpi::Dpi300 ? 2 : -1;
          },
          [](O& o, int i) {
            o.dpi = i == 0 ? ImageDpi::Dpi100 : i == 1 ? ImageDpi::Dpi200 : i == 2 ? ImageDpi::Dpi300 : ImageDpi::None;
          },
          swi, image)));

  // More Options dialog: extended settings.
  namespace s = setting;
  // The second `needs` slot is the setting's own number, used as its presence flag next to kSwd.
  t.push_back(
      Placed(Stack(B::MoreTransferForm, 1, kLabelled),
             SettingOption("file-name", "File Name", s::kFileName, 1191, 1342, image, {kSwd, s::kFileName, kNoFlag})));
  static constexpr std::array<std::string_view, setting::kSnippetCount> kSnippetNames = {
      "snippet-0", "snippet-1", "snippet-2", "snippet-3", "snippet-4",
      "snippet-5", "snippet-6", "snippet-7", "snippet-8", "snippet-9"};
  // Adds one entry per snippet, all labelled "Snippets", with the same two control ids and the
  // same box and row. Only the name, setting number and presence flag differ: n = 3 gives
  // "snippet-3" with setting kSnippet0 + 3.
  for (int n = 0; n < s::kSnippetCount; ++n) {
    OptionInfo snippet = SettingOption(kSnippetNames[static_cast<std::size_t>(n)], "Snippets", s::kSnippet0 + n, 1214,
                                       1212, image, {kSwd, s::kSnippet0 + n, kNoFlag});
    // Replaces the length SettingOption took from the settings row with kSnippetEntryLimit. It
    // must follow SettingOption, which would otherwise set it back.
    snippet.max_length = static_cast<int>(kSnippetEntryLimit);
    t.push_back(Placed(Stack(B::MoreSnippets, 0, kLabelled), snippet));
  }
  t.push_back(
      Placed(Stack(B::MoreMicr, 0, kLabelled), SettingOption("micr-threshold", "Threshold", s::kMicrThreshold, 1320,
                                                             1321, image, {kSwd, s::kMicrThreshold, kNoFlag})));
  // The amp scale needs the threshold's presence flag as well as its own.
  t.push_back(Placed(Stack(B::MoreMicr, 1, kLabelled),
                     SettingOption("micr-amp-scale", "Amp Scale", s::kMicrAmpScale, 1323, 1322, image,
                                   {kSwd, s::kMicrThreshold, s::kMicrAmpScale})));

  // Network Options dialog: reached while the reader has the MICR IP address source.
  const int net = s::kMicrIpAddressSource;
  // Every network entry needs kSwd and the MICR IP address source's presence flag. `ungated` stops
  // there, while `gated` adds the entry's own setting number as a third requirement.
  const std::array<int, 3> ungated = {kSwd, net, kNoFlag};
  const auto gated = [&](int number) { return std::array<int, 3>{kSwd, net, number}; };
  // Each address row pairs a source entry in column 1, which puts the row's label in column 0,
  // with a fixed-value entry in column 2 that has no label of its own.
  t.push_back(Placed(Cell(B::NetworkEthernet, 1, 1, 0),
                     SettingOption("micr-ip-address-source", "MICR IP Address", s::kMicrIpAddressSource, 1176,
                                   kNoControl, network, ungated)));
  t.push_back(Placed(Cell(B::NetworkEthernet, 1, 2),
                     SettingOption("micr-ip-address-fixed", "MICR IP Address", s::kMicrIpAddressFixed, 1186, kNoControl,
                                   network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 2, 1, 0),
      SettingOption("micr-ip-mask-source", "Subnet Mask", s::kMicrIpMaskSource, 1178, kNoControl, network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 2, 2),
      SettingOption("micr-ip-mask-fixed", "Subnet Mask", s::kMicrIpMaskFixed, 1187, kNoControl, network, ungated)));
  t.push_back(Placed(Cell(B::NetworkEthernet, 3, 1, 0),
                     SettingOption("router-ip-address-source", "Gateway Address", s::kRouterIpAddressSource, 1180,
                                   kNoControl, network, ungated)));
  t.push_back(Placed(Cell(B::NetworkEthernet, 3, 2),
                     SettingOption("router-ip-address-fixed", "Gateway Address", s::kRouterIpAddressFixed, 1188,
                                   kNoControl, network, ungated)));
  t.push_back(Placed(Cell(B::NetworkEthernet, 4, 1, 0),
                     SettingOption("ftp-ip-address-source", "FTP IP Address", s::kFtpIpAddressSource, 1182, kNoControl,
                                   network, ungated)));
  t.push_back(
      Placed(Cell(B::NetworkEthernet, 4, 2), SettingOption("ftp-ip-address-fixed", "FTP IP Address",
                                                           s::kFtpIpAddressFixed, 1189, kNoControl, network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 5, 1, 0),
      SettingOption("ftp-user-id-source", "FTP User ID", s::kFtpUserIdSource, 1183, kNoControl, network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 5, 2),
      SettingOption("ftp-user-id-fixed", "FTP User ID", s::kFtpUserIdFixed, 1190, kNoControl, network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 6, 1, 0),
      SettingOption("ftp-password-source", "FTP Password", s::kFtpPasswordSource, 1184, kNoControl, network, ungated)));
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 6, 2),
      SettingOption("ftp-password-fixed", "FTP Password", s::kFtpPasswordFixed, 1185, kNoControl, network, ungated)));
  // DNS 1 and DNS 2 take column 2 of rows 7 and 8, with labels in column 0, since column 1 of both
  // rows goes to the DNS source.
  t.push_back(
      Placed(Cell(B::NetworkEthernet, 7, 2, 0), SettingOption("dns-1-address", "DNS 1 IP Address", s::kDns1Address,
                                                              1213, 1207, network, gated(s::kDns1Address))));
  t.push_back(
      Placed(Cell(B::NetworkEthernet, 8, 2, 0), SettingOption("dns-2-address", "DNS 2 IP Address", s::kDns2Address,
                                                              1204, 1208, network, gated(s::kDns2Address))));
  // Spans rows 7 and 8 in column 1 with no label column, beside the two DNS address cells.
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 7, 1, -1, 2, 1),
      SettingOption("dns-source", "DNS Source", s::kDnsSource, 1202, kNoControl, network, gated(s::kDnsSource))));
  // Spans columns 1 and 2 of row 9, with its label in column 0.
  t.push_back(Placed(
      Cell(B::NetworkEthernet, 9, 1, 0, 1, 2),
      SettingOption("ftp-file-dir", "FTP File Directory", s::kFtpFileDir, 1227, 1226, network, gated(s::kFtpFileDir))));
  t.push_back(Placed(Stack(B::NetworkModem, 0, kLabelled), SettingOption("phone-number", "Phone", s::kPhoneNumber, 1203,
                                                                         1199, network, gated(s::kPhoneNumber))));
  t.push_back(Placed(Stack(B::NetworkModem, 1, kLabelled),
                     SettingOption("user-id", "User ID", s::kUserId, 1205, 1200, network, gated(s::kUserId))));
  t.push_back(Placed(
      Stack(B::NetworkModem, 2, kLabelled),
      SettingOption("user-password", "User Password", s::kUserPassword, 1194, 1201, network, gated(s::kUserPassword))));
  t.push_back(Placed(Stack(B::NetworkModem, 3, kLabelled), SettingOption("modem-init", "Modem Init", s::kModemInit,
                                                                         1345, 1344, network, gated(s::kModemInit))));

  // Document Size Limits dialog: reached while the reader has the minimum length.
  const auto sized = [&](int number) { return std::array<int, 3>{kSwd, s::kMinLength, number}; };
  // kNowhere leaves the box None, because this dialog lays out its own controls. Each entry needs
  // kSwd, the minimum length's flag and its own number, so min-length lists kMinLength twice.
  t.push_back(Placed(kNowhere, SettingOption("min-length", "Minimum Length", s::kMinLength, 1225, kNoControl, size,
                                             sized(s::kMinLength))));
  t.push_back(Placed(kNowhere, SettingOption("min-height", "Minimum Height", s::kMinHeight, 1222, kNoControl, size,
                                             sized(s::kMinHeight))));
  t.push_back(Placed(kNowhere, SettingOption("max-length", "Maximum Length", s::kMaxLength, 1223, kNoControl, size,
                                             sized(s::kMaxLength))));
  t.push_back(Placed(kNowhere, SettingOption("max-height", "Maximum Height", s::kMaxHeight, 1224, kNoControl, size,
                                             sized(s::kMaxHeight))));
  // Returned by value; Options() stores it once in its static.
  return t;
}

}  // namespace

// Reads the row's character at the type's numeric value. For example, kImageOnly "HHHHHHSH" gives
// 'S' (true) for type 6 and 'H' for type 7. A type past the row's end gives false rather than
// reading out of range.
bool ShownForType(std::string_view row, MicrType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < row.size() && row[index] == 'S';
}

// The serial and image layouts share `serial`, and the wedge layout uses `wedge`. Any other layout
// gets the function-local static empty field, so callers always get a valid reference and must
// check Present().
const RegisterField& OptionInfo::FieldFor(MicrType type) const {
  static constexpr RegisterField kAbsent{};
  switch (LayoutOf(type)) {
    case SwitchLayout::Serial:
    case SwitchLayout::Image:
      return serial;
    case SwitchLayout::Wedge:
      return wedge;
    default:
      return kAbsent;
  }
}

// The function-local static runs BuildOptions on the first call only; C++ makes that
// initialization thread-safe. The span views that vector for the rest of the program.
std::span<const OptionInfo> Options() {
  static const std::vector<OptionInfo> table = BuildOptions();
  return table;
}

// Matches only the five serial framing characters. Trailing <ESC>, the wedge's, is not among them.
bool IsFramingOption(const OptionInfo& option) {
  return option.name == "leading-stx" || option.name == "leading-esc" || option.name == "etx" || option.name == "cr" ||
         option.name == "trailing-lf";
}

bool ChoosesFraming(const OptionInfo& option) {
  // The framing choices plus the comm mode, which fixes them when it names a mode.
  return option.name == "comm-mode" || IsFramingOption(option);
}

// A linear search by exact name that returns the first match. The pointer points into the static
// table and stays valid; an unknown name gives nullptr.
const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& option : Options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace ovitra
