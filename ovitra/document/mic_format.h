#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// The .mic document file: a header text, a version dword, then the configuration's
// fields in a fixed order; versions 2-8 add groups of fields at the end.
inline constexpr std::string_view kMicHeader = "Ovitra Document";
inline constexpr std::uint32_t kMicFirstVersion = 1;
inline constexpr std::uint32_t kMicLastVersion = 8;

// Version 8 for the image type (it holds every extended setting), 1 for the others.
std::uint32_t MicVersionFor(MicrType type);

// The file's bytes for a configuration.
std::vector<std::uint8_t> WriteMic(const ReaderConfiguration& configuration);

enum class MicReadStatus {
  Loaded,
  NotADocument,  // the header text is another one
  BadVersion,    // the version is not 1 to 8
  Damaged,       // the file ends early or holds a value no configuration can have
};

struct MicReadResult {
  MicReadStatus status = MicReadStatus::Damaged;
  std::uint32_t version = 0;
  std::string problem;  // for Damaged: what is wrong and where, as a sentence fragment
};

// Reads a file's bytes over `configuration`: fields that the file's version does not
// hold keep the values they had. When the result is Loaded, `configuration` holds the
// loaded values and `presence` the flags rebuilt from them; otherwise neither changes.
MicReadResult ReadMic(std::span<const std::uint8_t> bytes, ReaderConfiguration& configuration,
                      SettingPresence& presence);

}  // namespace ovitra
