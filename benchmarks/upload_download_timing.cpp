// Times a full configuration upload and download against a reader on a serial device
// (micr-sim --paced, see upload_download_timing.sh), in the default timing and in fast
// exchange. The default timing is divided by the sum of the waits the protocol fixes for
// that run: everything above 1.0 is time the program adds. Fast exchange is divided by the
// time the bytes exchanged take on the line (10 bits a byte at the line's baud rate):
// everything above 1.0 is time spent waiting for the reader or in the program.
#include <chrono>
#include <iomanip>
#include <iostream>
#include <string>

#include "ovitra/ports/clock.h"
#include "ovitra/ports/prompter.h"
#include "ovitra/link/tessel_app.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/reader_link.h"
#include "ovitra/ports/serial_port_opener.h"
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

// Counts the bytes on the line, both ways.
class ByteCounter final : public ovitra::TrafficObserver {
 public:
  void OnTraffic(ovitra::TrafficDirection, std::string_view bytes, std::chrono::milliseconds) override {
    bytes_ += bytes.size();
  }
  std::size_t Take() { return std::exchange(bytes_, 0); }

 private:
  std::size_t bytes_ = 0;
};

class PrintingPrompter final : public ovitra::Prompter {
 public:
  ovitra::PromptAnswer Show(std::string_view text, ovitra::PromptButtons) override {
    std::cerr << "message: " << text << '\n';
    return ovitra::PromptAnswer::Cancel;
  }
};

struct Measure {
  CountingClock& clock;
  ByteCounter& bytes;
  std::uint32_t baud;
};

template <class Run>
bool Time(const std::string& what, bool fast, Measure& measure, Run&& run) {
  measure.clock.TakeSlept();
  measure.bytes.Take();
  const auto start = std::chrono::steady_clock::now();
  const bool done = run();
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const std::chrono::duration<double> waits = measure.clock.TakeSlept();
  const std::size_t bytes = measure.bytes.Take();
  const double wire = static_cast<double>(bytes) * 10.0 / measure.baud;
  std::cout << std::fixed << std::setprecision(3) << what << ": wall " << wall.count() << " s, ";
  if (fast) {
    std::cout << "wire time " << wire << " s (" << bytes << " bytes), ratio " << wall.count() / wire;
  } else {
    std::cout << "fixed waits " << waits.count() << " s, ratio " << wall.count() / waits.count();
  }
  std::cout << (done ? "" : "  (FAILED)") << '\n';
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: upload_download_timing DEVICE\n"
                 "DEVICE is the serial device of a type 6 reader at 9600 baud, 8 data bits, no parity,\n"
                 "1 stop bit, such as the path micr-sim --type 6 --paced prints.\n";
    return 2;
  }
  platform::MemorySettingsStore store;
  store.WriteString("ports", "COM1", argv[1]);
  CountingClock clock;
  ByteCounter bytes;
  PrintingPrompter prompter;
  ovitra::SystemSerialPortOpener opener;
  ovitra::CTesselApp app(store, ovitra::AppServices{clock, prompter, opener});
  app.LoadSettings();
  app.settings.serial_port = 1;
  app.Link().SetObserver(&bytes);
  Measure measure{clock, bytes, *ovitra::BaudRateForIndex(app.settings.baud_index)};

  std::cout << "Type 6 at " << measure.baud << " baud. Goals: default ratio to the fixed waits <= 1.05;\n"
            << "fast ratio to the wire time: upload <= 1.3, download <= 2.0.\n";
  for (const bool fast : {false, true}) {
    app.settings.fast_exchange = fast ? 1 : 0;
    const std::string mode = fast ? "fast   " : "default";
    ovitra::ReaderConfiguration configuration;
    ovitra::HeldConfigureView view(configuration);
    const bool uploaded = Time("upload   " + mode, fast, measure, [&] {
      return ovitra::UploadConfiguration(app, configuration, view) == ovitra::TransferOutcome::Done;
    });
    if (!uploaded) return 1;
    view.Accept(configuration);
    const bool downloaded = Time("download " + mode, fast, measure, [&] {
      return ovitra::DownloadConfiguration(app, configuration, view) == ovitra::TransferOutcome::Done;
    });
    if (!downloaded) return 1;
  }
  return 0;
}
