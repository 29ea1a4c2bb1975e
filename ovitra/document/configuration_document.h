#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/ports/prompter.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// What the single document holds besides the window around it.
struct ConfigurationDocument {
  ReaderConfiguration configuration;
  bool printing_checks = false;  // print the Quick-Init checks instead of the configuration report
  bool starting_up = true;       // until the first new-document initialisation
  bool modified = false;
  std::string order_number;  // Quick-Init order texts: set by their dialogs, kept by New and Load
  std::string order_revision;
};

// The members of the application object that loading a document changes:
// {app.micr_type, app.settings.interface_type}.
struct ApplicationLink {
  MicrType& micr_type;
  std::uint8_t& interface_type;  // 0 RS232, 1 Wedge, 2 USB KB
};

inline constexpr int kConfigureCommandId = 32781;

inline constexpr std::string_view kNotADocumentMessage = "Warning!  This document is not a Ovitra document.";
inline constexpr std::string_view kBadVersionMessage = "Warning!  Bad document version.";

// Puts the new-document values in. Returns true when the Configure dialog is to open
// next, which is every time but the first (the empty document at start-up).
bool ResetAsNewDocument(ConfigurationDocument& document);

// The interface type a document's MICR type implies, or nullopt when it leaves the interface alone.
std::optional<std::uint8_t> InterfaceTypeForDocument(MicrType type);

enum class LoadOutcome {
  Loaded,           // the file's configuration is in the document
  ResetToDefaults,  // not a document or a bad version: warned, and the document holds the defaults
  Failed,           // unreadable or damaged: told why, and the document is as it was
};

struct LoadResult {
  LoadOutcome outcome = LoadOutcome::Failed;
  bool open_configure = false;  // the Configure dialog is to open once the open has finished
  std::string message;          // the text shown through the prompter, if any
};

// Opens a .mic file into the document. A loaded file rebuilds `presence`, sets the last
// source "File" and makes the application's MICR type and interface follow its MICR type. Every message goes through
// `prompter`.
LoadResult LoadDocument(const std::filesystem::path& path, ConfigurationDocument& document, SettingPresence& presence,
                        ApplicationLink link, Prompter& prompter);

// Saves the document without ever leaving a half-written file: on failure the previous
// file stays as it was and the reason is shown through `prompter`.
bool SaveDocument(const std::filesystem::path& path, ConfigurationDocument& document, Prompter& prompter);

// The Configure command: the copy the dialog starts from (an empty format code becomes "0000").
ReaderConfiguration BeginConfigure(ConfigurationDocument& document);
// OK of the Configure dialog: copies the edited values back and marks the document modified
// when any of them differs. Field designs above the field count keep the document's values.
void AcceptConfigure(ConfigurationDocument& document, const ReaderConfiguration& edited);

}  // namespace ovitra
