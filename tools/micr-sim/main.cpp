// micr-sim: a simulated MICR reader on a pseudo-terminal.
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project_version.h"
#include "tools/micr-sim/pty_server.h"

namespace {

// Set by OnSignal and read by ServeOnPty on each pass of its loop, so SIGINT or SIGTERM ends
// serving at the loop's next check and main then returns ServeOnPty's status.
std::atomic<bool> g_stop{false};

// Only stores the flag; all shutdown work happens in the serving loop.
void OnSignal(int) {
  g_stop.store(true);
}

constexpr std::string_view kUsage =
    "Usage: micr-sim --type N [options]\n"
    "Serves a simulated MICR reader of type N on a pseudo-terminal and prints the\n"
    "device path to open on its first line. Stop it with Ctrl+C (SIGINT) or SIGTERM.\n\n"
    "  --type N          1 RS232 fullset, 2 RS232 subset, 3 Kestiv RS232, 4 wedge fullset,\n"
    "                    5 wedge subset, 6 Pictavo RS232 (image type)\n"
    "  --baud B          the reader's baud rate (default 9600)\n"
    "  --data-bits D     7 or 8 (default 8)\n"
    "  --parity P        none, odd, even or mark (default none)\n"
    "  --stop-bits S     1 or 2 (default 1)\n"
    "  --silent          never answer\n"
    "  --echo            be a looped-back line: send every byte straight back\n"
    "  --answer-on N     answer a command only at its N-th transmission in a row\n"
    "  --lack NAME       lack a register (SWD, HW, ...) or extended setting (PR12); repeatable\n"
    "  --refuse NAME     refuse writes of a register, FC, FL, SA or a setting (PR34); repeatable\n"
    "  --noise N         answer every command with N bytes of noise\n"
    "  --paced           take the line's time for every byte, both ways (10 bits a byte at\n"
    "                    8N1: about 1 ms at 9600 baud)\n"
    "  --think MS        take MS milliseconds to work out each answer before sending it\n"
    "  --log             print what arrives and what is sent to standard error\n"
    "  -h, --help        show this help and end\n"
    "  --version         show the version and end\n";

// The options that take a value; each is read in main.
constexpr std::string_view kValueOptions[] = {"--type",      "--baud",  "--data-bits", "--parity", "--stop-bits",
                                              "--answer-on", "--noise", "--lack",      "--refuse",  "--think"};

// Prints the message, a blank line and the whole usage text to standard error. The 2 it returns
// becomes the exit status, apart from the 0 of --help and --version and the 1 ServeOnPty gives
// when it cannot set up the line.
int UsageError(std::string_view message) {
  std::cerr << "micr-sim: " << message << "\n\n" << kUsage;
  return 2;
}

// Accepts the whole text only as one decimal number between min and max. Empty text, a leading
// '+', trailing characters as in "9600x", a value too big for long and a value out of bounds all
// give nullopt; leading zeros pass, so Integer("07", 7, 8) is 7.
std::optional<long> Integer(std::string_view text, long min, long max) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < min || value > max) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace micrsim;
  ReaderOptions options;
  bool have_type = false;
  ServeOptions serve;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Arguments are taken in order and the first bad one ends the program, so a --help after an
  // invalid word is never reached. A repeated value option keeps its last value, while --lack and
  // --refuse add to sets.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--help" || word == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (word == "--version") {
      std::cout << "micr-sim " << OVITRA_PROJECT_VERSION << '\n';
      return 0;
    }
    if (word == "--silent") {
      options.silent = true;
      continue;
    }
    if (word == "--echo") {
      options.echo = true;
      continue;
    }
    if (word == "--log") {
      serve.log = true;
      continue;
    }
    if (word == "--paced") {
      serve.paced = true;
      continue;
    }
    // A word that is neither a flag handled above nor a value option ends parsing; one starting
    // with "-" is reported as an unknown option, any other as an unexpected argument.
    if (std::ranges::find(kValueOptions, word) == std::end(kValueOptions))
      return UsageError(word.starts_with("-") ? "unknown option " + word : "unexpected argument " + word);
    if (i + 1 >= args.size()) return UsageError("option " + word + " needs a value");
    // The next word is taken as the value whatever it looks like, so "--baud --log" fails as a bad
    // baud rate rather than setting --log.
    const std::string& value = args[++i];
    if (word == "--type") {
      const auto type = Integer(value, 1, 6);
      if (!type) return UsageError("--type takes 1 to 6, not \"" + value + "\"");
      // The number from 1 to 6 is cast straight to the reader type, in the order the usage text
      // lists.
      options.type = static_cast<ovitra::MicrType>(*type);
      have_type = true;
    } else if (word == "--baud") {
      const auto baud = Integer(value, 1, 4000000);
      // The bounds only keep the parse in range; the rate must also be one the platform supports.
      if (!baud || !platform::IsSupportedBaudRate(static_cast<std::uint32_t>(*baud))) {
        return UsageError("--baud takes a standard rate such as 9600 or 19200, not \"" + value + "\"");
      }
      options.line.baud_rate = static_cast<std::uint32_t>(*baud);
    } else if (word == "--data-bits") {
      const auto bits = Integer(value, 7, 8);
      if (!bits) return UsageError("--data-bits takes 7 or 8, not \"" + value + "\"");
      options.line.data_bits = static_cast<int>(*bits);
    } else if (word == "--parity") {
      const std::string p = value;
      // Each parity takes its word or its capital initial, such as "odd" or "O", and case matters.
      if (p == "none" || p == "N")
        options.line.parity = platform::Parity::None;
      else if (p == "odd" || p == "O")
        options.line.parity = platform::Parity::Odd;
      else if (p == "even" || p == "E")
        options.line.parity = platform::Parity::Even;
      else if (p == "mark" || p == "M")
        options.line.parity = platform::Parity::Mark;
      else
        return UsageError("--parity takes none, odd, even or mark, not \"" + value + "\"");
    } else if (word == "--stop-bits") {
      const auto bits = Integer(value, 1, 2);
      if (!bits) return UsageError("--stop-bits takes 1 or 2, not \"" + value + "\"");
      options.line.stop_bits = static_cast<int>(*bits);
    } else if (word == "--answer-on") {
      const auto n = Integer(value, 1, 1000);
      if (!n) return UsageError("--answer-on takes a number from 1 to 1000, not \"" + value + "\"");
      options.answer_on = static_cast<int>(*n);
    } else if (word == "--think") {
      const auto ms = Integer(value, 0, 60000);
      if (!ms) return UsageError("--think takes milliseconds from 0 to 60000, not \"" + value + "\"");
      serve.think_ms = static_cast<int>(*ms);
    } else if (word == "--noise") {
      const auto n = Integer(value, 1, 1000000);
      if (!n) return UsageError("--noise takes a byte count from 1 to 1000000, not \"" + value + "\"");
      options.noise = static_cast<std::size_t>(*n);
    } else if (word == "--lack") {
      if (value.starts_with("PR")) {
        // The number follows "PR": "PR12" lacks setting 12, while "PR" alone or "PR37" is an
        // error.
        const auto n = Integer(std::string_view(value).substr(2), 0, 36);
        if (!n) return UsageError("--lack PRn takes a setting number 0 to 36, not \"" + value + "\"");
        options.missing_settings.insert(static_cast<int>(*n));
      } else if (value == "SWA" || value == "SWB" || value == "SWC" || value == "SWD" || value == "SWE" ||
                 value == "SWF" || value == "SWI" || value == "HW") {
        options.missing_registers.insert(value);
      } else {
        return UsageError("--lack takes a register (SWA ... SWI, HW) or a setting PR0 to PR36, not \"" + value + "\"");
      }
    } else if (word == "--refuse") {
      // A setting name counts only when "PR" is followed by a number from 0 to 36; the name is
      // stored exactly as written.
      const bool setting = value.starts_with("PR") && Integer(std::string_view(value).substr(2), 0, 36);
      if (!setting && value != "SWA" && value != "SWB" && value != "SWC" && value != "SWD" && value != "SWE" &&
          value != "SWF" && value != "SWI" && value != "HW" && value != "FC" && value != "FL" && value != "SA") {
        return UsageError("--refuse takes a register (SWA ... SWI, HW), FC, FL, SA or a setting PR0 to PR36, not \"" +
                          value + "\"");
      }
      options.refused_writes.insert(value);
    }
  }
  // Checked after the loop, so --type may appear anywhere among the arguments.
  if (!have_type) return UsageError("--type is required");
  // Wedge types speak over a keyboard line, which ServeOnPty answers whatever line settings the
  // program sets.
  options.keyboard_line = ovitra::IsWedge(options.type);

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, a write to a closed pipe or line fails with an error instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);

  // The model's line settings decide, in ServeOnPty, which arriving bytes are taken as commands
  // and how long paced bytes take.
  ReaderModel model(options);
  return ServeOnPty(model, g_stop, std::cout, std::cerr, serve);
}
