// Uploads the configuration of a hostile type 6 reader on the virtual clock: the reader's
// answers are replaced, cut or extended as the input says. An upload that ends well must
// show, saved as a document and loaded again, the same report and presence flags.
//
// Input: lines "COMMAND MODE PAYLOAD" (MODE r: answer PAYLOAD instead; c: cut the reader's
// answer to the decimal length PAYLOAD; x: add PAYLOAD to the reader's answer). Payloads
// are raw bytes up to the line feed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/document/mic_format.h"
#include "ovitra/document/report_lines.h"
#include "platform/settings_store.h"
#include "tests/support/virtual_clock.h"
#include "tools/micr-sim/reader_model.h"
#include "tools/micr-sim/simulated_serial_line.h"

namespace {

using namespace ovitra;

// The one simulated line, handed out for every open and kept across closes.
class LineOpener final : public SerialPortOpener {
 public:
  explicit LineOpener(platform::SerialLine& line) : line_(line) {}
  platform::OpenResult Open(const std::string& path) override {
    if (path != line_.Path()) return {nullptr, platform::OpenError::kNotFound, "No such file or directory"};
    return {std::make_unique<Forwarding>(line_), platform::OpenError::kNone, {}};
  }

 private:
  struct Forwarding final : platform::SerialLine {
    explicit Forwarding(platform::SerialLine& target) : target(target) {}
    platform::ConfigureResult Configure(const platform::LineSettings& s) override { return target.Configure(s); }
    platform::IoResult Read(std::span<std::uint8_t> b, std::chrono::milliseconds t) override { return target.Read(b, t); }
    platform::IoResult Write(std::span<const std::uint8_t> b, std::chrono::milliseconds t) override {
      return target.Write(b, t);
    }
    bool PurgeInput() override { return target.PurgeInput(); }
    bool PurgeOutput() override { return target.PurgeOutput(); }
    bool Query(platform::LineStatus& s) override { return target.Query(s); }
    void Cancel() override { target.Cancel(); }
    void ResetCancel() override { target.ResetCancel(); }
    const std::string& Path() const override { return target.Path(); }
    platform::SerialLine& target;
  };
  platform::SerialLine& line_;
};

// Says No and Cancel to every question, as a user who wants nothing changed would.
class Refusing final : public Prompter {
 public:
  PromptAnswer Show(std::string_view, PromptButtons buttons) override {
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok
           : buttons == PromptButtons::YesNo ? PromptAnswer::No
                                             : PromptAnswer::Cancel;
  }
};

std::string FramedCommand(std::string_view command) { return "\r\x1d" + std::string(command) + "\r"; }

micrsim::ReaderOptions HostileReader(std::string_view input) {
  micrsim::ReaderOptions options;
  options.type = MicrType::PictavoRs232;
  micrsim::ReaderModel honest(options);  // what the reader itself answers
  while (!input.empty()) {
    const auto end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const auto space = line.find(' ');
    if (space == std::string_view::npos || space + 1 >= line.size() || space > 8) continue;
    const std::string command(line.substr(0, space));
    const char mode = line[space + 1];
    const std::string_view payload = line.substr(std::min(line.size(), space + 3));
    std::string answer;
    if (mode == 'r') {
      answer = payload;
    } else if (mode == 'c' || mode == 'x') {
      answer = honest.Receive(FramedCommand(command));
      if (mode == 'x') answer += payload;
      if (mode == 'c') {
        std::size_t length = 0;
        for (const char c : payload.substr(0, 4)) length = length * 10 + static_cast<std::size_t>(c >= '0' && c <= '9' ? c - '0' : 0);
        answer.resize(std::min(answer.size(), length));
      }
    } else {
      continue;
    }
    options.scripted_answers.push_back({command, answer, 1});
  }
  return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const micrsim::ReaderOptions options = HostileReader({reinterpret_cast<const char*>(data), size});
  platform::MemorySettingsStore store;
  testing::VirtualClock clock;
  Refusing prompter;
  micrsim::ReaderModel model(options);
  micrsim::SimulatedSerialLine line(model, clock);
  LineOpener opener(line);
  store.WriteString("ports", "COM1", line.Path());
  CTesselApp app(store, AppServices{clock, prompter, opener});
  app.LoadSettings();
  app.settings.serial_port = 1;

  ReaderConfiguration configuration;
  HeldConfigureView view(configuration);
  view.SelectMicrType(MicrType::PictavoRs232);
  if (UploadConfiguration(app, configuration, view) != TransferOutcome::Done) return 0;

  const auto uploaded = ConfigurationReportLines(configuration, app.presence);
  ReaderConfiguration reloaded;
  SettingPresence presence;
  if (ReadMic(WriteMic(configuration), reloaded, presence).status != MicReadStatus::Loaded) __builtin_trap();
  if (ConfigurationReportLines(reloaded, presence) != uploaded) __builtin_trap();
  if (IsImage(configuration.micr_type) && !(presence == app.presence)) __builtin_trap();
  return 0;
}
