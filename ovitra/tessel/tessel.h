#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ovitra {

// The tessel string: the reader's tessel byte program written as codes of three
// decimal digits ("000" to "255"), one code per byte, with no separator. Empty
// means no tessel.

// Longest piece of a tessel string sent in one download command, in characters.
inline constexpr int kTesselChunkLimit = 96;

struct TesselScan {
  int error_position = -1;  // character index of the first bad code, -1 when correct
  int chunk_length = 0;     // characters of whole instructions from the start ending within kTesselChunkLimit
  bool operator==(const TesselScan&) const = default;
};

// Checks the instruction syntax of a tessel string in stored form (no spaces).
// With whole_string false the scan stops at the first instruction that would end
// beyond kTesselChunkLimit, which is how the download measures its next piece.
// On an error the chunk length is 0.
TesselScan ScanTessel(std::string_view tessel, bool whole_string);

// The compiled size in bytes: one byte per three characters, remainder dropped.
int TesselSize(std::string_view tessel);

// The display form: one space after every third character, none at the end.
std::string SpacedTessel(std::string_view tessel);

struct TesselPieces {
  std::vector<std::string> pieces;  // in sending order; joined they give the whole string
  int error_position = -1;          // as ScanTessel(tessel, true); when not -1 there are no pieces
};

// Splits a tessel string into the pieces the download sends: each is the chunk
// ScanTessel(rest, false) measures, so no piece splits an instruction or exceeds
// kTesselChunkLimit. A string that fails the scan gives no pieces at all, so that
// a download never sends part of a program and silently drops the rest.
TesselPieces SplitTesselPieces(std::string_view tessel);

}  // namespace ovitra
