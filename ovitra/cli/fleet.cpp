/*
 * Runs one command on several readers at once, each in its own child process that re-executes this
 * same binary with that reader's arguments. RunOnEachPort checks the shared options and ports once
 * and builds each reader's arguments, then RunFleet starts the children and watches their stdout
 * and stderr pipes with poll. Each child's stdout collects its JSON report, and its stderr yields
 * status lines and "@progress N" values; a child is reaped once both pipes have closed. On a
 * terminal a block of progress lines is redrawn in place, and a summary table or JSON object
 * follows. A SIGINT handler sets g_interrupted, and the signal is passed on to the children once.
 */
#include "ovitra/cli/fleet.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ostream>

#include "ovitra/cli/interruption.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "platform/com_port_numbering.h"

namespace ovitra::cli {
namespace {

// Written by the signal handler, so it is atomic. RunFleet clears it at its start and reads it
// after the loop for the report's "interrupted" key.
std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
  g_interrupted.store(true);
}

// One reader's process and what it has produced so far. A pipe descriptor becomes -1 once that
// pipe is closed. status stays -1 until the process is reaped or could not be started.
struct Child {
  const FleetReader* reader = nullptr;
  pid_t pid = -1;
  int out = -1;  // its standard output: the JSON report
  int err = -1;  // its standard error: status lines and "@progress N"
  std::string out_text;
  std::string err_partial;
  std::string last_line;  // the latest status line
  std::vector<std::string> err_lines;
  int progress = -1;
  int status = -1;
  bool done = false;
  bool interrupted = false;  // ended by the interrupt signal
};

// Both pipes are made O_CLOEXEC, so read ends held by the parent do not leak into children started
// later. dup2 in the child gives stdout and stderr copies without that flag, so those survive
// execv.
bool Spawn(Child& child) {
  int out[2];
  int err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  // words owns the strings that argv points into, so it has to outlive execv. Both are built
  // before fork, and argv[0] is always "ovitra-cli".
  std::vector<std::string> words = {"ovitra-cli"};
  words.insert(words.end(), child.reader->args.begin(), child.reader->args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  // Child branch: stdin comes from /dev/null so a prompt cannot wait on the terminal, and the
  // fleet variable is set. execv re-runs the running binary through /proc/self/exe, and 127 is the
  // exit status if that fails.
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    setenv(kFleetMemberVariable, "1", 1);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  // The parent must drop its write ends; otherwise read would never return 0 at the child's exit
  // and the poll loop would not end.
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return false;
  }
  child.pid = pid;
  child.out = out[0];
  child.err = err[0];
  return true;
}

// A chunk can end in the middle of a line, so the unfinished tail stays in err_partial until its
// newline arrives. For example "@progress 45\nWrit" sets progress to 45 and keeps "Writ". Progress
// lines and empty lines never become last_line.
void TakeErrorLines(Child& child, std::string_view chunk) {
  child.err_partial += chunk;
  for (auto end = child.err_partial.find('\n'); end != std::string::npos; end = child.err_partial.find('\n')) {
    std::string line = child.err_partial.substr(0, end);
    child.err_partial.erase(0, end + 1);
    if (line.starts_with("@progress ")) {
      child.progress = std::atoi(line.c_str() + 10);
      continue;
    }
    if (line.empty()) continue;
    child.last_line = line;
    child.err_lines.push_back(std::move(line));
  }
}

// Cuts long text to exactly width characters, with "..." at the end: a 70-character line at width
// 60 becomes 57 characters and "...". The width must be at least 3.
std::string Fit(std::string text, std::size_t width) {
  if (text.size() > width) text = text.substr(0, width - 3) + "...";
  return text;
}

// Interrupted is checked before the exit status, so a reader that exited with 130 reads
// "interrupted" rather than "failed".
std::string ResultWord(const Child& child) {
  if (!child.done) return "working";
  if (child.interrupted) return "interrupted";
  if (child.status == kExitOk) return "ok";
  if (child.status == kExitNoConnection) return "no reader";
  if (child.status == kExitUsage) return "refused";
  return "failed";
}

// One line per reader, drawn again in place.
class ProgressLines {
 public:
  ProgressLines(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}

  // The bar has 20 cells of 5% each: 47% fills 9 cells with '#' and leaves 11 blank. Each line
  // starts with ESC[2K, which clears the old text. After the first draw the cursor moves up
  // children.size() lines to overwrite the previous block, which works because each child always
  // gets exactly one line. An unchanged block is not written again.
  void Draw(const std::vector<Child>& children, std::size_t port_width) {
    if (!enabled_) return;
    std::string lines;
    for (const Child& child : children) {
      std::string bar;
      if (child.progress >= 0) {
        const int filled = std::clamp(child.progress, 0, 100) / 5;
        bar = "[" + std::string(static_cast<std::size_t>(filled), '#') + std::string(static_cast<std::size_t>(20 - filled), ' ') +
              "] " + std::to_string(child.progress) + "% ";
      }
      const std::string state = child.done ? ResultWord(child) + " " : "";
      std::string port = child.reader->port;
      port.resize(port_width, ' ');
      lines += "\x1b[2K" + port + "  " + bar + state + Fit(child.last_line, 60) + '\n';
    }
    if (lines == shown_) return;
    if (!shown_.empty()) err_ << "\x1b[" << children.size() << 'A';
    err_ << lines << std::flush;
    shown_ = std::move(lines);
  }

 private:
  std::ostream& err_;
  bool enabled_;
  std::string shown_;  // the lines on the screen now
};

}  // namespace

// Only the exact value "1" counts; any other value is treated as not set.
bool IsFleetMember() {
  const char* value = std::getenv(kFleetMemberVariable);
  return value != nullptr && std::string_view(value) == "1";
}

// Every reader runs the same command word followed by the shared words. Then come "--port P
// --json", an optional per-port trace file, and whatever per_reader returns for that port's COM
// name.
int RunOnEachPort(CommandContext& context, const Command& self, const ParsedArguments& parsed,
                  std::span<const AcceptedOption> accepted,
                  const std::function<std::vector<std::string>(const std::string& com_name)>& per_reader) {
  if (parsed.Has("save")) {
    return UsageError(context, self, "--save keeps the settings of one reader; give it with one --port");
  }
  // The options are checked here once; the trace is each reader's own.
  const std::vector<std::string> shared = parsed.WordsWithout({"port", "trace"});
  std::string error;
  const auto checked = ParseArguments(shared, accepted, error);
  if (!checked) return UsageError(context, self, error);
  // The session only validates the link options and resolves port names here; no reader is opened
  // in this process.
  LinkSession session(context.err);
  if (const auto problem = session.ApplyOptions(*checked)) return UsageError(context, self, *problem);
  const auto trace = parsed.Value("trace");
  std::vector<FleetReader> readers;
  for (const std::string& port : parsed.Values("port")) {
    std::string problem;
    const auto number = session.ResolvePort(port, problem);
    if (!number) return UsageError(context, self, problem);
    // Duplicates are compared by the port text as given, before a reader entry is added.
    for (const FleetReader& other : readers) {
      if (other.port == port) return UsageError(context, self, "the port " + port + " is given twice");
    }
    const std::string com = platform::ComName(*number);
    FleetReader reader{port, {std::string(self.name)}};
    reader.args.insert(reader.args.end(), shared.begin(), shared.end());
    reader.args.insert(reader.args.end(), {"--port", port, "--json"});
    // With --trace t.log on COM3, that reader traces to t.log.COM3.
    if (trace) reader.args.insert(reader.args.end(), {"--trace", *trace + "." + com});
    const std::vector<std::string> extra = per_reader(com);
    reader.args.insert(reader.args.end(), extra.begin(), extra.end());
    readers.push_back(std::move(reader));
  }
  return RunFleet(context, self.name, readers, parsed.Has("json"));
}

// The children vector is sized once and never grows, so the Child pointers kept in owners stay
// valid. reader points into the caller's readers vector, which must outlive this call.
int RunFleet(CommandContext& context, std::string_view command, const std::vector<FleetReader>& readers, bool json) {
  std::vector<Child> children(readers.size());
  // The width starts at 4, the width of the "PORT" header.
  std::size_t port_width = 4;
  for (std::size_t i = 0; i < readers.size(); ++i) {
    children[i].reader = &readers[i];
    port_width = std::max(port_width, readers[i].port.size());
  }
  g_interrupted.store(false);
  // sa_flags is zero, so poll is not restarted and returns EINTR when the signal arrives. The
  // previous handler is restored after the loop.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous);

  // A child that could not be started is marked done with both descriptors at -1, so it is never
  // polled or waited for.
  for (Child& child : children) {
    if (!Spawn(child)) {
      child.done = true;
      child.status = kExitFailed;
      child.last_line = "could not start a process for this reader";
    }
  }
  ProgressLines lines(context.err, isatty(STDERR_FILENO) == 1);
  bool forwarded = false;
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<Child*, bool>> owners;  // which child, and whether it is its stdout
    for (Child& child : children) {
      if (child.out >= 0) {
        fds.push_back({child.out, POLLIN, 0});
        owners.emplace_back(&child, true);
      }
      if (child.err >= 0) {
        fds.push_back({child.err, POLLIN, 0});
        owners.emplace_back(&child, false);
      }
    }
    // Children are reaped in the same pass in which their last pipe closes, so when no descriptor
    // is left every started child has been reaped.
    if (fds.empty()) break;
    // A signal sent to this process alone (not from the terminal) is passed on once.
    if (g_interrupted.load() && !forwarded) {
      for (const Child& child : children) {
        if (child.pid > 0) kill(child.pid, SIGINT);
      }
      forwarded = true;
    }
    // The 200 ms timeout brings the loop back round to check the interrupt flag even when no child
    // is writing.
    const int ready = poll(fds.data(), fds.size(), 200);
    if (ready < 0 && errno != EINTR) break;
    for (std::size_t i = 0; ready > 0 && i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      auto& [child, is_out] = owners[i];
      char buffer[4096];
      // Each ready descriptor gets one read per pass. A return of 0 (end of file) or a negative
      // value closes that descriptor, and it is not polled again.
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        if (is_out) {
          child->out_text.append(buffer, static_cast<std::size_t>(n));
        } else {
          TakeErrorLines(*child, std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        continue;
      }
      close(fds[i].fd);
      (is_out ? child->out : child->err) = -1;
    }
    for (Child& child : children) {
      // waitpid blocks only for a child whose two pipes have both closed, and it retries when a
      // signal breaks the wait.
      if (child.done || child.out >= 0 || child.err >= 0) continue;
      int status = 0;
      while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
      }
      // A child killed by a signal has no exit code, so it is counted as failed.
      child.status = WIFEXITED(status) ? WEXITSTATUS(status) : kExitFailed;
      // A reader that finishes its command in flight after Ctrl+C exits with the interrupted
      // status; one stopped outright by the signal never got that far.
      child.interrupted = (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) ||
                          (WIFEXITED(status) && WEXITSTATUS(status) == kExitInterrupted);
      if (WIFSIGNALED(status) && !child.interrupted) {
        child.last_line = "ended by signal " + std::to_string(WTERMSIG(status));
      }
      child.done = true;
    }
    lines.Draw(children, port_width);
  }
  sigaction(SIGINT, &previous, nullptr);

  int failed = 0;
  // Every nonzero status counts as a failure, including interrupted and usage-refused readers.
  for (const Child& child : children) failed += child.status != kExitOk;
  if (json) {
    json::Value report = JsonReport(command);
    report["interrupted"] = g_interrupted.load();
    report["failed"] = failed;
    json::Value list = json::Value::MakeArray();
    for (const Child& child : children) {
      json::Value item = json::Value::MakeObject();
      item["port"] = child.reader->port;
      item["ok"] = child.status == kExitOk;
      item["exit_status"] = child.status;
      json::ParseError error;
      // The child's stdout holds its --json report. Text that does not parse becomes null rather
      // than failing the whole summary.
      auto inner = json::Parse(child.out_text, error);
      item["report"] = inner ? std::move(*inner) : json::Value();
      item["message"] = child.status == kExitOk ? json::Value() : json::Value(child.last_line);
      list.Push(std::move(item));
    }
    report["readers"] = std::move(list);
    PrintJson(context.out, report);
  } else {
    // The port column is port_width plus 2 wide. The result column is padded to 11 characters, the
    // width of "RESULT" plus the five spaces in the header.
    std::string header = "PORT";
    header.resize(port_width + 2, ' ');
    context.out << header << "RESULT     DETAIL\n";
    for (const Child& child : children) {
      std::string port = child.reader->port;
      port.resize(port_width + 2, ' ');
      std::string result = ResultWord(child);
      result.resize(11, ' ');
      context.out << port << result << (child.status == kExitOk ? std::string() : child.last_line) << '\n';
    }
  }
  if (failed > 0) {
    context.err << failed << " of " << children.size() << " readers failed; see the summary"
                << (json ? "" : " above") << ".\n";
  }
  return failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace ovitra::cli
