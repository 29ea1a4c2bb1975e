// ovitra-cli ports: the serial ports with their COM numbers.
#include <ostream>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/link/auto_detect.h"
#include "platform/serial_ports.h"

namespace ovitra::cli {
namespace {

int RunPorts(CommandContext& context);

constexpr std::string_view kUsage =
    "Usage: ovitra-cli ports [--json]\n"
    "\n"
    "Lists the serial ports this computer has, each with its COM number, device path,\n"
    "description and whether it can be opened now. A device gets its COM number the\n"
    "first time it is seen and keeps it. Pseudo-terminals are not listed; name them by\n"
    "their device path (--port /dev/pts/N) where a port is asked for.\n"
    "\n"
    "  --json  one JSON object instead (the keys are in the README)\n"
    "\n"
    "Exit status: 0 success, 2 usage error.\n";

// RegisterCommand runs when this variable is initialised; nothing here reads the value itself.
const bool kRegistered = RegisterCommand({"ports", "list the serial ports and their COM numbers", kUsage, &RunPorts});

// Looks the command up again by name and dereferences the result without a check, so it relies on
// the "ports" registration above having succeeded.
const Command& Self() {
  return *FindCommand("ports");
}

int RunPorts(CommandContext& context) {
  std::string error;
  const auto parsed = ParseArguments(context.args, {{"json", '\0', false}}, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (!parsed->Positionals().empty()) return UsageError(context, Self(), "ports takes no arguments");
  LinkSession session(context.err);
  CTesselApp& app = session.App();
  app.settings.serial_port = 0;
  // Returns each port's path and description, but not its COM number.
  const auto listed = platform::ListSerialPorts();
  std::vector<std::string> paths;
  for (const auto& port : listed) paths.push_back(port.path);
  // Gives the application the port paths, then reports availability indexed directly by COM
  // number. The lookups below therefore use the number itself as the index.
  const SerialPortList available = EnumerateSerialPorts(app, paths);
  if (parsed->Has("json")) {
    json::Value report = JsonReport("ports");
    json::Value ports = json::Value::MakeArray();
    for (const auto& port : listed) {
      // A result of 0 means the path has no COM number. Such a port shows as null in JSON and "-"
      // in text, and is never reported available. The number != 0 test also keeps index 0 from
      // being used.
      const int number = app.port_numbers.NumberFor(port.path);
      json::Value item = json::Value::MakeObject();
      item["port"] = number != 0 ? json::Value(platform::ComName(number)) : json::Value();
      item["path"] = port.path;
      item["available"] = number != 0 && available.available[static_cast<std::size_t>(number)];
      item["description"] = port.description;
      ports.Push(std::move(item));
    }
    report["ports"] = std::move(ports);
    PrintJson(context.out, report);
    return kExitOk;
  }
  // This message exists only in text mode; with --json an empty list prints as an empty "ports"
  // array.
  if (listed.empty()) {
    context.out << "No serial ports found. Attach a serial adapter, or name a device path with --port.\n";
    return kExitOk;
  }
  for (const auto& port : listed) {
    const int number = app.port_numbers.NumberFor(port.path);
    const bool usable = number != 0 && available.available[static_cast<std::size_t>(number)];
    context.out << (number != 0 ? platform::ComName(number) : std::string("-")) << '\t' << port.path << '\t'
                << (usable ? "available" : "in use or not openable");
    if (!port.description.empty()) context.out << '\t' << port.description;
    context.out << '\n';
  }
  return kExitOk;
}

}  // namespace
}  // namespace ovitra::cli
