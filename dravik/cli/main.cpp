// dravik-cli: the SDK's own demo. It reaches the library only through dravik.h, as any
// application does: lists readers, opens one, sends commands, watches what readers report.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dravik/cli/cli_support.h"
#include "dravik/cli/transaction.h"
#include "dravik/include/dravik.h"
#include "project_version.h"

namespace {

using namespace dravik_cli;

// Printed on --help and after every usage error.
constexpr const char* kUsage =
    "usage: dravik-cli list\n"
    "       dravik-cli open TEXT\n"
    "       dravik-cli send [--ex] [--device TEXT] COMMAND\n"
    "       dravik-cli watch [TEXT]\n"
    "       dravik-cli transaction --amount AMOUNT [--device TEXT] [--cashback AMOUNT] [--currency CODE]\n"
    "                              [--selection N] [--approve | --decline | --acquirer-response HEX]\n"
    "                              [--timeout SECONDS]\n"
    "       dravik-cli --help | --version\n"
    "TEXT is a device text as \"list\" prints it; an empty text (\"\") opens the last USB reader.\n"
    "COMMAND is hexadecimal: the command byte and its data (\"0000\" asks for the firmware),\n"
    "or CCCC:DATA for an extended command.\n"
    "transaction runs an EMV transaction on an EMV reader, prints each step and answers the reader\n"
    "from its options: AMOUNT in minor units (1500 is 15.00), CODE four hex digits (default 0840);\n"
    "the selection is the first item unless --selection says otherwise, and the ARQC is declined\n"
    "(8A023035) unless --approve (8A023030) or --acquirer-response gives another answer.\n"
    "Set DRAVIK_SIMULATOR (for example \"sabrel,wardel\") to use simulated readers instead of\n"
    "the real ones, and DRAVIK_SIMULATOR_SWIPES=2000 to swipe a test card on them every 2000 ms.\n";

// The result code that means the library judged the command text malformed; Send reports it as a
// usage error.
constexpr int kMalformedCommand = 6;
constexpr const char* kCommandForm =
    "give the command byte and its data as hexadecimal text, two digits a byte (\"0000\"), or CCCC:DATA";

// The command text is checked here, before any reader is opened: the library refuses a text
// of one character without a result code to read back, so "4" would look like success.
bool IsCommandText(const std::string& command) {
  const std::size_t colon = command.find(':');
  // A colon is allowed only at position 4 and is removed before the digits are checked. "0000" and
  // "ABCD:01" pass; "4" (odd), "AB:01" (colon at 2) and "" fail. A second colon stays among the
  // digits and fails the hex check.
  const std::string digits = colon == std::string::npos ? command : command.substr(0, colon) + command.substr(colon + 1);
  if (colon != std::string::npos && colon != 4) return false;
  return !digits.empty() && digits.size() % 2 == 0 && digits.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Returns kExitUsage, so callers can return its result directly.
int Usage(const char* message) {
  std::fprintf(stderr, "dravik-cli: %s\n%s", message, kUsage);
  return kExitUsage;
}

int List() {
  const std::string list = GetDeviceList();
  if (list.empty()) {
    std::fprintf(stderr, "dravik-cli: no readers found; plug one in, or set DRAVIK_SIMULATOR to try simulated ones\n");
    return kExitFailed;
  }
  std::size_t start = 0;
  // The device list is comma-separated and printed one text per line. A trailing comma prints an
  // empty last line.
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    Print(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return kExitOk;
}

int Open(const std::string& text) {
  // The four queries run while the reader is open, and it is closed afterwards.
  if (OpenDevice(text.c_str()) != 0) return NoReader(text);
  Print(std::string("name: ") + GetDeviceName());
  Print(std::string("product ID: ") + GetProductID());
  Print(std::string("firmware: ") + GetFirmware());
  Print(std::string("serial number: ") + GetDeviceSerial());
  CloseDevice();
  return kExitOk;
}

int Send(bool ex, const std::string& device, const std::string& command) {
  std::string response;
  int result = 0;
  // --ex uses the handle-based calls and otherwise the single-device calls. In both cases the
  // result code is read right after the command and before the close.
  if (ex) {
    const DravikHandle handle = OpenDeviceEx(device.c_str());
    if (handle == nullptr) return NoReader(device);
    response = SendCommandEx(handle, command.c_str());
    result = GetResultCodeEx(handle);
    CloseDeviceEx(handle);
  } else {
    if (OpenDevice(device.c_str()) != 0) return NoReader(device);
    response = SendCommand(command.c_str());
    result = GetResultCode();
    CloseDevice();
  }
  // A refused or failed command has no answer to print: an empty line would read as one.
  if (result == 0 || !response.empty()) Print(response);
  // Gives the same message and exit code as the check in main, for texts that passed that check
  // but were still refused.
  if (result == kMalformedCommand) return Usage(("\"" + command + "\" is not a command: " + kCommandForm).c_str());
  if (result != 0) {
    // Codes 5, 255 and 1 get their own hints; any other code gets the generic refusal hint.
    std::fprintf(stderr, "dravik-cli: the command ended with result code %d%s\n", result,
                 result == 5    ? " (the reader is gone; plug it in again)"
                 : result == 255 ? " (the transfer failed; check the connection)"
                 : result == 1  ? " (no data: the reader did not answer in time, or refused the command)"
                                : " (the reader refused the command; check the command and its data)");
    return kExitFailed;
  }
  return kExitOk;
}

void DRAVIK_CALL PrintCardData(const char* text) { Print(std::string("card data: ") + text); }
void DRAVIK_CALL PrintConnection(int state) { Print(state == 1 ? "connected" : "disconnected"); }
void DRAVIK_CALL PrintNotification(unsigned short id, const char* hex) {
  char prefix[32];
  // The ID is printed as four hex digits, so 0x1a gives "notification 001a: ". The 32-byte prefix
  // always fits.
  std::snprintf(prefix, sizeof prefix, "notification %04x: ", id);
  Print(prefix + std::string(hex));
}
void DRAVIK_CALL PrintError(const char* text) { Print(std::string("error: ") + text); }
void DRAVIK_CALL PrintResponse(const char* text) { Print(std::string("response: ") + text); }

int Watch(const std::string& text) {
  // All five callbacks are registered before the reader is opened.
  OnDataReceived(&PrintCardData);
  OnDeviceConnectionStateChanged(&PrintConnection);
  OnNotification(&PrintNotification);
  OnError(&PrintError);
  OnDeviceResponse(&PrintResponse);
  if (OpenDevice(text.c_str()) != 0) return NoReader(text);
  // Interrupts are caught only once the open has succeeded. The loop checks the flag every 50 ms,
  // so CloseDevice runs within about that long after Ctrl-C.
  CatchInterrupts();
  std::fprintf(stderr, "dravik-cli: watching %s; press Ctrl-C to stop\n", GetDeviceName());
  while (!Interrupted()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  CloseDevice();
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Splitting first lets every option take both the "--name value" and "--name=value" spellings.
  const std::vector<std::string> args = SplitOptionValues(std::vector<std::string>(argv + 1, argv + argc));
  if (args.empty()) return Usage("name a command");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    std::printf("%s", kUsage);
    return kExitOk;
  }
  if (command == "--version") {
    std::printf("dravik-cli %s\n", OVITRA_PROJECT_VERSION);
    return kExitOk;
  }
  if (command == "list") return args.size() == 1 ? List() : Usage("list takes no arguments");
  if (command == "open") return args.size() == 2 ? Open(args[1]) : Usage("open takes one device text");
  // With no device text, watch passes the empty text, which the usage says opens the last USB
  // reader.
  if (command == "watch") return args.size() <= 2 ? Watch(args.size() == 2 ? args[1] : "") : Usage("watch takes at most one device text");
  // The transaction subcommand gets every argument after its name, plus the usage text to print on
  // its own errors.
  if (command == "transaction") return RunTransaction(std::vector<std::string>(args.begin() + 1, args.end()), kUsage);
  if (command == "send") {
    bool ex = false;
    std::string device;
    std::vector<std::string> rest;
    // --ex and --device may come anywhere. Every other argument is collected, and exactly one must
    // remain as the command.
    for (std::size_t i = 1; i < args.size(); ++i) {
      if (args[i] == "--ex") {
        ex = true;
      } else if (args[i] == "--device") {
        if (++i == args.size()) return Usage("--device needs a device text");
        device = args[i];
      } else {
        rest.push_back(args[i]);
      }
    }
    if (rest.size() != 1) return Usage("send takes one command");
    // The command is checked before Send opens any reader.
    if (!IsCommandText(rest[0])) return Usage(("\"" + rest[0] + "\" is not a command: " + kCommandForm).c_str());
    return Send(ex, device, rest[0]);
  }
  return Usage(("unknown command \"" + command + "\"").c_str());
}
