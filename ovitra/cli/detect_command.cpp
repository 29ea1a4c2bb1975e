// ovitra-cli detect: searches the serial ports for a reader and its line settings.
#include <atomic>
#include <ostream>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/interruption.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/link/auto_detect.h"
#include "platform/serial_ports.h"

namespace ovitra::cli {
namespace {

int RunDetect(CommandContext& context);

// This must stay above kRegistered, because the registered Command keeps only a string_view into
// it.
const std::string kUsage = std::string(
                               "Usage: ovitra-cli detect [--json] [link options]\n"
                               "\n"
                               "Searches serial ports for a reader: every baud rate from 115200 down, 8 and 7\n"
                               "data bits, each parity and stop bits, sending an SWB read at each. Without\n"
                               "--port every listed port is searched, beginning with the saved one; --port may\n"
                               "be given several times to search just those ports in that order. A port that\n"
                               "echoes what it is sent is given up after one try. Ctrl+C (or SIGTERM) stops the\n"
                               "search after the trial in flight and closes the port; a second one stops at once.\n"
                               "With --save the settings found are kept.\n"
                               "\n"
                               "  --json  print one JSON object (the keys are in the README); the search's\n"
                               "          status lines then go to standard error\n"
                               "\n") +
                           std::string(kLinkOptionsHelp) +
                           "\nExit status: 0 a reader was found, 1 the settings could not be saved, 2 usage error,\n"
                           "3 no reader was found, 130 the search was stopped.\n";

const bool kRegistered =
    RegisterCommand({"detect", "search the serial ports for a reader and its line settings", kUsage, &RunDetect});

const Command& Self() {
  return *FindCommand("detect");
}

// Prints each status line once; the Stop button is Ctrl+C.
class ConsoleDetectView final : public DetectView {
 public:
  ConsoleDetectView(std::ostream& out, const InterruptGuard& guard) : out_(out), guard_(guard) {}
  // endl flushes each status line, so the search shows its progress while it runs.
  void SetStatus(std::string_view text) override { out_ << text << std::endl; }
  // Progress and port highlighting have no terminal form and are dropped.
  void SetProgress(int) override {}
  void ShowPort(int) override {}
  // Cancelling comes only from the interrupt guard that this view refers to.
  bool CancelRequested() override { return guard_.Interrupted(); }

 private:
  std::ostream& out_;
  const InterruptGuard& guard_;
};

int RunDetect(CommandContext& context) {
  std::string error;
  const auto accepted = WithLinkOptions({{"json", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (!parsed->Positionals().empty()) return UsageError(context, Self(), "detect takes no arguments, only options");
  LinkSession session(context.err);
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  CTesselApp& app = session.App();

  // ports is the search order, and first is the index in it where the search begins.
  std::vector<int> ports;
  std::size_t first = 0;
  // Each --port name is resolved before anything is opened. A name that cannot be resolved is a
  // usage error, and first stays 0, so the ports are searched in the order given.
  if (parsed->Has("port")) {
    for (const std::string& name : parsed->Values("port")) {
      std::string problem;
      const auto number = session.ResolvePort(name, problem);
      if (!number) return UsageError(context, Self(), problem);
      ports.push_back(*number);
    }
  } else {
    std::vector<std::string> paths;
    // The platform's port paths are mapped to port numbers by EnumerateSerialPorts.
    for (const auto& port : platform::ListSerialPorts()) paths.push_back(port.path);
    const SerialPortList list = EnumerateSerialPorts(app, paths);
    ports = list.InListOrder();
    // The saved port, if listed, becomes the starting index. If it is listed twice, the last match
    // wins; if it is absent, the search starts at 0.
    for (std::size_t i = 0; i < ports.size(); ++i) {
      if (ports[i] == app.settings.serial_port) first = i;
    }
    // An empty list is only reported here; AutoDetect then has no port to try.
    if (ports.empty()) context.err << "No serial port can be opened; name one with --port.\n";
  }

  const bool as_json = parsed->Has("json");
  DetectResult result;
  {
    // The block limits the guard, and the view that holds a reference to it, to the search itself.
    // The guard is destroyed before any result is reported.
    const InterruptGuard guard(app.Link());
    // With --json the status lines go to err, so out carries only the JSON object.
    ConsoleDetectView view(as_json ? context.err : context.out, guard);
    result = AutoDetect(app, ports, first, view);
  }
  if (result.cancelled) context.err << "ovitra-cli detect: interrupted. The port is closed; no settings were changed.\n";

  if (!result.found) {
    if (as_json) {
      json::Value report = JsonReport("detect");
      report["found"] = false;
      report["cancelled"] = result.cancelled;
      // When no reader was found, link is written as an empty JSON value.
      report["link"] = json::Value();
      PrintJson(context.out, report);
    }
    // A stopped search exits with kExitInterrupted; otherwise no reader gives 3.
    return result.cancelled ? kExitInterrupted : kExitNoConnection;
  }
  // A reader found here is on RS-232, so the interface is switched together with the line
  // settings. They change only in app.settings, from which SaveIfAsked may store them.
  app.settings.interface_type = kInterfaceRs232;
  // The settings hold the port number in one byte.
  app.settings.serial_port = static_cast<std::uint8_t>(result.port_number);
  app.settings.baud_index = result.baud_index;
  app.settings.parity_index = result.parity_index;
  app.settings.data_bits = result.data_bits;
  app.settings.stop_bits_index = result.stop_bits_index;
  if (as_json) {
    json::Value report = JsonReport("detect");
    report["found"] = true;
    report["cancelled"] = false;
    report["link"] = LinkJson(app, app.settings);
    PrintJson(context.out, report);
  } else {
    context.out << DescribeSerialLine(app, app.settings) << '\n';
  }
  if (!session.SaveIfAsked(*parsed, context.err)) return kExitFailed;
  return kExitOk;
}

}  // namespace
}  // namespace ovitra::cli
