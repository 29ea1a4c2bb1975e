/*
 * Reads a connected reader's configuration into the working configuration and the view, storing
 * nothing unless every read succeeded. UploadConfiguration runs the connection check and then an
 * Upload. The Upload disables the keyboard, settles the MICR type from the version or the user's
 * selection, and reads the registers, the image type's registers and extended settings, HW, the
 * tessel and the format code into ReadValues before enabling the keyboard again. Each failed read
 * calls Fail, which clears ok_ so later reads are skipped and names the item for ReportFailure.
 * Presence flags in app_ change as reads show what the reader lacks.
 */
#include "ovitra/transfer/upload.h"

#include <cstdio>
#include <optional>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/link_diagnosis.h"
#include "ovitra/link/reader_link.h"

namespace ovitra {
namespace {

constexpr std::string_view kTypeWarning =
    "Warning!  Ovitra could not determine the MICR type."
    "\rOvitra will assume you have selected the correct"
    "\rMICR type for switch decoding.";

struct ImageRegister {
  std::string_view name;
  std::size_t presence_flag;
  std::string_view missing_text;
};

constexpr ImageRegister kImageRegisters[] = {
    {"SWD", SettingPresence::kSwd, "SWD does not exist"},
    {"SWE", SettingPresence::kSwe, "SWE does not exist"},
    {"SWF", SettingPresence::kSwf, "SWF does not exist"},
    {"SWI", SettingPresence::kSwi, "SWI does not exist"},
};

// Under the USB KB rule SWB bit 7 is always 0.
void ClearBit7(std::string& text) {
  // The leftmost character is bit 7; an empty text is left as it is.
  if (!text.empty()) text[0] = '0';
}

int PlannedSteps(MicrType type) {
  if (IsSubset(type)) return 6;
  return IsImage(type) ? 38 : 8;
}

// Values read so far; they reach the configuration only when everything was read.
struct ReadValues {
  std::string SWA, SWB, SWC, SWD, SWE, SWF, SWI, HW, FC, tessel;
  ExtendedSettingValues settings;

  ReadValues() {
    // Every setting starts as empty text, so a setting that is never read keeps an empty value.
    for (int n = 0; n < kExtendedSettingCount; ++n) settings.SetText(n, {});
  }
};

class Upload {
 public:
  Upload(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view)
      : app_(app), configuration_(configuration), view_(view) {}

  // The upload after a successful connection check; true when the configuration was stored.
  bool Run() {
    // A keyboard that could not be disabled skips the type check and the reads but still goes
    // through the enable and close below.
    if (!DisableKeyboard(app_)) {
      Fail("DK");
    } else {
      DetermineType();
      view_.ShowProgress(true);
      // The progress counter is built only once the type is known, because its size depends on it;
      // the connection step counts as already done.
      progress_.emplace(view_, PlannedSteps(type_));
      progress_->SetDone(1);
      if (ok_) ReadEverything();
    }
    if (!EnableKeyboard(app_)) Fail("EK");  // named even when a read failed before
    ClosePort(app_);
    view_.ShowDetail("");
    view_.SetTrailingLfLabel(TrailingLfLabel(app_.micr_type));
    if (!ok_) {
      ReportFailure();
      return false;
    }
    Store();
    return true;
  }

 private:
  void Fail(std::string_view item) {
    item_ = item;
    ok_ = false;
  }

  void Step() {
    if (progress_) progress_->Step();
  }

  void DetermineType() {
    std::string version;
    ReadVersion(app_, version);
    if (app_.Link().Interrupted()) {
      Fail("VR");  // the version was never asked for: no type to guess
      return;
    }
    type_ = MicrTypeFromVersion(app_, version);
    // A type read from the version is also recorded as the application's MICR type; a user's
    // selection below is not.
    if (type_ != MicrType::None) {
      app_.micr_type = type_;
      return;
    }
    // With no type from the version, the selected type is used only after the user accepts the
    // warning.
    if (view_.SelectedMicrType() == MicrType::None) {
      Fail("type");
    } else if (app_.services.prompter.Show(kTypeWarning, PromptButtons::OkCancel) != PromptAnswer::Ok) {
      Fail("abort");
    } else {
      type_ = view_.SelectedMicrType();
    }
  }

  bool ReadRegister(std::string_view name, std::string& value) {
    return Kept(ReadSwitch(app_, name), value).ok();
  }

  // A rejection means the reader lacks the setting; any other failure ends the upload.
  enum class SettingRead { Read, Rejected, Failed };
  SettingRead ReadSetting(int number, std::string& value) {
    const ReaderReply reply = Kept(ReadExtendedSetting(app_, static_cast<std::uint16_t>(number)), value);
    if (reply.ok()) return SettingRead::Read;
    return reply.rejected() ? SettingRead::Rejected : SettingRead::Failed;
  }

  // The value of a reply, into `value` (emptied when there is none).
  static const ReaderReply& Kept(const ReaderReply& reply, std::string& value) {
    value = reply.value;
    return reply;
  }

  void ReadEverything() {
    Step();
    if (!ReadRegister("SWA", read_.SWA)) Fail("SWA");
    if (ok_) {
      Step();
      if (!ReadRegister("SWB", read_.SWB)) Fail("SWB");
      // The USB KB rule clears SWB bit 7 right after reading, and Store applies it again.
      if (UsbKbRuleApplies(app_.micr_type)) ClearBit7(read_.SWB);
    }
    if (ok_) {
      Step();
      if (!ReadRegister("SWC", read_.SWC)) Fail("SWC");
    }
    // The image type's reads run in order, and each is skipped once an earlier one has failed.
    if (IsImage(type_) && ok_) ReadImageRegisters();
    if (IsImage(type_) && ok_) ReadNetworkSettings();
    if (IsImage(type_) && ok_) ReadSnippets();
    if (IsImage(type_) && ok_) ReadSizeAndSignalSettings();
    if (ok_ && !IsSubset(type_)) {
      Step();
      if (!ReadRegister("HW", read_.HW)) Fail("HW");
      if (ok_) {
        Step();
        // The tessel is read only when ProbeTessel finds one; otherwise read_.tessel stays empty
        // and Store takes that as the new tessel.
        if (ProbeTessel(app_) && !ReadTessel(app_, read_.tessel)) Fail("FL");
      }
    }
    if (ok_) {
      Step();
      if (!ReadFormatCode(app_, read_.FC)) Fail("FC");
    }
  }

  void ReadImageRegisters() {
    // All presence flags start set, and each register or setting the reader rejects clears its own
    // flag.
    app_.presence.SetAll(true);
    std::string* values[] = {&read_.SWD, &read_.SWE, &read_.SWF, &read_.SWI};
    for (std::size_t i = 0; i < std::size(kImageRegisters) && ok_; ++i) {
      const ImageRegister& image = kImageRegisters[i];
      Step();
      const ReaderReply reply = Kept(ReadSwitch(app_, image.name), *values[i]);
      if (reply.ok()) continue;
      if (!reply.rejected()) {
        Fail(image.name);
        break;
      }
      // A rejected register counts as absent: its flag is cleared, its missing text shown and its
      // value emptied.
      app_.presence.Set(image.presence_flag, false);
      view_.ShowDetail(image.missing_text);
      values[i]->clear();
    }
  }

  void ReadNetworkSettings() {
    for (int n = 0; n <= setting::kUserPassword; ++n) {
      Step();
      const ExtendedSetting& row = kExtendedSettings[static_cast<std::size_t>(n)];
      std::string value;
      const SettingRead result = ReadSetting(n, value);
      if (result == SettingRead::Failed) {
        Fail(row.name);
        return;
      }
      // A missing setting stores the not-present marker instead of a value.
      const bool missing = result == SettingRead::Rejected;
      if (missing) app_.presence.Set(static_cast<std::size_t>(n), false);
      if (row.kind != SettingKind::Source) {
        read_.settings.SetText(n, missing ? kNotPresentText : value);
        continue;
      }
      unsigned number = 0;
      // A source setting must parse as an unsigned decimal number, or the upload fails under the
      // setting's name.
      if (!missing && std::sscanf(value.c_str(), "%u", &number) != 1) {
        Fail(row.name);
        return;
      }
      read_.settings.SetSource(n, missing ? kNotPresentSource : static_cast<std::uint8_t>(number));
    }
  }

  void ReadSnippets() {
    // All snippets share one progress step.
    Step();
    for (int i = 0; i < setting::kSnippetCount; ++i) {
      const int n = setting::kSnippet0 + i;
      std::string value;
      const SettingRead result = ReadSetting(n, value);
      // The first rejected snippet marks every snippet absent and stops the loop; later snippets
      // keep the empty text that ReadValues gave them.
      if (result == SettingRead::Rejected) {
        app_.presence.Set(SettingPresence::kSnippets, false);
        read_.settings.SetText(n, kNotPresentText);
        break;
      }
      // A failed snippet ends the upload, but only once every snippet was tried.
      if (result == SettingRead::Failed)
        Fail("Snippet");
      else
        read_.settings.SetText(n, value);
    }
  }

  void ReadSizeAndSignalSettings() {
    for (const int n : kSizeAndSignalSettings) {
      Step();
      std::string value;
      const SettingRead result = ReadSetting(n, value);
      const std::string_view name = kExtendedSettings[static_cast<std::size_t>(n)].name;
      if (result == SettingRead::Failed) {
        Fail(name);
        return;
      }
      // A value its saved document would give back changed is refused, not shown as the reader
      // has it and saved changed.
      if (result == SettingRead::Read && IsTaggedSetting(n) && !DocumentKeepsTaggedText(n, value)) {
        Fail(name);
        cause_ = "A configuration file cannot keep the reader's " + std::string(name) + " value: it takes " +
                 TaggedTextRule(n) + ". Give the reader such a value from the Terminal, then upload again.";
        return;
      }
      if (result == SettingRead::Rejected) app_.presence.Set(static_cast<std::size_t>(n), false);
      read_.settings.SetText(n, result == SettingRead::Rejected ? kNotPresentText : value);
    }
  }

  void ReportFailure() {
    std::string message;
    std::string cause;
    // The type and abort cases name no cause; any other failure takes the upload's own cause if
    // one was set, or else a diagnosis of the link.
    if (item_ == "type") {
      message = "Upload failed!  Could not determine MICR type.";
    } else if (item_ == "abort") {
      message = "Upload aborted.";
    } else {
      message = "Upload failed while uploading " + item_ + "!";
      cause = cause_.empty() ? LinkFailureCause(app_, message) : cause_;
    }
    app_.services.prompter.ShowWithCause(message, cause, MessageSeverity::kInformation, PromptButtons::Ok);
  }

  void Store() {
    Step();
    view_.SelectMicrType(type_);
    configuration_.micr_type = type_;
    if (UsbKbRuleApplies(app_.micr_type)) ClearBit7(read_.SWB);
    // The switch texts start from the view's and take only the registers that were read, so the
    // rest of what the view shows is kept.
    SwitchTexts shown = view_.ShownSwitchTexts();
    shown.SWA = read_.SWA;
    shown.SWB = read_.SWB;
    shown.SWC = read_.SWC;
    shown.SWF = read_.SWF;
    configuration_.SWD = read_.SWD;
    configuration_.SWE = read_.SWE;
    configuration_.SWF = read_.SWF;
    configuration_.SWI = read_.SWI;
    configuration_.settings = read_.settings;
    // Subset types skip the HW and tessel reads, so those keep their current values.
    if (!IsSubset(type_)) {
      shown.HW = read_.HW;
      if (read_.tessel != configuration_.tessel) {
        // The designs described the old program, not this one.
        ResetFieldDesigns(configuration_);
        configuration_.tessel = read_.tessel;
      }
    }
    // The flags of the values as stored, so a value the reader sent that reads as the
    // not-present marker counts the same here as in the saved document.
    if (IsImage(type_)) app_.presence = PresenceOfValues(configuration_);
    view_.ShowSwitchTexts(shown);
    view_.ShowFormatCode(read_.FC);
    configuration_.last_source = configuration_source::kUpload;
    view_.ShowLastSource(configuration_source::kUpload);
    // The view is rebuilt for the type last, after every value is in place.
    view_.RebuildForType(type_);
  }

  CTesselApp& app_;
  ReaderConfiguration& configuration_;
  ConfigureView& view_;
  std::optional<ProgressCounter> progress_;
  bool ok_ = true;
  std::string item_;
  std::string cause_;  // the failure's cause when the upload itself knows it
  MicrType type_ = MicrType::None;
  ReadValues read_;
};

}  // namespace

TransferOutcome UploadConfiguration(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view) {
  view.ShowStatus(kUploadingStatus);
  app.TraceAppend("CLEAR");
  // NoConnection stands unless the connection check passes.
  TransferOutcome outcome = TransferOutcome::NoConnection;
  std::string status;
  if (!ConnectReader(app, status)) {
    app.services.prompter.ShowWithCause(kCannotCommunicateMessage, LinkFailureCause(app, kCannotCommunicateMessage),
                                        MessageSeverity::kWarning, PromptButtons::Ok);
  } else {
    outcome = Upload(app, configuration, view).Run() ? TransferOutcome::Done : TransferOutcome::Failed;
  }
  // Progress and status are cleared on every path, including a failed connection.
  view.ShowProgress(false);
  view.ShowStatus("");
  if (app.debug_mode) view.ShowDebugTrace(app.debug_trace);
  return outcome;
}

}  // namespace ovitra
