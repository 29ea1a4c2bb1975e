#include "ovitra/tessel/tessel.h"

#include <array>
#include <optional>

namespace ovitra {
namespace {

constexpr int kCodeLength = 3;
constexpr int kLastOpcode = 49;

// Length of each instruction in bytes, the opcode included, by opcode.
constexpr std::array<int, kLastOpcode + 1> kInstructionLength = {
    2, 2, 2, 2, 2, 2, 2,        // 0-6
    1, 1,                       // 7, 8
    3,                          // 9
    1, 1, 1,                    // 10-12
    3, 3, 3, 3, 3, 3,           // 13-18
    2,                          // 19
    1,                          // 20
    2,                          // 21
    1,                          // 22
    2, 2, 2, 2, 2,              // 23-27
    1,                          // 28
    3, 3, 3, 3, 3, 3,           // 29-34
    2, 2,                       // 35, 36
    1,                          // 37
    2, 2, 2, 2, 2, 2, 2, 2, 2,  // 38-46
    1,                          // 47
    2, 2,                       // 48, 49
};

// The value of the code at position, or nullopt when fewer than three characters
// remain, one is not a digit, or the value is above 255.
std::optional<int> CodeAt(std::string_view tessel, std::size_t position) {
  if (position + kCodeLength > tessel.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = position; i < position + kCodeLength; ++i) {
    const char c = tessel[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 255) return std::nullopt;
  return value;
}

}  // namespace

TesselScan ScanTessel(std::string_view tessel, bool whole_string) {
  TesselScan scan;
  std::size_t p = 0;
  while (p < tessel.size()) {
    const std::optional<int> opcode = CodeAt(tessel, p);
    if (!opcode || *opcode > kLastOpcode) return {static_cast<int>(p), 0};
    const std::size_t end = p + kCodeLength * kInstructionLength[*opcode];
    for (std::size_t q = p + kCodeLength; q < end; q += kCodeLength) {
      if (!CodeAt(tessel, q)) return {static_cast<int>(q), 0};
    }
    if (end <= kTesselChunkLimit) {
      scan.chunk_length = static_cast<int>(end);
    } else if (!whole_string) {
      return scan;
    }
    p = end;
  }
  return scan;
}

int TesselSize(std::string_view tessel) {
  return static_cast<int>(tessel.size() / kCodeLength);
}

std::string SpacedTessel(std::string_view tessel) {
  std::string spaced;
  spaced.reserve(tessel.size() + tessel.size() / kCodeLength);
  for (std::size_t i = 0; i < tessel.size(); ++i) {
    spaced += tessel[i];
    if ((i + 1) % kCodeLength == 0 && i + 1 != tessel.size()) spaced += ' ';
  }
  return spaced;
}

TesselPieces SplitTesselPieces(std::string_view tessel) {
  TesselPieces result;
  result.error_position = ScanTessel(tessel, true).error_position;
  if (result.error_position != -1) return result;
  // Every rest of a correct string starts on an instruction, whose length is far
  // below the chunk limit, so each chunk is non-empty and the loop ends.
  for (std::string_view rest = tessel; !rest.empty();) {
    const std::size_t length = static_cast<std::size_t>(ScanTessel(rest, false).chunk_length);
    if (length == 0) break;
    result.pieces.emplace_back(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  return result;
}

}  // namespace ovitra
