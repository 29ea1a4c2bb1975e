/*
 * Decides what the Prepare Quick Init Checks dialog shows for each check kind. KindTextsFor gives
 * the title, description, notes and check type a kind sets, and ControlsFor gives the controls it
 * shows for the reader's registers. OpeningChoices builds the first state from the saved set and
 * the document's order texts, then goes through ChooseKind, which applies KindTextsFor.
 * ControlsFor depends only on kind, parse action and presence.
 */
#include "ovitra/quickinit/quickinit_choices.h"

namespace ovitra {
namespace {

constexpr std::string_view kDefaultHw = "00000000";

// All snippet settings share the single kSnippets presence flag; every other setting number is
// used directly as its own flag index.
std::size_t PresenceFlagOf(int setting_number) {
  const bool snippet =
      setting_number >= setting::kSnippet0 && setting_number < setting::kSnippet0 + setting::kSnippetCount;
  return snippet ? SettingPresence::kSnippets : static_cast<std::size_t>(setting_number);
}

}  // namespace

std::string ParseActionDescription(ParseAction action) {
  switch (action) {
    case ParseAction::DeleteFrom:
      return "Check Type: Delete Table: EXECPTION CHECK";
    case ParseAction::AddChange:
      return "Check Type: Add/Change Table: EXECPTION CHECK";
    case ParseAction::Clear:
      break;
  }
  // Clear, and any value not named in the switch, gets the clear-table text.
  return "Check Type: Clear Table";
}

KindTexts KindTextsFor(CheckKind kind, ParseAction action, std::string_view hw, std::string_view part_number) {
  // The first field of each result indexes kCheckTitleItems, so it must stay below its seven
  // items.
  switch (kind) {
    case CheckKind::Pictavo:
      return {0, "SWITCHES", std::string(kRevisionNotes), std::nullopt};
    case CheckKind::Calibrate:
      return {1, "CALIBRATION MODE Q.I.C", std::nullopt, std::nullopt};
    case CheckKind::Hw:
      return {2, "SET HW" + std::string(hw), std::nullopt, std::nullopt};
    case CheckKind::MonitorMode:
      return {1, std::string(part_number) + " - MONITOR MODE CHECK", std::nullopt, std::nullopt};
    case CheckKind::Kestiv:
      return {4, "", std::string(kDirectionsNotes), std::nullopt};
    case CheckKind::Sfl:
      return {4, "CONFIGURATION", std::string(kDirectionsNotes), "Tessel"};
    case CheckKind::ParseInit:
      return {5, ParseActionDescription(action), std::string(kParseRevisionNotes), std::nullopt};
    case CheckKind::Custom:
      return {6, "CUSTOM", std::nullopt, std::nullopt};
    default:
      return {0, "", std::nullopt, std::nullopt};
  }
}

QuickInitControls ControlsFor(CheckKind kind, ParseAction action, const SettingPresence& presence) {
  QuickInitControls controls;
  switch (kind) {
    case CheckKind::Pictavo:
      controls.micr_line_group = true;
      // The designated initializer resets every box not named here to its default member value,
      // before the four presence-dependent boxes are set.
      controls.micr_line = {.SWA = true, .SWB = true, .SWC = true, .HW = true, .FC = true};
      controls.micr_line.SWD = presence.Has(SettingPresence::kSwd);
      controls.micr_line.SWE = presence.Has(SettingPresence::kSwe);
      controls.micr_line.SWF = presence.Has(SettingPresence::kSwf);
      controls.micr_line.SWI = presence.Has(SettingPresence::kSwi);
      controls.bar_codes = true;
      for (int n = 0; n < kExtendedSettingCount; ++n)
        controls.settings[static_cast<std::size_t>(n)] = presence.Has(PresenceFlagOf(n));
      controls.notes_enabled = true;
      break;
    case CheckKind::Kestiv:
      controls.micr_line_group = true;
      controls.micr_line = {.SWC = true, .SWA_B = true, .FC = true};
      controls.notes_enabled = true;
      break;
    case CheckKind::Sfl:
      controls.micr_line_group = true;
      controls.micr_line = {.FC = true};
      controls.notes_enabled = true;
      break;
    case CheckKind::ParseInit:
      controls.parse_table = true;
      controls.notes_enabled = true;
      // The parse text can be typed only for the delete and add/change actions, not when the table
      // is cleared.
      controls.parse_text_enabled = action != ParseAction::Clear;
      break;
    case CheckKind::Custom:
      controls.custom_notes = true;
      controls.custom_enabled = true;
      break;
    default:
      break;
  }
  return controls;
}

CheckKind OpeningKind(MicrType type) {
  return type == MicrType::PictavoRs232 ? CheckKind::Pictavo : CheckKind::Kestiv;
}

void ChooseKind(QuickInitChoices& choices, CheckKind kind, std::string_view hw) {
  // KindTextsFor reads the current parse action and part number, so the texts are worked out
  // before the kind changes. The notes and check type are overwritten only when the kind supplies
  // them.
  const KindTexts texts = KindTextsFor(kind, choices.parse_action, hw, choices.texts.part_number);
  choices.kind = kind;
  choices.texts.title = std::string(kCheckTitleItems[texts.title_item]);
  choices.texts.description = texts.description;
  if (texts.notes) choices.texts.notes = *texts.notes;
  if (texts.check_type) choices.texts.check_type = *texts.check_type;
  if (kind == CheckKind::Sfl) choices.micr_line.FC = true;
}

QuickInitChoices OpeningChoices(const CheckSet& saved, std::string_view order_number, std::string_view order_revision,
                                ReaderConfiguration& configuration) {
  // This writes the default HW into the configuration itself, before the dialog is accepted or
  // cancelled.
  if (configuration.HW.empty()) configuration.HW = kDefaultHw;
  QuickInitChoices choices;
  choices.flags.permanent = saved.flags.permanent;
  choices.flags.print_text = saved.flags.print_text;
  choices.texts = saved.texts;
  choices.texts.order_number = order_number;
  choices.texts.order_rev = order_revision;
  if (!saved.lines.empty()) choices.custom_text = saved.lines.front();
  // The opening kind's texts, but "SWITCHES" and the revision notes whichever it is.
  ChooseKind(choices, OpeningKind(configuration.micr_type), configuration.HW);
  // These override what ChooseKind set. The check type, which neither opening kind sets, stays as
  // saved, and a Kestiv opening loses its directions notes here.
  choices.texts.title = std::string(kCheckTitleItems[0]);
  choices.texts.description = "SWITCHES";
  choices.texts.notes = std::string(kRevisionNotes);
  return choices;
}

}  // namespace ovitra
