/*
 * Runs the two reader transfers for the command line: reading a reader's configuration into a
 * fresh document, and writing a document's configuration into a reader. Both follow the same
 * sequence. They begin a configure on the document and attach a console view whose bar line is
 * cleared before every prompt. They run the transfer under an interrupt guard, then remove the
 * prompt hook and turn the outcome into an exit status. An interruption counts only when the
 * transfer did not finish, and after a download the message depends on which prompts the download
 * showed.
 */
#include "ovitra/cli/reader_transfer.h"

#include "ovitra/cli/transfer_view.h"
#include "ovitra/cli/fleet.h"
#include "ovitra/cli/interruption.h"
#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/document/configuration_document.h"

namespace ovitra::cli {
namespace {

// What an interrupted download left in the reader, from what the download said.
std::string ReaderStateAfterInterruption(LinkSession& session) {
  // The checks run in order: the reset message first, then the not-reset message. When neither
  // prompt was shown, the download is taken to have stopped before writing anything.
  if (session.Prompter().Showed(kDownloadResetMessage)) {
    return "The reader was reset and keeps the configuration it had saved before; the port is closed.";
  }
  if (session.Prompter().Showed(kDownloadNotResetMessage)) {
    return "The reader holds part of the new configuration, not saved: switch it off and on (or send RS) to discard "
           "it. The port is closed.";
  }
  return "Nothing was written to the reader; the port is closed.";
}

}  // namespace

std::optional<UploadedConfiguration> UploadFromReader(LinkSession& session, std::ostream& err,
                                                      std::optional<MicrType> assumed_type, int& status) {
  CTesselApp& app = session.App();
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  ReaderConfiguration configuration = BeginConfigure(document);
  ConsoleTransferView view(configuration, err);
  // The hook captures the local view by reference, so it is removed again before the view goes out
  // of scope.
  session.Prompter().SetBeforeShow([&view] { view.ClearBarLine(); });
  if (assumed_type) {
    // The type the user would have selected in the dialog's type list.
    view.selected_type = *assumed_type;
    // With an assumed type, prompts get Ok as their default answer, so the transfer can continue
    // past its questions without input.
    session.Prompter().SetDefaultAnswer(PromptAnswer::Ok);
  }
  TransferOutcome outcome;
  bool interrupted = false;
  {
    const InterruptGuard guard(app.Link());
    outcome = UploadConfiguration(app, configuration, view);
    // An interrupt that arrives after the transfer reached Done is ignored, and the upload counts
    // as successful.
    interrupted = guard.Interrupted() && outcome != TransferOutcome::Done;
  }
  session.Prompter().SetBeforeShow({});
  // The status is taken from the outcome first and only replaced when the run was interrupted.
  status = ExitStatusOf(outcome);
  if (interrupted) {
    err << "ovitra-cli upload: interrupted. The reader was only read and is unchanged; the port is closed and no "
           "document was written.\n";
    status = kExitInterrupted;
    return std::nullopt;
  }
  if (outcome == TransferOutcome::NoConnection) session.ExplainPortTrouble(err);
  if (outcome != TransferOutcome::Done) return std::nullopt;
  // The view's choices go into the configuration before the document takes it over.
  view.Accept(configuration);
  AcceptConfigure(document, configuration);
  return UploadedConfiguration{document.configuration, app.presence};
}

int DownloadToReader(LinkSession& session, std::ostream& err, ConfigurationDocument& document,
                     bool only_format_tessel) {
  CTesselApp& app = session.App();
  ReaderConfiguration configuration = BeginConfigure(document);
  if (only_format_tessel) configuration.download_option = kDownloadOnlyFormatTessel;
  ConsoleTransferView view(configuration, err);
  session.Prompter().SetBeforeShow([&view] { view.ClearBarLine(); });
  // This copy is compared after the transfer to see whether the reader moved to new line
  // parameters.
  const CommunicationSettings before = app.settings;
  TransferOutcome outcome;
  bool interrupted = false;
  {
    const InterruptGuard guard(app.Link());
    outcome = DownloadConfiguration(app, configuration, view);
    interrupted = guard.Interrupted() && outcome != TransferOutcome::Done;
  }
  session.Prompter().SetBeforeShow({});
  if (interrupted) {
    err << "ovitra-cli download: interrupted. " << ReaderStateAfterInterruption(session) << '\n';
    return kExitInterrupted;
  }
  const int status = ExitStatusOf(outcome);
  if (outcome == TransferOutcome::NoConnection) session.ExplainPortTrouble(err);
  // When the settings are unchanged there is nothing to save, and the transfer's own status is
  // returned.
  if (app.settings == before) return status;
  // The reader restarted on new line parameters; the next connection must use them.
  if (IsFleetMember()) {
    // Readers configured together share one set of saved settings, which cannot follow each of them.
    err << "The reader now uses " << DescribeSerialLine(app, app.settings)
        << "; give these values as link options to reach it again.\n";
    return status;
  }
  if (!app.SaveSettings()) {
    err << "The reader now uses " << DescribeSerialLine(app, app.settings)
        << ", but the settings could not be saved; check that the settings folder ($XDG_CONFIG_HOME or "
           "~/.config) is writable and give these values as link options meanwhile.\n";
    // A failed save turns even a successful download into kExitFailed, because the next connection
    // would use the old settings.
    return kExitFailed;
  }
  // Only RS-232 links report the saved values; other interface types save them without a message.
  if (app.settings.interface_type == kInterfaceRs232) {
    err << "Line settings saved: " << DescribeSerialLine(app, app.settings) << '\n';
  }
  return status;
}

}  // namespace ovitra::cli
