/*
 * Builds the transfer fixture: a simulated reader of one type, the application pointed at the
 * interface that type uses, and a fake USB transport that turns hex command text into bytes for
 * the same reader model.
 */
#include "tests/transfer/transfer_fixture.h"

namespace ovitra::testing {

// Every command is recorded even when detached, and a detached device answers with an empty
// string. Each pair of hex digits becomes one byte; a trailing odd digit is dropped.
std::string FakeUsb::Send(std::string_view hex_command) {
  sent.emplace_back(hex_command);
  if (!attached) return {};
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex_command.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(std::string(hex_command.substr(i, 2)), nullptr, 16));
  }
  return model_.Receive(bytes);
}

micrsim::ReaderOptions ReaderOf(MicrType type) {
  micrsim::ReaderOptions options;
  options.type = type;
  return options;
}

// UsbKbWedge is checked after IsWedge, so it ends on USB KB even where IsWedge also holds for it.
TransferFixture::TransferFixture(micrsim::ReaderOptions options) : LinkFixture(std::move(options)), usb(model) {
  app.services.usb = &usb;
  const MicrType type = model.Options().type;
  if (IsWedge(type)) app.settings.interface_type = kInterfaceWedge;
  if (type == MicrType::UsbKbWedge) app.settings.interface_type = kInterfaceUsbKb;
}

// Clamping `from` to the list size makes a start past the end yield an empty list.
std::vector<std::string> CommandsFrom(const micrsim::ReaderModel& model, std::size_t from) {
  const auto& all = model.Commands();
  return {all.begin() + static_cast<long>(std::min(from, all.size())), all.end()};
}

}  // namespace ovitra::testing
