/*
 * Simulates a keyboard-mode USB check reader on the simulated HID bus. OnCommand gathers the text
 * of 0x07 commands into CR-ended lines. TakeLine appends each line to a hex memory file and feeds
 * it to a wedge-type ReaderModel, and Type writes the model's answer as keystroke records into a
 * FIFO. On construction the memory file is replayed into the model, so its configuration carries
 * across processes, and the answers to replayed lines are not typed. Other commands fall through
 * to SimpleFrameReader, and a static initializer registers the reader under kCheckReaderName,
 * taking its folder from the environment.
 */
#include "tools/micr-sim/usb_check_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "dravik/connections/reader_identity.h"
#include "platform/file_replace.h"
#include "platform/evdev_keyboard.h"
#include "tools/card-sim/simulated_hid_bus.h"

namespace micrsim {
namespace {

// A line ending in this text is taken as a keyboard reset instead of being given to the model as
// it is.
constexpr std::string_view kKeyboardReset = "MSR0200";
constexpr std::size_t kLongestLine = 512;  // a longer line is garbage and is dropped
constexpr char kHex[] = "0123456789ABCDEF";

// Reader 1 uses the bare name (check-keyboard, check-memory), while reader 2 uses check2-keyboard
// and check2-memory.
std::string FileStem(int index) {
  return std::string(kCheckReaderName) + (index == 1 ? "" : std::to_string(index));
}

ReaderOptions CheckReaderOptions() {
  ReaderOptions options;
  options.type = ovitra::MicrType::UsbKbWedge;
  // A wedge-type model whose line has no serial parameters to match.
  options.keyboard_line = true;
  return options;
}

// Path and serial number differ per index: index 2 gives /sim/check/2 and SIMCHECK2.
dravik::HidDeviceInfo CheckReaderInfo(int index) {
  dravik::HidDeviceInfo info;
  info.path = "/sim/" + std::string(kCheckReaderName) + "/" + std::to_string(index);
  info.vendor_id = dravik::kDefaultReaderVendorId;
  info.product_id = kCheckReaderProductId;
  info.serial_number = "SIMCHECK" + std::to_string(index);
  info.product_name = "USB Check Reader";
  return info;
}

// Lines are kept as hex, so that any byte of a line survives the file.
std::string HexLine(std::string_view line) {
  std::string hex;
  for (const char c : line) {
    // Each byte becomes two uppercase hex digits, high nibble first: a CR (0x0D) becomes "0D".
    hex += kHex[static_cast<unsigned char>(c) >> 4];
    hex += kHex[static_cast<unsigned char>(c) & 0x0F];
  }
  return hex;
}

std::string FromHexLine(std::string_view hex) {
  std::string line;
  // Digits are read in pairs; an odd trailing digit is dropped.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    line += static_cast<char>(std::strtoul(std::string(hex.substr(i, 2)).c_str(), nullptr, 16));
  }
  return line;
}

// A FIFO that the reader keeps open for reading and writing, so that typing never blocks
// and what it types waits there for a reader (or a recording, written to as it is).
int OpenKeyboard(const std::filesystem::path& path) {
  struct stat status {};
  // A missing path is made a FIFO that only its owner can use; an existing path is used as it is.
  if (stat(path.c_str(), &status) != 0 && mkfifo(path.c_str(), 0600) != 0) return -1;
  // A regular file at the path is a recording: it is appended to, and typing into it never waits
  // for a reader.
  if (stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
    return open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  }
  // With O_NONBLOCK, a full FIFO makes write fail with EAGAIN, which Type takes as typing lost.
  return open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

UsbCheckReader::UsbCheckReader(int index, const std::filesystem::path& folder)
    : SimpleFrameReader(CheckReaderInfo(index), dravik::HidReportLengths{65, 1024}, 0),
      model_(CheckReaderOptions()) {
  // Without a folder the model still answers commands, but there is no memory and the answers are
  // typed nowhere.
  if (folder.empty()) {
    std::fprintf(stderr,
                 "dravik: the simulated check reader types its answers into nothing; set %s to a folder and read "
                 "its keyboard device <folder>/%s-keyboard\n",
                 kSimulatorFolderVariable, FileStem(index).c_str());
    return;
  }
  std::error_code ignored;
  // An error creating the folder is ignored here; it shows up as the keyboard open failure below.
  std::filesystem::create_directories(folder, ignored);
  keyboard_ = OpenKeyboard(KeyboardPath(folder, index));
  // A failed open leaves keyboard_ negative, so Type discards answers, while the memory is still
  // kept.
  if (keyboard_ < 0) {
    std::fprintf(stderr, "dravik: the simulated check reader cannot open its keyboard %s: %s\n",
                 KeyboardPath(folder, index).c_str(), std::strerror(errno));
  }
  memory_ = MemoryPath(folder, index);
  std::ifstream remembered(memory_);
  // Each remembered line goes back in with its CR through Receive rather than TakeLine, so its
  // answer is dropped and it is not appended again; a missing file replays nothing.
  for (std::string hex; std::getline(remembered, hex);) model_.Receive(FromHexLine(hex) + "\r");
}

UsbCheckReader::~UsbCheckReader() {
  if (keyboard_ >= 0) close(keyboard_);
}

std::filesystem::path UsbCheckReader::KeyboardPath(const std::filesystem::path& folder, int index) {
  return folder / (FileStem(index) + "-keyboard");
}

std::filesystem::path UsbCheckReader::MemoryPath(const std::filesystem::path& folder, int index) {
  return folder / (FileStem(index) + "-memory");
}

std::string UsbCheckReader::Register(std::string_view name) const {
  // Takes the same mutex under which command lines reach the model.
  const std::lock_guard lock(mutex_);
  return model_.Register(name);
}

std::vector<std::uint8_t> UsbCheckReader::Tessel() const {
  const std::lock_guard lock(mutex_);
  return model_.Tessel();
}

std::string UsbCheckReader::FormatCode() const {
  const std::lock_guard lock(mutex_);
  return model_.FormatCode();
}

int UsbCheckReader::KeyboardResets() const {
  const std::lock_guard lock(mutex_);
  return keyboard_resets_;
}

void UsbCheckReader::OnCommand(const cardsim::Bytes& command) {
  // Only command 0x07 carries reader text; every other command goes to the plain frame reader.
  if (command.front() != 0x07) return SimpleFrameReader::OnCommand(command);
  // Byte 0 is the command code and the rest is text, which may end no line, one or several:
  // "\x07SW" then "\x07C\r" give the line "SWC".
  for (std::size_t i = 1; i < command.size(); ++i) {
    const char c = static_cast<char>(command[i]);
    if (c == '\x07') continue;  // BEL opens a command line
    if (c != '\r') {
      // Characters past kLongestLine are not kept, but the line is still given to the model at its
      // CR.
      if (line_.size() < kLongestLine) line_ += c;
      continue;
    }
    const std::string line = std::move(line_);
    // Cleared after the move so that the next line starts empty, whatever the moved-from string
    // holds.
    line_.clear();
    // A reset ends whatever line came before it, as a command cut off by an error may.
    if (line.ends_with(kKeyboardReset)) {
      // A reset is remembered as "RS", so a replay restarts the model at the same point; nothing
      // is typed for it.
      ++keyboard_resets_;
      TakeLine("RS");
    } else {
      Type(TakeLine(line));
    }
  }
  // The answer comes as keystrokes; the response itself holds no data.
  response_ = cardsim::Bytes{report_id_, cardsim::kStatusOk, 0};
}

std::string UsbCheckReader::TakeLine(const std::string& line) {
  // Every line is appended before the model sees it, refused ones included, so the replay repeats
  // them all in order.
  if (!memory_.empty()) {
    const std::string entry = HexLine(line) + '\n';
    platform::AppendFileContents(memory_, {reinterpret_cast<const std::uint8_t*>(entry.data()), entry.size()});
  }
  return model_.Receive(line + "\r");
}

void UsbCheckReader::Type(std::string_view text) {
  // Nothing is typed when there is no keyboard or the model answered nothing.
  if (keyboard_ < 0 || text.empty()) return;
  const std::vector<std::uint8_t> records = platform::KeystrokeRecords(text);
  std::size_t done = 0;
  // Writing loops until every record is out, resuming after partial writes and interrupted calls.
  while (done < records.size()) {
    const ssize_t n = write(keyboard_, records.data() + done, records.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      return;  // nobody has read the keyboard for long: what it types is lost
    }
  }
}

namespace {

// Runs during static initialization, so loading this code is enough to register the reader.
const bool kRegistered = [] {
  cardsim::RegisterSimulatedReader(std::string(kCheckReaderName), [](int index) {
    // The folder is read each time a reader is made; an unset variable gives an empty path, so
    // there is no keyboard and no memory.
    const char* folder = std::getenv(kSimulatorFolderVariable);
    return std::make_shared<UsbCheckReader>(index, folder != nullptr ? folder : "");
  });
  return true;
}();

}  // namespace

}  // namespace micrsim
