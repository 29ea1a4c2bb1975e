/*
 * Loads, saves, resets and merges the configuration document, reporting each problem through the
 * Prompter and also returning it. LoadDocument reads the whole file under a size cap and parses it
 * with ReadMic. A damaged file fails, while a file that is not a document or has a bad version
 * resets the document to defaults. A good load updates the application link's MICR and interface
 * types. BeginConfigure hands the Configure dialog a copy of the configuration, and
 * AcceptConfigure writes the edited copy back, setting `modified` when anything differs.
 */
#include "ovitra/document/configuration_document.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/document/mic_format.h"
#include "platform/file_replace.h"

namespace ovitra {
namespace {

// Far above any document; keeps a wrong file from being read whole into memory.
constexpr std::uintmax_t kLargestDocument = 16 * 1024 * 1024;

std::string Quoted(const std::filesystem::path& path) {
  return "\"" + path.string() + "\"";
}

// The size is checked before reading, so an oversized file is never allocated: a 20 MiB file
// (20971520 bytes) exceeds 16777216 and is refused. On every failure `problem` gets the reason and
// the result is empty.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::filesystem::path& path, std::string& problem) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    problem = error.message();
    return std::nullopt;
  }
  if (size > kLargestDocument) {
    problem = "it is " + std::to_string(size) + " bytes long, far more than any Ovitra document";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = "it cannot be opened for reading";
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Only bad() counts as an error, because reading to the end normally sets the end-of-file state.
  if (file.bad()) {
    problem = "reading it failed";
    return std::nullopt;
  }
  return bytes;
}

// The message is shown and also returned, with a Failed outcome and no request to open Configure.
LoadResult Fail(Prompter& prompter, std::string message) {
  prompter.Show(message);
  return {LoadOutcome::Failed, false, std::move(message)};
}

}  // namespace

// The return value says whether Configure should open: false while the document is starting up,
// true afterwards. Because starting_up is cleared here, only the first call can return false.
bool ResetAsNewDocument(ConfigurationDocument& document) {
  document.configuration = ReaderConfiguration{};
  document.printing_checks = false;
  document.modified = false;
  const bool open_configure = !document.starting_up;
  document.starting_up = false;
  return open_configure;
}

// Only the RS-232, wedge and USB keyboard wedge types map to an interface code; any other type
// gives none, and the caller then leaves the link's interface type as it was.
std::optional<std::uint8_t> InterfaceTypeForDocument(MicrType type) {
  switch (type) {
    case MicrType::Rs232Fullset:
    case MicrType::Rs232Subset:
    case MicrType::KestivRs232:
    case MicrType::PictavoRs232:
      return kInterfaceRs232;
    case MicrType::WedgeFullset:
    case MicrType::WedgeSubset:
      return kInterfaceWedge;
    case MicrType::UsbKbWedge:
      return kInterfaceUsbKb;
    default:
      return std::nullopt;
  }
}

LoadResult LoadDocument(const std::filesystem::path& path, ConfigurationDocument& document, SettingPresence& presence,
                        ApplicationLink link, Prompter& prompter) {
  std::string problem;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, problem);
  if (!bytes) return Fail(prompter, "Cannot open " + Quoted(path) + ": " + problem + ".");

  const MicReadResult read = ReadMic(*bytes, document.configuration, presence);
  switch (read.status) {
    case MicReadStatus::Damaged:
      return Fail(prompter, "Cannot open " + Quoted(path) + ": the file is damaged or not complete (" + read.problem +
                                "). The open document was not changed; choose another file.");
    case MicReadStatus::NotADocument:
    case MicReadStatus::BadVersion: {
      const std::string_view warning =
          read.status == MicReadStatus::NotADocument ? kNotADocumentMessage : kBadVersionMessage;
      prompter.Show(warning);
      const bool open_configure = ResetAsNewDocument(document);
      return {LoadOutcome::ResetToDefaults, open_configure, std::string(warning)};
    }
    case MicReadStatus::Loaded:
      break;
  }
  document.printing_checks = false;
  document.modified = false;
  link.micr_type = document.configuration.micr_type;
  // The interface type is changed only when the document's MICR type maps to one.
  if (const auto interface_type = InterfaceTypeForDocument(document.configuration.micr_type)) {
    link.interface_type = *interface_type;
  }
  document.configuration.last_source = configuration_source::kFile;
  // A successful load always asks for Configure to open and carries no message.
  return {LoadOutcome::Loaded, true, {}};
}

bool SaveDocument(const std::filesystem::path& path, ConfigurationDocument& document, Prompter& prompter) {
  const std::vector<std::uint8_t> bytes = WriteMic(document.configuration);
  const std::string error = platform::ReplaceFileContents(path, bytes);
  // ReplaceFileContents returns an empty string on success; `modified` is cleared only then, so a
  // failed save leaves the document flagged as unsaved.
  if (!error.empty()) {
    prompter.Show("Cannot save " + Quoted(path) + ": " + error +
                  ". The file on disk was not changed; check the folder and the free space, then save again.");
    return false;
  }
  document.modified = false;
  return true;
}

ReaderConfiguration BeginConfigure(ConfigurationDocument& document) {
  document.printing_checks = false;
  // An empty FC is set to "0000" in the document itself, not just in the copy, so the later
  // comparison in AcceptConfigure does not count it as an edit.
  if (document.configuration.FC.empty()) document.configuration.FC = "0000";
  return document.configuration;
}

void AcceptConfigure(ConfigurationDocument& document, const ReaderConfiguration& edited) {
  ReaderConfiguration& kept = document.configuration;
  // Only the designs in use are compared and copied, capped at kFieldDesignCount: with field_count
  // 3, designs 0 to 2. Designs beyond that keep their stored values.
  const std::size_t designs = std::min<std::size_t>(edited.field_count, kFieldDesignCount);
  // The designs in use count too: one edited without changing the compiled tessel would
  // otherwise be dropped at close without a save prompt.
  if (kept.tessel != edited.tessel || kept.field_count != edited.field_count ||
      !std::equal(edited.field_designs.begin(), edited.field_designs.begin() + designs, kept.field_designs.begin())) {
    document.modified = true;
  }
  kept.tessel = edited.tessel;
  kept.field_count = edited.field_count;
  std::copy_n(edited.field_designs.begin(), designs, kept.field_designs.begin());

  // Everything else is compared and copied as a whole.
  ReaderConfiguration others = edited;
  // The fields handled above are replaced by the kept values, so the whole-object comparison sees
  // only the remaining differences, and the unused designs survive the move into `kept`.
  others.tessel = kept.tessel;
  others.field_count = kept.field_count;
  others.field_designs = kept.field_designs;
  if (others != kept) document.modified = true;
  kept = std::move(others);
}

}  // namespace ovitra
