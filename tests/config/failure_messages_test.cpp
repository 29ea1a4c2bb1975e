// What a user is told when a reader cannot be reached, refuses a value or is stopped: the
// fixed message as it is, the cause the program found behind it, and the icon of its box.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <functional>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/ports/message_severity.h"
#include "ovitra/app/ui/qt_prompter.h"
#include "ovitra/config/configure_rules.h"
#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/link/cancel_token.h"
#include "ovitra/link/reader_link.h"
#include "tests/transfer/transfer_fixture.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using testing::RecordingView;
using testing::TransferFixture;

enum class Transfer { kUpload, kDownload };

// One failing transfer and the message it must produce.
struct FailureCase {
  const char* name;
  micrsim::ReaderOptions reader;
  Transfer transfer;
  int open_limit;            // opens that succeed before the port refuses (-1: all)
  platform::OpenError then;  // how it refuses after that
  std::size_t cancel_after;  // Cancel once the reader took this many commands (0: never)
  std::string message;       // the fixed text, as it is
  std::string cause_begins;  // the sentence that follows it
  QMessageBox::Icon icon;
};

// The type's reader options, changed by an optional callback, so each case states only what
// differs.
micrsim::ReaderOptions Reader(MicrType type, const std::function<void(micrsim::ReaderOptions&)>& change = {}) {
  micrsim::ReaderOptions options = testing::ReaderOf(type);
  if (change) change(options);
  return options;
}

TEST(FailureMessages, SayTheFixedTextThenTheCauseWithTheIconOfTheirSeverity) {
  testing::TestApplication();
  // With open_limit 0 the first open is refused with access denied. With 1, one open succeeds and
  // later ones report the port not found. With -1 every open succeeds, so the failure comes from
  // the reader's answers, a refused write or Cancel.
  const FailureCase cases[] = {
      {"the port vanished during a download",
       Reader(MicrType::Rs232Fullset, [](auto& o) { o.scripted_answers = {{"SWC", "", 1}}; }), Transfer::kDownload, 1,
       platform::OpenError::kNotFound, 0, "Bad switch value read",
       "The port /dev/sim0 is gone: the reader or its USB adapter was unplugged", QMessageBox::Critical},
      {"permission denied on the port", Reader(MicrType::Rs232Fullset), Transfer::kUpload, 0,
       platform::OpenError::kAccessDenied, 0, std::string(kCannotCommunicateMessage),
       "This account may not use /dev/sim0. Add it to the group \"dialout\" (sudo usermod -aG dialout $USER), log "
       "out and in again",
       QMessageBox::Warning},
      {"a silent reader", Reader(MicrType::Rs232Fullset, [](auto& o) { o.silent = true; }), Transfer::kUpload, -1,
       platform::OpenError::kNone, 0, std::string(kCannotCommunicateMessage),
       "The reader on /dev/sim0 did not answer as expected. Check that it is switched on", QMessageBox::Warning},
      {"a silent reader during an upload",
       Reader(MicrType::Rs232Fullset, [](auto& o) { o.scripted_answers = {{"SWC", "", 1}}; }), Transfer::kUpload, -1,
       platform::OpenError::kNone, 0, "Upload failed while uploading SWC!",
       "The reader on /dev/sim0 did not answer as expected.", QMessageBox::Critical},
      {"a refused value", Reader(MicrType::PictavoRs232, [](auto& o) { o.refused_writes = {"PR34"}; }),
       Transfer::kDownload, -1, platform::OpenError::kNone, 0,
       "Download failed while downloading MICR Threshold!\rCheck data type, range, or string length.",
       "The reader refused the value sent for MICR Threshold: this reader does not take it.", QMessageBox::Critical},
      {"a download stopped by Cancel", Reader(MicrType::Rs232Fullset), Transfer::kDownload, -1,
       platform::OpenError::kNone, 5, "Download failed while downloading HW!", std::string(kInterruptedMessage),
       QMessageBox::Critical},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture per case, so port limits, scripted answers and cancel state do not carry
    // over.
    TransferFixture f(c.reader);
    f.configuration.micr_type = c.reader.type;
    // Type defaults give the transfer its registers and presence flags.
    ApplyTypeDefaults(f.configuration, c.reader.type, f.app.presence);
    f.opener.open_limit = c.open_limit;
    f.opener.past_limit = c.then;
    CancelToken cancel;
    // The token is attached only when a case cancels; the clock's sleep hook requests cancellation
    // once the simulated reader has received cancel_after commands, 5 for the stopped download.
    if (c.cancel_after != 0) {
      f.app.Link().SetCancelToken(&cancel);
      f.clock.OnSleep([&](auto) {
        if (f.model.Commands().size() >= c.cancel_after) cancel.Request();
      });
    }
    RecordingView view(f.configuration);
    const TransferOutcome outcome = c.transfer == Transfer::kDownload
                                        ? DownloadConfiguration(f.app, f.configuration, view)
                                        : UploadConfiguration(f.app, f.configuration, view);
    // No case may end Done. Each must have shown a message, and only the first is checked.
    EXPECT_NE(outcome, TransferOutcome::Done);
    ASSERT_FALSE(f.prompter.Messages().empty());
    const auto& shown = f.prompter.Messages().front();
    EXPECT_EQ(shown.text, c.message);
    // Only the start of the cause is compared; substr of a shorter cause returns it whole, so the
    // comparison fails rather than throws.
    EXPECT_EQ(shown.cause.substr(0, c.cause_begins.size()), c.cause_begins) << shown.cause;
    // The icon comes from the message text together with the severity recorded with it and the
    // box's buttons.
    EXPECT_EQ(ui::MessageIcon(SeverityOf(shown.text, shown.severity), shown.buttons), c.icon) << shown.text;
  }
}

// The second box of a download that failed part-way, and the other severities.
TEST(FailureMessages, IconsFollowTheSeverity) {
  testing::TestApplication();
  struct Row {
    std::string text;
    PromptButtons buttons;
    QMessageBox::Icon icon;
  };
  // Here the severity comes from the text alone. For example, the not-reset notice is critical
  // while the reset notice is informational, and a Yes/No box gets the question icon.
  const Row rows[] = {
      {std::string(kDownloadNotResetMessage), PromptButtons::Ok, QMessageBox::Critical},
      {std::string(kDownloadResetMessage), PromptButtons::Ok, QMessageBox::Information},
      {"Communication activation 'RS' failed!", PromptButtons::Ok, QMessageBox::Critical},
      {std::string(kInterruptedMessage), PromptButtons::Ok, QMessageBox::Warning},
      {"Keyboard port not open", PromptButtons::Ok, QMessageBox::Warning},
      {"Upload aborted.", PromptButtons::Ok, QMessageBox::Information},
      {"Warning!  Ovitra could not determine the MICR type.", PromptButtons::OkCancel, QMessageBox::Warning},
      {"Configuration will be cleared and changed to defaults!  Continue?", PromptButtons::YesNo,
       QMessageBox::Question},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ui::MessageIcon(SeverityOf(row.text), row.buttons), row.icon) << row.text;
  }
}

// The box itself: the icon of the severity, the text as it is and the cause under it.
TEST(FailureMessages, TheBoxShowsTheCauseUnderTheTextWithItsIcon) {
  testing::TestApplication();
  // A real Qt prompter run modally; the watcher reads the box and accepts it so that ShowWithCause
  // returns.
  ui::QtPrompter prompter;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QString cause;
  testing::WithModal(
      [&] {
        prompter.ShowWithCause("Bad switch value read", "The port /dev/ttyUSB0 is gone.", MessageSeverity::kCritical,
                               PromptButtons::Ok);
      },
      [&](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        text = box->text();
        // The cause is the box's informative text, shown under the main text.
        cause = box->informativeText();
        box->accept();
      });
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(text, QStringLiteral("Bad switch value read"));
  EXPECT_EQ(cause, QStringLiteral("The port /dev/ttyUSB0 is gone."));
}

}  // namespace
}  // namespace ovitra
