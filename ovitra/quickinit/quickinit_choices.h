#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/quickinit/check_set.h"

namespace ovitra {

// The items of the title combo box (0x99 is the trade mark sign of the Windows code page).
inline constexpr std::array<std::string_view, 7> kCheckTitleItems = {
    "VARNOK, Inc. - Pictavo Swaplet Check\x99",
    "VARNOK, Inc. - MICR QUICK-INIT CHECK",
    "VARNOK, Inc. - MICR Swaplet CHECK\x99",
    "=MICR SPEED CHECK=",
    "CUSTOMER",
    "VARNOK Inc-MICR PARSER EXCEPTION TABLE",
    "TEST CHECK",
};

// Notes the kinds put in the Notes edit (a backslash is a printed line break).
inline constexpr std::string_view kDirectionsNotes =
    "Directions:\\Run the swaplet check\\through the MICR reader.  If\\the LED blinks green, the\\swaplet check has "
    "been\\accepted.  If it turns red, re-\\insert the check.";
inline constexpr std::string_view kRevisionNotes = "Rev: R01.01.00A\\\\Format Rev: 1\\\\File: ";
inline constexpr std::string_view kParseRevisionNotes = "Rev: 5.0";

// What choosing a kind puts in the dialog's texts.
struct KindTexts {
  std::size_t title_item = 0;  // into kCheckTitleItems
  std::string description;
  std::optional<std::string> notes;       // none: the notes stay as they are
  std::optional<std::string> check_type;  // none: the check type stays as it is
};

// `hw` is the configuration's HW text; `part_number` the saved part number text.
KindTexts KindTextsFor(CheckKind kind, ParseAction action, std::string_view hw, std::string_view part_number);
// The description each "Parse Table" radio button sets.
std::string ParseActionDescription(ParseAction action);

// Which controls of the dialog a kind shows and enables.
struct QuickInitControls {
  bool micr_line_group = false;
  MicrLineBoxes micr_line;  // true: shown
  bool bar_codes = false;   // the group with its "SFL", "Print Text", "Reverse All" and "HiRes"
  std::array<bool, kExtendedSettingCount> settings{};  // setting boxes shown
  bool parse_table = false;
  bool custom_notes = false;  // the static text of the allowed Custom characters
  bool notes_enabled = false;
  bool custom_enabled = false;  // the Custom edit and the "Checksum" button
  bool parse_text_enabled = false;

  bool operator==(const QuickInitControls&) const = default;
};

// The controls `kind` shows, as far as `presence` says the reader has the registers and
// settings; `action` is the chosen "Parse Table" radio.
QuickInitControls ControlsFor(CheckKind kind, ParseAction action, const SettingPresence& presence);

// The kind a dialog opens with for a configuration: Pictavo for the image type, else Kestiv.
CheckKind OpeningKind(MicrType type);

// The choices of a freshly opened dialog: the saved texts and flags of `saved` (HiRes and
// 2-Line Micr off), the document's order texts, the opening kind with its texts, "Clear",
// no boxes checked, and the saved first line as the Custom text. An empty HW text in
// `configuration` becomes "00000000".
QuickInitChoices OpeningChoices(const CheckSet& saved, std::string_view order_number, std::string_view order_revision,
                                ReaderConfiguration& configuration);

// Choosing a kind: its code, title, description, notes and check type; the "FC" box is
// checked for SFL. Every box keeps its state otherwise.
void ChooseKind(QuickInitChoices& choices, CheckKind kind, std::string_view hw);

}  // namespace ovitra
