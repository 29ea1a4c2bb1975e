/*
 * Runs the transaction command: it parses the options, opens the chosen reader, refuses one that
 * does not run EMV, starts one transaction and then follows it to its result. The library's
 * callbacks carry no work here; they only wake the main thread, which drains the progress queue
 * with GetTransactionProgress and prints each step. It answers user selection requests and ARQCs
 * from the options as they arrive. A Ctrl-C or the time-out cancels the transaction once and
 * allows kCancelWait more for the reader to end it. The device is closed on every return after a
 * successful open.
 */
#include "dravik/cli/transaction.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "dravik/cli/cli_support.h"
#include "dravik/include/dravik.h"

namespace dravik_cli {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kApprove = "8A023030";  // authorisation response code "00"
constexpr const char* kDecline = "8A023035";  // authorisation response code "05"
// How long the reader may take to end a transaction once it was cancelled.
constexpr std::chrono::seconds kCancelWait{10};

// Defaults when an option is absent: no cashback, currency "0840", the decline answer and 120
// seconds to wait.
struct Options {
  std::string device;
  std::string amount;
  std::string cashback = "0";
  std::string currency = "0840";
  std::optional<int> selection;
  std::string acquirer_response = kDecline;
  std::string acquirer_response_name = "decline";
  int timeout_seconds = 120;
};

// Wakes the main thread whenever a transaction callback or a connection change arrives: the
// steps themselves are taken from the progress queue, which keeps them in the reader's order.
std::mutex wake_mutex;
// Neither wake nor the flag below is ever reset: one transaction runs per process, and once set
// the disconnection flag stays set.
std::condition_variable wake;
std::atomic<bool> disconnected = false;

void Wake() {
  { const std::lock_guard lock(wake_mutex); }
  wake.notify_all();
}

// The step's text is ignored because the same step is read, in order, from the progress queue.
void DRAVIK_CALL OnStep(const char*) {
  Wake();
}
void DRAVIK_CALL OnConnection(int state) {
  // A state of 0 is taken as the loss of the reader.
  if (state == 0) disconnected = true;
  Wake();
}

// Accepts only 1 to 9 plain decimal digits, so a sign is refused and atoi cannot overflow an int;
// then checks the range. With low 1 and high 86400, "300" gives 300, while "0" and "-5" give none.
std::optional<int> Number(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int value = std::atoi(text.c_str());
  if (value < low || value > high) return std::nullopt;
  return value;
}

int UsageError(const std::string& message, const char* usage) {
  std::fprintf(stderr, "dravik-cli: %s\n%s", message.c_str(), usage);
  return kExitUsage;
}

// False, with the reason in `error`, when the options are not usable.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  // Counts the answer options given, repeats included, so "--approve --approve" also ends in the
  // error below.
  int answers = 0;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--approve" || name == "--decline") {
      options.acquirer_response = name == "--approve" ? kApprove : kDecline;
      // Strips the leading "--", leaving "approve" or "decline" for the printout.
      options.acquirer_response_name = name.substr(2);
      ++answers;
      continue;
    }
    if (name != "--device" && name != "--amount" && name != "--cashback" && name != "--currency" &&
        name != "--selection" && name != "--acquirer-response" && name != "--timeout") {
      error = "transaction does not know the option \"" + name + "\"";
      return false;
    }
    // A value option given last, with nothing after it.
    if (i + 1 == args.size()) {
      error = name + " needs a value";
      return false;
    }
    // Advancing i consumes the value, so it is never read as an option name.
    const std::string& text = args[++i];
    // Amount, cashback and currency are not checked here; the reader's refusal of their format is
    // turned into a usage error after StartTransaction.
    if (name == "--device") options.device = text;
    if (name == "--amount") options.amount = text;
    if (name == "--cashback") options.cashback = text;
    if (name == "--currency") options.currency = text;
    if (name == "--acquirer-response") {
      if (text.size() % 2 != 0 || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
        error = "--acquirer-response takes hex, two digits per byte (\"" + text + "\" is not)";
        return false;
      }
      options.acquirer_response = text;
      options.acquirer_response_name = "as given";
      ++answers;
    }
    // Stores the parsed value in the optional and fails when it is empty; a repeated option keeps
    // its last value.
    if (name == "--selection" && !(options.selection = Number(text, 0, 255))) {
      error = "--selection takes the number of a menu item, 0 to 255 (\"" + text + "\" is not one)";
      return false;
    }
    if (name == "--timeout") {
      const auto seconds = Number(text, 1, 86400);
      if (!seconds) {
        error = "--timeout takes a number of seconds, 1 to 86400 (\"" + text + "\" is not one)";
        return false;
      }
      options.timeout_seconds = *seconds;
    }
  }
  // Only the amount has no default.
  if (options.amount.empty()) {
    error = "transaction needs --amount (in minor units: 1500 is 15.00)";
    return false;
  }
  if (answers > 1) {
    error = "give only one of --approve, --decline and --acquirer-response";
    return false;
  }
  return true;
}

// Empty when any byte lies outside 0x20..0x7E; bytes of 0x80 and above are refused too when char
// is signed, since they compare below 0x20.
std::string Printable(std::string_view bytes) {
  for (const char c : bytes)
    if (c < 0x20 || c > 0x7E) return {};
  return std::string(bytes);
}

// Two hex digits per byte: six digits give three bytes, and a final odd digit is dropped.
std::string BytesOf(std::string_view hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::strtol(std::string(hex.substr(i, 2)).c_str(), nullptr, 16)));
  return bytes;
}

// The data of a step: its hex, and its text when the data is a printable text.
std::string Shown(std::string_view hex) {
  const std::string text = Printable(BytesOf(hex));
  return std::string(hex) + (text.empty() ? "" : " \"" + text + "\"");
}

// A menu of a user selection request whose texts follow two bytes (type, time-out): the title,
// then the items, separated by NUL bytes. Empty when the data is not laid out so.
std::string Menu(std::string_view hex) {
  // Example: two header bytes then "Pay", NUL, "Yes", NUL, "No" give  menu "Pay": 0 Yes, 1 No.
  // Item -1 is the title, and the loop ends when start passes the end.
  const std::string bytes = BytesOf(hex);
  // Fewer than three bytes leaves no room for even a one-character title.
  if (bytes.size() < 3) return {};
  std::string menu;
  std::size_t start = 2;
  // Because start may equal the size, data that ends with a NUL yields an empty last text, and
  // therefore no menu.
  for (int item = -1; start <= bytes.size(); ++item) {
    const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
    const std::string text = Printable(std::string_view(bytes).substr(start, end - start));
    if (text.empty()) return {};
    menu += item < 0 ? "  menu \"" + text + "\":" : (item > 0 ? ", " : " ") + std::to_string(item) + " " + text;
    start = end + 1;
  }
  return menu;
}

// Says so when the reader did not take an answer; the transaction then ends by its own time-out.
void CheckAnswerTaken(const char* what) {
  // Checked right after each answer call, so the code belongs to that call.
  if (const int result = GetResultCode(); result != 0)
    std::fprintf(stderr,
                 "dravik-cli: the reader did not take the %s (result code %d); it ends the transaction itself\n", what,
                 result);
}

// One queued notification, "code,<id>;data,<hex>"; returns true for the transaction result.
bool HandleStep(const std::string& entry, const Options& options) {
  const std::size_t separator = entry.find(";data,");
  if (!entry.starts_with("code,") || separator == std::string::npos) {
    Print("notification: " + entry);
    return false;
  }
  // The id is parsed as a decimal number after "code,", so a status step arrives as
  // "code,768;data,…" (768 is 0x0300).
  const int id = std::atoi(entry.c_str() + 5);
  // Skips the six characters of ";data,".
  const std::string hex = entry.substr(separator + 6);
  switch (id) {
    case 0x0300:
      Print("transaction status: " + Shown(hex));
      return false;
    case 0x0301:
      Print("display message: " + Shown(hex));
      return false;
    case 0x0302: {
      Print("user selection request: " + hex);
      if (const std::string menu = Menu(hex); !menu.empty()) Print(menu);
      // Without --selection the reader is given item 0.
      const int selection = options.selection.value_or(0);
      SetUserSelectionResult(0, selection);
      CheckAnswerTaken("selection");
      Print("selection: " + std::to_string(selection) +
            (options.selection ? "" : " (the first item; choose with --selection N)"));
      return false;
    }
    case 0x0303:
      Print("ARQC: " + hex);
      SetAcquirerResponse(options.acquirer_response.c_str());
      CheckAnswerTaken("acquirer response");
      Print("acquirer response: " + options.acquirer_response + " (" + options.acquirer_response_name + ")");
      return false;
    case 0x0304:
      Print("transaction result: " + Shown(hex));
      // Only the result step ends the loop in FollowTransaction.
      return true;
    default: {
      char name[32];
      std::snprintf(name, sizeof name, "notification %04x: ", static_cast<unsigned>(id));
      Print(name + hex);
      return false;
    }
  }
}

// Prints and answers the queued steps until the result; false when the wait ran out first.
bool FollowTransaction(const Options& options) {
  // The deadline starts when following begins, after the transaction was started.
  auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  bool cancelled = false;
  while (true) {
    // The whole queue is drained before the other checks, so a result already queued wins over a
    // disconnection, an interrupt or the time-out.
    for (std::string entry = GetTransactionProgress(0); !entry.empty(); entry = GetTransactionProgress(0))
      if (HandleStep(entry, options)) return !cancelled;
    if (disconnected) {
      std::fprintf(stderr, "dravik-cli: the reader went away during the transaction; plug it in and start again\n");
      return false;
    }
    const bool timed_out = Clock::now() >= deadline;
    // Cancels only once; afterwards only the kCancelWait deadline is watched, and a further Ctrl-C
    // is not acted on.
    if ((Interrupted() || timed_out) && !cancelled) {
      std::fprintf(stderr,
                   Interrupted() ? "dravik-cli: cancelling the transaction\n"
                                 : "dravik-cli: the transaction did not end within %d seconds; cancelling it "
                                   "(give more time with --timeout)\n",
                   options.timeout_seconds);
      CancelTransaction();
      cancelled = true;
      deadline = Clock::now() + kCancelWait;
    } else if (timed_out) {
      std::fprintf(stderr, "dravik-cli: the reader did not end the cancelled transaction\n");
      return false;
    }
    std::unique_lock lock(wake_mutex);
    // Neither Ctrl-C nor the deadline notifies, so the 100 ms bound is how soon they are noticed.
    wake.wait_for(lock, std::chrono::milliseconds(100));
  }
}

}  // namespace

int RunTransaction(const std::vector<std::string>& args, const char* usage) {
  Options options;
  std::string error;
  if (!ParseOptions(args, options, error)) return UsageError(error, usage);

  // The step callbacks and the connection callback are registered before the device is opened and
  // the transaction started.
  for (const auto registration :
       {&OnTransactionStatus, &OnDisplayMessageRequest, &OnUserSelectionRequest, &OnARQCReceived, &OnTransactionResult})
    registration(&OnStep);
  OnDeviceConnectionStateChanged(&OnConnection);
  if (OpenDevice(options.device.c_str()) != 0) return NoReader(options.device);
  // Closes the device on every return from here on, including the EMV refusal.
  struct CloseAtEnd {
    ~CloseAtEnd() { CloseDevice(); }
  } close_at_end;
  if (IsDeviceEMV() != 1) {
    std::fprintf(stderr,
                 "dravik-cli: %s does not run EMV transactions; choose an EMV reader with --device "
                 "(\"dravik-cli list\" shows the readers)\n",
                 GetDeviceName());
    return kExitFailed;
  }
  // Interrupts are caught from here on, while the transaction runs.
  CatchInterrupts();
  StartTransaction(0, 0, 0, options.amount.c_str(), 0, options.cashback.c_str(), options.currency.c_str(), 0);
  // Result code 3 is reported as a usage error about the format of the amount, cashback and
  // currency.
  if (const int result = GetResultCode(); result == 3) {
    return UsageError(
        "--amount and --cashback take up to 12 decimal digits (minor units: 1500 is 15.00), --currency "
        "four hex digits (0840)",
        usage);
  } else if (result != 0) {
    std::fprintf(stderr,
                 "dravik-cli: the reader did not start the transaction (result code %d); if another transaction "
                 "still runs on it, wait until it ends and start again\n",
                 result);
    return kExitFailed;
  }
  std::fprintf(stderr, "dravik-cli: transaction of %s started on %s; press Ctrl-C to cancel it\n",
               options.amount.c_str(), GetDeviceName());
  // Exit status OK only when the result arrived without a cancellation.
  return FollowTransaction(options) ? kExitOk : kExitFailed;
}

}  // namespace dravik_cli
