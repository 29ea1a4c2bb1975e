#pragma once

#include <string>
#include <vector>

#include "ovitra/config/configure_view.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/link/usb_transport.h"
#include "tests/support/link_fixture.h"

namespace ovitra::testing {

// A Configure dialog without a window that records what the upload and download show.
class RecordingView final : public HeldConfigureView {
 public:
  using HeldConfigureView::HeldConfigureView;
  void ShowStatus(std::string_view text) override { statuses.emplace_back(text); }
  void ShowDetail(std::string_view text) override { details.emplace_back(text); }
  void ShowProgress(bool visible) override { progress_visible.push_back(visible); }
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void RebuildForType(MicrType type) override { rebuilt.push_back(type); }

  std::vector<std::string> statuses;
  std::vector<std::string> details;
  std::vector<bool> progress_visible;
  std::vector<int> positions;
  std::vector<MicrType> rebuilt;
};

// The USB KB seam with a reader model behind it: hex commands in, decoded replies out.
class FakeUsb final : public UsbTransport {
 public:
  explicit FakeUsb(micrsim::ReaderModel& model) : model_(model) {}
  bool EnsureConnected() override { return attached; }
  std::string Send(std::string_view hex_command) override;

  bool attached = true;
  std::vector<std::string> sent;

 private:
  micrsim::ReaderModel& model_;
};

// A reader of one type on the interface its type is attached by (RS232, the wedge, or
// USB KB through FakeUsb), and the Configure dialog's working configuration.
struct TransferFixture : LinkFixture {
  explicit TransferFixture(micrsim::ReaderOptions options);

  FakeUsb usb;
  ReaderConfiguration configuration;
};

// A reader of the type with every register and setting.
micrsim::ReaderOptions ReaderOf(MicrType type);

// The command lines the reader took, from the first at or after `from`.
std::vector<std::string> CommandsFrom(const micrsim::ReaderModel& model, std::size_t from = 0);

}  // namespace ovitra::testing
