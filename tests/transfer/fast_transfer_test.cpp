// Upload and download in fast exchange on the virtual clock, against the default timing:
// the same commands in the same order (a reset is followed by version probes), the same
// configuration, in a fraction of the time; and an interruption ends safely.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/link/reader_link.h"
#include "tests/transfer/transfer_fixture.h"

namespace ovitra::testing {
namespace {

using std::chrono::milliseconds;

struct TransferRun {
  std::vector<std::string> commands;
  long took_ms = 0;
  ReaderConfiguration uploaded;
  TransferOutcome upload = TransferOutcome::Failed;
  TransferOutcome download = TransferOutcome::Failed;
  std::vector<std::string> messages;
  std::string trace;  // of the download
};

// Uploads a reader of the type whose answers take 1 ms a byte, changes the format code and
// tessel, downloads that back and uploads again.
TransferRun UploadDownloadUpload(MicrType type, bool fast) {
  TransferFixture f(ReaderOf(type));
  f.app.settings.fast_exchange = fast ? 1 : 0;
  f.app.debug_mode = true;
  f.line.Pace(milliseconds(1));
  TransferRun run;
  {
    RecordingView view(f.configuration);
    run.upload = UploadConfiguration(f.app, f.configuration, view);
    view.Accept(f.configuration);  // the switch texts live in the dialog's controls until then
  }
  ReaderConfiguration changed = f.configuration;
  changed.FC = "7700";
  if (HasHwAndTessel(type)) changed.tessel = "007007007";
  {
    RecordingView view(changed);
    run.download = DownloadConfiguration(f.app, changed, view);
    run.trace = f.app.debug_trace;
  }
  {
    RecordingView view(run.uploaded);
    UploadConfiguration(f.app, run.uploaded, view);
    view.Accept(run.uploaded);
  }
  run.commands = f.model.Commands();
  run.took_ms = f.clock.Now().count();
  run.messages = f.prompter.Texts();
  return run;
}

TEST(FastTransfer, TypesOneFourAndSixMoveTheSameCommandsAndConfigurationInLessTime) {
  for (const MicrType type : {MicrType::Rs232Fullset, MicrType::WedgeFullset, MicrType::PictavoRs232}) {
    SCOPED_TRACE(static_cast<int>(type));
    const TransferRun standard = UploadDownloadUpload(type, false);
    const TransferRun fast = UploadDownloadUpload(type, true);
    EXPECT_EQ(standard.upload, TransferOutcome::Done);
    EXPECT_EQ(standard.download, TransferOutcome::Done);
    EXPECT_TRUE(standard.messages.empty()) << standard.messages.front() << standard.trace;
    EXPECT_EQ(fast.upload, TransferOutcome::Done);
    EXPECT_EQ(fast.download, TransferOutcome::Done);
    EXPECT_TRUE(fast.messages.empty()) << fast.messages.front();

    // A serial reader's restart is followed by the version probe instead of the pause.
    std::vector<std::string> expected = standard.commands;
    if (!IsWedge(type)) {
      const auto reset = std::find(expected.begin(), expected.end(), "RS");
      ASSERT_NE(reset, expected.end());
      expected.insert(reset + 1, "VR");
    }
    EXPECT_EQ(fast.commands, expected);
    EXPECT_EQ(fast.uploaded.FC, "7700");
    EXPECT_EQ(fast.uploaded.tessel, standard.uploaded.tessel);
    EXPECT_EQ(fast.uploaded.SWA, standard.uploaded.SWA);
    EXPECT_LT(fast.took_ms * 5, standard.took_ms) << fast.took_ms << " ms against " << standard.took_ms << " ms";
  }
}

// Cancels the run once the reader has taken `after` commands.
struct CancelAfter {
  CancelAfter(TransferFixture& f, std::size_t after) {
    f.app.Link().SetCancelToken(&token);
    f.clock.OnSleep([&f, this, after](milliseconds) {
      if (f.model.Commands().size() >= after) token.Request();
    });
  }
  CancelToken token;
};

TEST(InterruptedTransfer, ADownloadStoppedAfterItsFirstWriteIsResetAndSaysSo) {
  for (const std::size_t after : {std::size_t{4}, std::size_t{10}, std::size_t{30}}) {
    SCOPED_TRACE(after);
    TransferFixture f(ReaderOf(MicrType::PictavoRs232));
    f.configuration.micr_type = MicrType::PictavoRs232;
    ApplyTypeDefaults(f.configuration, f.configuration.micr_type, f.app.presence);
    f.configuration.FC = "7700";
    CancelAfter cancel(f, after);
    RecordingView view(f.configuration);
    EXPECT_EQ(DownloadConfiguration(f.app, f.configuration, view), TransferOutcome::Failed);
    const std::vector<std::string>& commands = f.model.Commands();
    ASSERT_GE(commands.size(), after + 1);
    // The command in flight when the stop came was finished, then only the reset followed.
    EXPECT_EQ(commands.back(), "RS");
    EXPECT_LE(commands.size(), after + 3) << "a verified write finishes its read-back";
    EXPECT_EQ(f.model.Saves(), 0);
    EXPECT_EQ(f.prompter.Texts().back(), kDownloadResetMessage);
    EXPECT_FALSE(f.app.PortOpen());
  }
}

TEST(InterruptedTransfer, AnUploadStoppedMidwayStoresNothingAndClosesThePort) {
  TransferFixture f(ReaderOf(MicrType::PictavoRs232));
  CancelAfter cancel(f, 12);
  RecordingView view(f.configuration);
  const ReaderConfiguration before = f.configuration;
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Failed);
  EXPECT_EQ(f.model.Commands().size(), 12u);
  EXPECT_EQ(f.configuration.SWA, before.SWA);
  EXPECT_EQ(f.configuration.last_source, before.last_source);
  EXPECT_FALSE(f.app.PortOpen());
}

}  // namespace
}  // namespace ovitra::testing
