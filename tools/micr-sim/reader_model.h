#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/config/micr_type.h"
#include "platform/serial_line.h"

namespace micrsim {

// How the simulated reader behaves.
struct ReaderOptions {
  ovitra::MicrType type = ovitra::MicrType::Rs232Fullset;
  platform::LineSettings line;              // the reader's own line parameters
  bool silent = false;                      // answers nothing at all
  bool echo = false;                        // a looped-back line: every byte comes straight back, no reader behind it
  int answer_on = 1;                        // a command is answered only at its n-th transmission in a row
  std::set<std::string> missing_registers;  // registers it lacks, e.g. "SWD"
  std::set<int> missing_settings;           // extended settings it lacks
  std::size_t noise = 0;                    // when not 0: answers every command with this many noise bytes
  bool keyboard_line = false;               // a wedge reader: its line has no serial parameters to match
  // Writes it refuses: a register, "FC", "FL" or "SA" is answered "?"; a setting "PRn" is
  // acknowledged but not taken, and reads back as "?" until a value it takes is written.
  std::set<std::string> refused_writes;
  // Answers given in place of the reader's own: to `command` (the command line without its
  // framing, e.g. "SWC" or "PR1"), from its `from`-th arrival on.
  struct ScriptedAnswer {
    std::string command;
    std::string answer;
    int from = 1;
  };
  std::vector<ScriptedAnswer> scripted_answers;
};

// n noise bytes: every byte value, zero included, over and over.
std::string NoiseBytes(std::size_t n);

// A MICR reader of one type, as far as the command set goes: it takes the bytes a
// program sends and returns what the reader would send back. It keeps its registers,
// format code, tessel and extended settings, starting from the type's defaults with
// SWA holding its line parameters. What is written takes effect at once and is kept
// over a restart ("RS") only once saved ("SA"); a restart also moves a serial reader
// to the line parameters of its saved SWA. Only the image type (and the USB reader)
// answers every write; the older types take writes silently, as the program expects (a
// wedge reader types "?" for a write it refuses).
class ReaderModel {
 public:
  explicit ReaderModel(ReaderOptions options);

  // Bytes from the program; returns the reader's answer (possibly empty).
  std::string Receive(std::string_view bytes);

  const ReaderOptions& Options() const { return options_; }
  // The reader's line parameters now (those of the options until a restart changes them).
  const platform::LineSettings& Line() const { return line_; }
  // The register's value, or empty when the reader lacks it.
  std::string Register(std::string_view name) const;
  const std::string& FormatCode() const { return memory_.format_code; }
  const std::vector<std::uint8_t>& Tessel() const { return memory_.tessel; }
  std::string Setting(int number) const;
  bool HasSetting(int number) const;
  int Restarts() const { return restarts_; }
  int Saves() const { return saves_; }
  // Every command line the reader took, without its framing, in order.
  const std::vector<std::string>& Commands() const { return commands_; }

  // The version text of a type, as its "VR" answer (without the final CR).
  static std::string VersionText(ovitra::MicrType type);

 private:
  // What the reader holds: working values, and a saved copy that survives a restart.
  struct Memory {
    std::map<std::string, std::string, std::less<>> registers;
    std::string format_code;
    std::vector<std::uint8_t> tessel;
    std::map<int, std::string> settings;
    std::set<int> refused_settings;  // settings last written with a value refused
  };

  std::string Answer(const std::string& line);
  std::string AnswerSetting(std::string_view body);
  // The answer to a write taken or refused, as the reader's type gives one.
  std::string WriteAnswer(bool taken) const;
  bool StoreTesselPiece(std::string_view digits, bool first);

  ReaderOptions options_;
  void Restart();
  std::string TypedOnKeypad(std::string answer) const;

  std::string pending_;  // bytes of a command not yet ended by CR
  Memory memory_;
  Memory saved_;
  platform::LineSettings line_;
  std::map<std::string, int> arrivals_;  // per command line, for scripted answers
  std::string last_line_;
  int repeats_ = 0;
  int restarts_ = 0;
  int saves_ = 0;
  std::vector<std::string> commands_;
};

}  // namespace micrsim
