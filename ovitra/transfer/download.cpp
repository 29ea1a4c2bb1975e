/*
 * Drives one configuration download as a fixed sequence of reader commands: connection check,
 * keyboard disable, version and type check, register and setting writes, HW, tessel, format code,
 * SWA, then save and restart. Download holds the state of one run: the switch texts and format
 * code captured from the view at construction, a progress counter sized by PlannedSteps, and the
 * failing item and reply that Report turns into messages. Each write helper records what failed
 * and returns false. Converse turns that into Fail, which restarts the reader only once started_
 * shows that something may have been written. UsbTesselPackets splits tessel pieces for the USB
 * keyboard wedge path.
 */
#include "ovitra/transfer/download.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"
#include "ovitra/transfer/link_follow_up.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/link_diagnosis.h"
#include "ovitra/link/reader_link.h"
#include "ovitra/link/usb_transport.h"
#include "ovitra/tessel/tessel.h"

namespace ovitra {
namespace {

constexpr std::string_view kTypeWarning =
    "Warning!  Ovitra could not determine the MICR type."
    "\rOvitra will assume you have selected the correct"
    "\rMICR type for switch encoding.  Continue?";
constexpr std::string_view kAborted = "Download aborted.";
constexpr std::string_view kRestartFailed = "Communication activation 'RS' failed!";
constexpr std::string_view kExtendedRepliesOnly = "01000000";
constexpr std::size_t kUsbPacketCharacters = 9;
constexpr auto kAfterSave = std::chrono::milliseconds(40);

struct ImageRegister {
  std::string_view name;
  std::size_t presence_flag;
};
constexpr ImageRegister kImageRegisters[] = {{"SWD", SettingPresence::kSwd},
                                             {"SWE", SettingPresence::kSwe},
                                             {"SWF", SettingPresence::kSwf},
                                             {"SWI", SettingPresence::kSwi}};

// Each byte becomes two uppercase hex digits, high nibble first; for example "FL" gives "464C".
std::string Hex(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string WithoutSpaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// Types whose reader restarts its communication on "RS".
bool TakesRestart(MicrType type) {
  return type == MicrType::Rs232Fullset || type == MicrType::Rs232Subset || type == MicrType::KestivRs232 ||
         type == MicrType::PictavoRs232;
}

// An estimate of the progress steps, taken from the option and type plus the tessel size divided
// by its chunk length plus one. Example: "Only Format/Tessel" on a type that is not a subset, with
// a 40-byte tessel whose chunk length is 9, gives 4 + 40 / 10 = 8.
int PlannedSteps(const ReaderConfiguration& configuration) {
  const MicrType type = configuration.micr_type;
  int total = 0;
  if (configuration.download_option == kDownloadOnlyFormatTessel) {
    total = IsSubset(type) ? 3 : 4;
  } else {
    total = IsSubset(type) ? 6 : IsImage(type) ? 50 : 8;
  }
  if (!configuration.tessel.empty()) {
    const int chunk = ScanTessel(configuration.tessel, false).chunk_length;
    total += static_cast<int>(configuration.tessel.size()) / (chunk + 1);
  }
  return total;
}

class Download {
 public:
  // The switch texts and format code are captured here, so the values written are those the view
  // showed when the download began.
  Download(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view)
      : app_(app),
        configuration_(configuration),
        view_(view),
        type_(configuration.micr_type),
        image_(IsImage(configuration.micr_type)),
        all_(configuration.download_option != kDownloadOnlyFormatTessel),
        shown_(view.ShownSwitchTexts()),
        format_code_(view.ShownFormatCode()),
        progress_(view, PlannedSteps(configuration)) {}

  TransferOutcome Run() {
    app_.TraceAppend("CLEAR");
    view_.ShowStatus(kDownloadingStatus);
    view_.ShowProgress(true);
    progress_.Step();
    std::string status;  // the connection check's own; not the download's error text
    if (!ConnectReader(app_, status)) {
      app_.services.prompter.ShowWithCause(kCannotCommunicateMessage,
                                           LinkFailureCause(app_, kCannotCommunicateMessage), MessageSeverity::kWarning,
                                           PromptButtons::Ok);
      view_.ShowProgress(false);
      view_.ShowStatus("");
      return TransferOutcome::NoConnection;
    }
    const TransferOutcome outcome = Converse();
    // The port is closed and the last source is recorded whatever Converse returned, because the
    // reader did answer the connection check.
    ClosePort(app_);
    view_.ShowProgress(false);
    configuration_.last_source = configuration_source::kDownload;
    view_.ShowLastSource(configuration_source::kDownload);
    view_.ShowStatus("");
    if (app_.debug_mode) view_.ShowDebugTrace(app_.debug_trace);
    return outcome;
  }

 private:
  TransferOutcome Converse() {
    if (!DisableKeyboard(app_)) return Fail("DK");
    // Set only after DK succeeds, so Report re-enables only a keyboard that this download
    // disabled.
    keyboard_disabled_ = true;
    std::string version;
    ReadVersion(app_, version);
    if (app_.Link().Interrupted()) {
      own_message_ = kInterruptedMessage;  // nothing written yet: no reset either
      return Fail({});
    }
    // A type the version does not name only warns and lets the user continue; a named type must
    // match the configuration's type.
    const MicrType reader_type = MicrTypeFromVersion(app_, version);
    if (reader_type == MicrType::None) {
      if (app_.services.prompter.Show(kTypeWarning, PromptButtons::OkCancel) != PromptAnswer::Ok) {
        own_message_ = kAborted;
        return Fail({});
      }
    } else if (reader_type != type_) {
      own_message_ = "Download failed!  Physical MICR type ,'" + std::string(MicrTypeName(reader_type)) +
                     "', does not match configuration MICR type.";
      return Fail({});
    }
    // From here on a failure restarts the reader, because writes follow.
    started_ = true;

    progress_.Step();
    // WriteRegistersAndSettings records its own failing item, and Fail keeps it because the item
    // passed here is empty.
    if (all_ && !WriteRegistersAndSettings()) return Fail(item_);
    if (!IsSubset(type_)) {
      if (all_) {
        progress_.Step();
        if (!Check(WriteSwitchVerified(app_, "HW", shown_.HW, image_))) return Fail("HW");
      }
      progress_.Step();
      if (!configuration_.tessel.empty() && !WriteTessel()) return Fail(item_);
    }
    progress_.Step();
    if (!Check(WriteSwitch(app_, "FC", format_code_, image_ ? 300 : 0), false)) return Fail("FC");
    std::string read_format_code;
    // Spaces are ignored in the read-back comparison, so a format code spaced differently by the
    // reader still matches.
    if (!ReadFormatCode(app_, read_format_code) || WithoutSpaces(read_format_code) != WithoutSpaces(format_code_)) {
      return Fail("FC");
    }
    // SWA is written after the format code, as the last register before the save.
    if (all_ && !WriteSwa()) return Fail("SWA");

    progress_.Step();
    const bool saved = Check(WriteSwitch(app_, "SA", "", 0), false);
    // The pause after SA runs whether or not the save succeeded.
    app_.services.clock.Sleep(kAfterSave);
    if (!saved) {
      item_ = "SA";
      return Report(false);  // written but not saved: a restart would not be confirmed either
    }
    bool restarted = true;
    // Only the types TakesRestart lists get RS; a failed restart shows its own message and makes
    // the outcome Failed without going through Report.
    if (TakesRestart(type_)) {
      if (!WriteSwitch(app_, "RS", "", 0).ok()) {
        app_.services.prompter.Show(kRestartFailed, PromptButtons::Ok);
        restarted = false;
      } else if (all_) {
        // After a restart with the option All, the communication settings follow the SWA just
        // written, and a USB keyboard wedge also gets its keyboard reset.
        FollowNewSwa(app_.settings, type_, shown_.SWA);
        if (app_.micr_type == MicrType::UsbKbWedge) UsbResetKeyboard(app_.services.usb);
      }
    }
    EnableKeyboard(app_);
    return restarted ? TransferOutcome::Done : TransferOutcome::Failed;
  }

  // SWB, SWC and, on the image type, SWD-SWI and the extended settings the reader has.
  bool WriteRegistersAndSettings() {
    progress_.Step();
    if (!Check(WriteSwitchVerified(app_, "SWB", shown_.SWB, image_))) return Failed("SWB");
    progress_.Step();
    // Types other than the image type write only SWB and SWC here; the trailing Failed records the
    // item and yields false.
    if (!image_) return Check(WriteSwitchVerified(app_, "SWC", shown_.SWC, image_)) || Failed("SWC");
    // On the image type SWC first takes kExtendedRepliesOnly while the other registers and
    // settings are written, and gets the shown value back as this method's last step.
    if (!Check(WriteSwitchVerified(app_, "SWC", kExtendedRepliesOnly, image_))) return Failed("SWC");
    // Index-aligned with kImageRegisters; SWF comes from the view's texts, the others from the
    // configuration.
    const std::string* values[] = {&configuration_.SWD, &configuration_.SWE, &shown_.SWF, &configuration_.SWI};
    for (std::size_t i = 0; i < std::size(kImageRegisters); ++i) {
      progress_.Step();
      // A register the reader lacks is skipped, but its progress step is still counted.
      if (!app_.presence.Has(kImageRegisters[i].presence_flag)) continue;
      // A register the reader rejects is one it lacks; only other failures count.
      const ReaderReply written = WriteSwitchVerified(app_, kImageRegisters[i].name, *values[i], image_);
      if (!written.rejected() && !Check(written)) return Failed(kImageRegisters[i].name);
    }
    // Network settings up to kUserPassword, then all the snippets if the reader has them, then the
    // size and signal settings, each written only where presence says the reader has it.
    for (int n = 0; n <= setting::kUserPassword; ++n) {
      progress_.Step();
      if (app_.presence.Has(static_cast<std::size_t>(n)) && !WriteSetting(n)) return false;
    }
    if (app_.presence.Has(SettingPresence::kSnippets)) {
      for (int i = 0; i < setting::kSnippetCount; ++i) {
        progress_.Step();
        if (!WriteSetting(setting::kSnippet0 + i)) return false;
      }
    }
    for (const int n : kSizeAndSignalSettings) {
      progress_.Step();
      if (app_.presence.Has(static_cast<std::size_t>(n)) && !WriteSetting(n)) return false;
    }
    progress_.Step();
    return Check(WriteSwitchVerified(app_, "SWC", shown_.SWC, image_)) || Failed("SWC");
  }

  bool WriteSetting(int number) {
    const ExtendedSetting& row = kExtendedSettings[static_cast<std::size_t>(number)];
    // Source settings are sent as their number in decimal, all others as their text.
    const std::string value = row.kind == SettingKind::Source ? std::to_string(configuration_.settings.Source(number))
                                                              : configuration_.settings.Text(number);
    // An address the reader would not take is left out rather than refused.
    if (row.kind == SettingKind::IpAddress && !IsValidIpAddress(value)) return true;
    return Check(WriteExtendedSettingVerified(app_, static_cast<std::uint16_t>(number), value)) ||
           Failed(row.download_name);
  }

  // The tessel in whole-instruction pieces, "FL" first and "FA" after, then read back.
  bool WriteTessel() {
    const TesselPieces split = SplitTesselPieces(configuration_.tessel);
    // The first piece goes as FL and each later one as FA; a progress step is counted for each
    // piece before its result is checked.
    for (std::size_t i = 0; i < split.pieces.size(); ++i) {
      const std::string_view name = i == 0 ? "FL" : "FA";
      const bool sent = SendTesselPiece(name, split.pieces[i]);
      progress_.Step();
      if (!sent) return Failed(name);
    }
    std::string read_back;
    // The read-back must equal the whole stored tessel; any mismatch is reported under FL.
    return (ReadTessel(app_, read_back) && read_back == configuration_.tessel) || Failed("FL");
  }

  bool SendTesselPiece(std::string_view name, std::string_view piece) {
    // Outside the USB keyboard wedge a piece is a single switch write.
    if (app_.micr_type != MicrType::UsbKbWedge) return WriteSwitch(app_, name, piece, image_ ? 100 : 0).ok();
    std::string reply;
    std::string error;
    // Each packet replaces the reply, so success is judged from the error text and the last
    // packet's reply, which must not start with '?'.
    for (const std::string& packet : UsbTesselPackets(name, piece)) {
      reply.clear();
      Exchange(app_, packet, reply, error, "\r", 0);
    }
    return error.empty() && !reply.starts_with('?');
  }

  // Reads SWA, writes the new one and reads it back; the wedge's keypad flag follows at once.
  bool WriteSwa() {
    progress_.Step();
    const ReaderReply current = ReadSwitch(app_, "SWA");
    // A failed read of the current SWA keeps its reply for the message; a failed write keeps only
    // its status.
    if (!Check(current)) return false;
    if (!Check(WriteSwitch(app_, "SWA", shown_.SWA, image_ ? 80 : 0), false)) return false;
    // Only a changed SWA on the wedge interface updates the keypad flag here; on the RS types the
    // settings follow after RS.
    if (shown_.SWA != current.value && app_.settings.interface_type == kInterfaceWedge) {
      FollowNewSwa(app_.settings, type_, shown_.SWA);
    }
    const ReaderReply written = ReadSwitch(app_, "SWA");
    return Check(written) && written.value == shown_.SWA;
  }

  // Keeps the failure of a reply for the message; a plain write's failure says no more than
  // which command failed.
  bool Check(const ReaderReply& reply, bool keep_message = true) {
    if (reply.ok()) return true;
    // Without keep_message only the status survives, so Report falls back to naming the item.
    failure_ = keep_message ? reply : ReaderReply{reply.status, {}, {}};
    return false;
  }

  bool Failed(std::string_view item) {
    item_ = item;
    return false;
  }

  // A failure after the connection check: restart the reader when something may have been
  // written, give the keyboard back, and say what happened.
  TransferOutcome Fail(std::string_view item) {
    // An empty item keeps the item already recorded by a helper's Failed, or leaves none when
    // own_message_ gives the reason.
    if (!item.empty()) item_ = item;
    bool reset = false;
    if (started_) {
      // The reader is reset only after started_, since nothing was written before that; reset
      // records whether RS worked, which picks the second message.
      reset = WriteSwitch(app_, "RS", "", 0).ok();
      if (app_.micr_type == MicrType::UsbKbWedge) UsbResetKeyboard(app_.services.usb);
    }
    return Report(reset);
  }

  TransferOutcome Report(bool reset) {
    // The keyboard disabled for the download is never left disabled.
    if (keyboard_disabled_) EnableKeyboard(app_);
    std::string message;
    std::string cause;
    // The download's own reason comes first; otherwise a refused value or a failure without words
    // names the item, and a failure with words shows them unchanged.
    if (!own_message_.empty()) {
      message = own_message_;
    } else if (failure_.message.empty() || failure_.rejected()) {
      // A value the reader refused says what to check on the next line.
      message = "Download failed while downloading " + item_ + "!";
      if (!failure_.message.empty()) message += "\r" + failure_.message;
    } else {
      message = failure_.message;  // the command layer's own words, such as a communication error
    }
    // What the reader or the line did wrong is critical, whatever words the command layer found for it.
    MessageSeverity severity = MessageSeverity::kInformation;
    // Only failures of the reader or the line get a cause line; the download's own stops, such as
    // a type mismatch or an abort, stay informational.
    if (own_message_.empty()) {
      cause = failure_.rejected() ? RefusedValueCause(item_) : LinkFailureCause(app_, message);
      severity = MessageSeverity::kCritical;
    }
    app_.services.prompter.ShowWithCause(message, cause, severity, PromptButtons::Ok);
    // The second message appears only once writing may have begun, telling whether the reset
    // discarded it.
    if (started_) app_.services.prompter.Show(reset ? kDownloadResetMessage : kDownloadNotResetMessage, PromptButtons::Ok);
    return TransferOutcome::Failed;
  }

  CTesselApp& app_;
  ReaderConfiguration& configuration_;
  ConfigureView& view_;
  const MicrType type_;
  const bool image_;
  const bool all_;
  const SwitchTexts shown_;
  const std::string format_code_;
  ProgressCounter progress_;
  std::string item_;
  ReaderReply failure_;      // the failed command's reply
  std::string own_message_;  // the download's own reason to stop
  bool started_ = false;
  bool keyboard_disabled_ = false;
};

}  // namespace

// Splits a piece into parts of up to nine characters; the do-while yields one packet even for an
// empty piece. Example: FL with a 20-character piece gives three packets, each starting with 07:
// the name plus nine characters, then nine characters, then the last two plus 0D.
std::vector<std::string> UsbTesselPackets(std::string_view name, std::string_view piece) {
  std::vector<std::string> packets;
  std::size_t offset = 0;
  do {
    const std::string_view part = piece.substr(offset, kUsbPacketCharacters);
    std::string packet = "07";
    if (offset == 0) packet += Hex(name);
    packet += Hex(part);
    offset += part.size();
    if (offset >= piece.size()) packet += "0D";
    packets.push_back(std::move(packet));
  } while (offset < piece.size());
  return packets;
}

TransferOutcome DownloadConfiguration(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view) {
  // Each call builds a fresh Download, so no state carries over between downloads.
  return Download(app, configuration, view).Run();
}

}  // namespace ovitra
