#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/card-sim/simulated_readers.h"
#include "tools/micr-sim/reader_model.h"

namespace micrsim {

// The name that puts a simulated USB check reader on the simulated HID bus
// (DRAVIK_SIMULATOR=check).
inline constexpr std::string_view kCheckReaderName = "check";
// It lists as the known device "Standard Swipe in Keyboard Mode": a reader in keyboard mode
// that frames its commands simply.
inline constexpr std::uint16_t kCheckReaderProductId = 0x01;
// The folder where a simulated check reader keeps what outlives a process: its keyboard
// (check-keyboard) and its memory (check-memory). Unset: it has neither.
inline constexpr const char* kSimulatorFolderVariable = "DRAVIK_SIMULATOR_DIR";

// A MICR check reader of type 7 attached over USB in keyboard mode. It takes the command
// 07 whose data is text (a command line of the reader model, ended by CR, possibly spread
// over several commands) and answers it with an empty response; it types the model's
// answer to each complete line on its keyboard: a FIFO of input_event records, read as
// the reader's keyboard device is. A line ending in "MSR0200" resets it: what came before
// in the line is forgotten and the reader restarts onto its saved configuration.
//
// Its memory is every line it was given, replayed when it is made again, so a reader
// keeps its configuration from one program run to the next as a reader that stays
// powered does. Unplugging it changes neither.
class UsbCheckReader final : public cardsim::SimpleFrameReader {
 public:
  // folder empty: no keyboard (the typed answers go nowhere) and no memory.
  UsbCheckReader(int index, const std::filesystem::path& folder);
  ~UsbCheckReader() override;

  // Where reader number `index` types and keeps its memory in a folder.
  static std::filesystem::path KeyboardPath(const std::filesystem::path& folder, int index = 1);
  static std::filesystem::path MemoryPath(const std::filesystem::path& folder, int index = 1);

  // The configuration it holds now.
  std::string Register(std::string_view name) const;
  std::vector<std::uint8_t> Tessel() const;
  std::string FormatCode() const;
  int KeyboardResets() const;

 protected:
  void OnCommand(const cardsim::Bytes& command) override;

 private:
  // Gives a complete line to the model and remembers it; the model's answer. Mutex held.
  std::string TakeLine(const std::string& line);
  void Type(std::string_view text);

  ReaderModel model_;
  std::string line_;  // characters of a command line not yet ended by CR
  std::filesystem::path memory_;
  int keyboard_ = -1;
  int keyboard_resets_ = 0;
};

}  // namespace micrsim
