// Times a full configuration upload and download against a reader on a serial device
// (micr-sim, see upload_download_timing.sh) and divides each wall time by the sum of the
// waits the protocol fixes for that run: everything above 1.0 is time the program adds.
#include <chrono>
#include <iomanip>
#include <iostream>
#include <string>

#include "ovitra/app/clock.h"
#include "ovitra/app/prompter.h"
#include "ovitra/app/tessel_app.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/config/download.h"
#include "ovitra/config/upload.h"
#include "ovitra/link/serial_port_opener.h"
#include "platform/settings_store.h"

namespace {

// The system clock, adding up every wait it is asked for.
class CountingClock final : public ovitra::Clock {
 public:
  Milliseconds Now() const override { return system_.Now(); }
  void Sleep(Milliseconds duration) override {
    slept_ += duration;
    system_.Sleep(duration);
  }
  Milliseconds TakeSlept() { return std::exchange(slept_, Milliseconds{0}); }

 private:
  ovitra::SystemClock system_;
  Milliseconds slept_{0};
};

class PrintingPrompter final : public ovitra::Prompter {
 public:
  ovitra::PromptAnswer Show(std::string_view text, ovitra::PromptButtons) override {
    std::cerr << "message: " << text << '\n';
    ++shown;
    return ovitra::PromptAnswer::Cancel;
  }
  int shown = 0;
};

template <class Run>
bool Time(const char* what, CountingClock& clock, Run&& run) {
  clock.TakeSlept();
  const auto start = std::chrono::steady_clock::now();
  const bool done = run();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const std::chrono::duration<double> waits = clock.TakeSlept();
  std::cout << std::fixed << std::setprecision(3) << what << ": wall " << wall.count() << " s, fixed waits "
            << waits.count() << " s, ratio " << wall.count() / waits.count() << (done ? "" : "  (FAILED)") << '\n';
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: upload_download_timing DEVICE\n"
                 "DEVICE is the serial device of a type 6 reader at 9600 baud, 8 data bits, no parity,\n"
                 "1 stop bit, such as the path micr-sim --type 6 prints.\n";
    return 2;
  }
  platform::MemorySettingsStore store;
  store.WriteString("ports", "COM1", argv[1]);
  CountingClock clock;
  PrintingPrompter prompter;
  ovitra::SystemSerialPortOpener opener;
  ovitra::CTesselApp app(store, ovitra::AppServices{clock, prompter, opener});
  app.LoadSettings();
  app.settings.serial_port = 1;

  ovitra::ReaderConfiguration configuration;
  ovitra::HeldConfigureView view(configuration);
  const bool uploaded = Time("upload (type 6)  ", clock, [&] {
    return ovitra::UploadConfiguration(app, configuration, view) == ovitra::TransferOutcome::Done;
  });
  if (!uploaded) return 1;
  view.Accept(configuration);
  const bool downloaded = Time("download (type 6)", clock, [&] {
    return ovitra::DownloadConfiguration(app, configuration, view) == ovitra::TransferOutcome::Done;
  });
  return downloaded ? 0 : 1;
}
