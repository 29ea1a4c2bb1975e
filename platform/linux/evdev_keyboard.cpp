/*
 * Turns Linux input_event records into typed characters and back, through one US-layout table read
 * in both directions. KeystrokeRecords writes the records a keyboard would send for a text.
 * EvdevKeyboard reads a non-blocking descriptor, keeps any cut-off record in partial_, and hands
 * each key event to OnKey, which tracks shift, Ctrl and Caps Lock in members that Close resets.
 * KeyboardDevicesOfVendor finds the event nodes to open by reading sysfs.
 */
#include "platform/evdev_keyboard.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

struct KeyCharacters {
  std::uint16_t code;
  char plain;
  char shifted;
};

// The US layout; the keypad comes last, so that a character is typed on the main keys.
constexpr KeyCharacters kLayout[] = {
    {KEY_1, '1', '!'}, {KEY_2, '2', '@'}, {KEY_3, '3', '#'}, {KEY_4, '4', '$'}, {KEY_5, '5', '%'},
    {KEY_6, '6', '^'}, {KEY_7, '7', '&'}, {KEY_8, '8', '*'}, {KEY_9, '9', '('}, {KEY_0, '0', ')'},
    {KEY_A, 'a', 'A'}, {KEY_B, 'b', 'B'}, {KEY_C, 'c', 'C'}, {KEY_D, 'd', 'D'}, {KEY_E, 'e', 'E'},
    {KEY_F, 'f', 'F'}, {KEY_G, 'g', 'G'}, {KEY_H, 'h', 'H'}, {KEY_I, 'i', 'I'}, {KEY_J, 'j', 'J'},
    {KEY_K, 'k', 'K'}, {KEY_L, 'l', 'L'}, {KEY_M, 'm', 'M'}, {KEY_N, 'n', 'N'}, {KEY_O, 'o', 'O'},
    {KEY_P, 'p', 'P'}, {KEY_Q, 'q', 'Q'}, {KEY_R, 'r', 'R'}, {KEY_S, 's', 'S'}, {KEY_T, 't', 'T'},
    {KEY_U, 'u', 'U'}, {KEY_V, 'v', 'V'}, {KEY_W, 'w', 'W'}, {KEY_X, 'x', 'X'}, {KEY_Y, 'y', 'Y'},
    {KEY_Z, 'z', 'Z'},
    {KEY_MINUS, '-', '_'}, {KEY_EQUAL, '=', '+'}, {KEY_LEFTBRACE, '[', '{'}, {KEY_RIGHTBRACE, ']', '}'},
    {KEY_SEMICOLON, ';', ':'}, {KEY_APOSTROPHE, '\'', '"'}, {KEY_GRAVE, '`', '~'}, {KEY_BACKSLASH, '\\', '|'},
    {KEY_COMMA, ',', '<'}, {KEY_DOT, '.', '>'}, {KEY_SLASH, '/', '?'}, {KEY_SPACE, ' ', ' '},
    {KEY_ENTER, '\r', '\r'}, {KEY_TAB, '\t', '\t'}, {KEY_BACKSPACE, '\b', '\b'}, {KEY_ESC, '\x1b', '\x1b'},
    {KEY_KP0, '0', '0'}, {KEY_KP1, '1', '1'}, {KEY_KP2, '2', '2'}, {KEY_KP3, '3', '3'}, {KEY_KP4, '4', '4'},
    {KEY_KP5, '5', '5'}, {KEY_KP6, '6', '6'}, {KEY_KP7, '7', '7'}, {KEY_KP8, '8', '8'}, {KEY_KP9, '9', '9'},
    {KEY_KPDOT, '.', '.'}, {KEY_KPPLUS, '+', '+'}, {KEY_KPMINUS, '-', '-'}, {KEY_KPASTERISK, '*', '*'},
    {KEY_KPSLASH, '/', '/'}, {KEY_KPENTER, '\r', '\r'},
};

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Writes the raw bytes of one input_event with a zero time stamp, in this build's struct layout.
void Put(std::vector<std::uint8_t>& records, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
  records.insert(records.end(), bytes, bytes + sizeof event);
}

// Each key change gets its own SYN_REPORT, as a device reports it.
void PutKey(std::vector<std::uint8_t>& records, std::uint16_t code, std::int32_t value) {
  Put(records, EV_KEY, code, value);
  Put(records, EV_SYN, SYN_REPORT, 0);
}

std::string ReadFirstLine(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::optional<char> CharacterOfKey(std::uint16_t code, bool shift) {
  for (const KeyCharacters& key : kLayout) {
    if (key.code == code) return shift ? key.shifted : key.plain;
  }
  return std::nullopt;
}

// The first row matching either column wins: '1' gives KEY_1, not KEY_KP1, and '+' gives KEY_EQUAL
// with shift, not KEY_KPPLUS.
std::optional<KeyStroke> KeyOfCharacter(char c) {
  for (const KeyCharacters& key : kLayout) {
    if (key.plain == c) return KeyStroke{key.code, false};
    if (key.shifted == c) return KeyStroke{key.code, true};
  }
  return std::nullopt;
}

// Example: "A" gives shift down, A down, A up and shift up, eight records in all with their
// SYN_REPORTs; "\n" is in no row, so it gives nothing.
std::vector<std::uint8_t> KeystrokeRecords(std::string_view text) {
  std::vector<std::uint8_t> records;
  for (const char c : text) {
    const auto key = KeyOfCharacter(c);
    if (!key) continue;
    if (key->shift) PutKey(records, KEY_LEFTSHIFT, 1);
    PutKey(records, key->code, 1);
    PutKey(records, key->code, 0);
    if (key->shift) PutKey(records, KEY_LEFTSHIFT, 0);
  }
  return records;
}

EvdevKeyboard::~EvdevKeyboard() {
  Close();
}

std::optional<std::string> EvdevKeyboard::Open(const std::string& path) {
  // Closing first drops any grab, partial record and held modifiers of a device opened before.
  Close();
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return OpenProblem(path, errno);
  return std::nullopt;
}

void EvdevKeyboard::Close() {
  if (fd_ < 0) return;
  Release();
  close(fd_);
  fd_ = -1;
  partial_.clear();
  left_shift_ = right_shift_ = left_ctrl_ = right_ctrl_ = caps_lock_ = false;
}

bool EvdevKeyboard::Grab() {
  if (fd_ < 0) return false;
  // The grab is tried only while it is not held; after a failure, a later call tries again.
  if (!grabbed_) grabbed_ = ioctl(fd_, EVIOCGRAB, 1) == 0;
  return grabbed_;
}

void EvdevKeyboard::Release() {
  if (!grabbed_) return;
  ioctl(fd_, EVIOCGRAB, 0);
  grabbed_ = false;
}

std::string EvdevKeyboard::TakeTyped() {
  std::string typed;
  if (fd_ < 0) return typed;
  char buffer[64 * sizeof(input_event)];
  for (;;) {
    // Reads until the descriptor has nothing more: 0 at the end of a recording, or an error such
    // as EAGAIN once the device queue is empty.
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    partial_.append(buffer, static_cast<std::size_t>(n));
    std::size_t at = 0;
    for (; at + sizeof(input_event) <= partial_.size(); at += sizeof(input_event)) {
      input_event event;
      std::memcpy(&event, partial_.data() + at, sizeof event);
      if (event.type == EV_KEY) OnKey(event.code, event.value, typed);
    }
    // Only whole records are decoded; a tail of, say, 10 bytes stays in partial_ and is completed
    // by the next read.
    partial_.erase(0, at);
  }
  return typed;
}

void EvdevKeyboard::OnKey(std::uint16_t code, std::int32_t value, std::string& typed) {
  const bool down = value != 0;  // 1 press, 2 repeat, 0 release
  switch (code) {
    case KEY_LEFTSHIFT: left_shift_ = down; return;
    case KEY_RIGHTSHIFT: right_shift_ = down; return;
    case KEY_LEFTCTRL: left_ctrl_ = down; return;
    case KEY_RIGHTCTRL: right_ctrl_ = down; return;
    case KEY_CAPSLOCK:
      // Caps Lock toggles on a press only, not on repeats or the release.
      if (value == 1) caps_lock_ = !caps_lock_;
      return;
    default:
      break;
  }
  // Releases type nothing; a repeat (value 2) types the character again.
  if (!down) return;
  const bool shift = left_shift_ || right_shift_;
  auto c = CharacterOfKey(code, shift);
  if (!c) return;
  // Caps Lock inverts shift only for letters: Caps with 'a' types 'A', Caps with shift types 'a',
  // and Caps with '1' still types '1'.
  if (caps_lock_ && IsLetter(*c)) c = CharacterOfKey(code, !shift);
  // Example: Ctrl with 'c' (0x63) gives 0x63 & 0x1F = 0x03, and Ctrl with '[' (0x5B) gives 0x1B;
  // digits and other signs are left as they are.
  if ((left_ctrl_ || right_ctrl_) && (IsLetter(*c) || (*c >= '@' && *c <= '_'))) {
    c = static_cast<char>(*c & 0x1F);  // a control character, as Ctrl with a letter or [ \ ] types
  }
  typed += *c;
}

// Permission errors and missing-device errors get advice; any other errno is reported through
// strerror.
std::string OpenProblem(const std::string& path, int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "Cannot read the reader's keyboard device " + path +
             ": permission denied. Let your user read it: add yourself to the group that owns it (`ls -l " + path +
             "` shows it; usually `sudo usermod -aG input $USER`, then log in again), or install a udev rule that "
             "gives your user access to the reader.";
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return "There is no keyboard device " + path +
             ": check that the reader is plugged in and name its device (one of /dev/input/event*).";
    default:
      return "Cannot open the reader's keyboard device " + path + ": " + std::strerror(error) + ".";
  }
}

std::vector<std::string> KeyboardDevicesOfVendor(std::uint16_t vendor_id, const std::string& input_class) {
  std::vector<std::pair<int, std::string>> found;
  std::error_code ec;
  // With the error_code overload, a class folder that cannot be opened gives an empty list instead
  // of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(input_class, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with("event")) continue;
    const std::filesystem::path device = entry.path() / "device";
    const std::string vendor = ReadFirstLine(device / "id" / "vendor");
    char* end = nullptr;
    const unsigned long number = std::strtoul(vendor.c_str(), &end, 16);
    // The vendor file holds hex digits, so "1a2b" is 0x1A2B; an unreadable or non-hex file is
    // skipped.
    if (end == vendor.c_str() || number != vendor_id) continue;
    // A keyboard has keys; the reader's other interfaces (its HID reports) have none.
    const std::string keys = ReadFirstLine(device / "capabilities" / "key");
    // The key capabilities are hex words separated by spaces; a line of only zeros and blanks
    // means the device has no keys.
    if (keys.empty() || keys.find_first_not_of("0 ") == std::string::npos) continue;
    try {
      // "event12" gives 12, so the sort puts event2 before event10, which a sort on the names as
      // strings would not.
      found.emplace_back(std::stoi(name.substr(5)), "/dev/input/" + name);
    } catch (...) {
      continue;  // not an event node of the usual name
    }
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

}  // namespace platform
