// Feeds arbitrary tessel strings to the syntax scan, the size, the spaced form and the
// download pieces: a correct string splits into pieces that are each correct and join to
// the string again, every piece within the download limit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ovitra/tessel/tessel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ovitra;
  const std::string_view tessel(reinterpret_cast<const char*>(data), size);
  const TesselScan whole = ScanTessel(tessel, true);
  const TesselScan first = ScanTessel(tessel, false);
  if (first.chunk_length > kTesselChunkLimit) __builtin_trap();
  // A bad code lies within the string, or just past its end where an unfinished last
  // instruction lacks its next operand.
  if (whole.error_position > static_cast<int>(size)) __builtin_trap();
  if (whole.error_position == static_cast<int>(size) && size % 3 != 0) __builtin_trap();
  if (TesselSize(tessel) != static_cast<int>(size / 3)) __builtin_trap();
  SpacedTessel(tessel);
  if (whole.error_position != -1) return 0;
  const TesselPieces pieces = SplitTesselPieces(tessel);
  std::string joined;
  for (const std::string& piece : pieces.pieces) {
    if (piece.size() > static_cast<std::size_t>(kTesselChunkLimit)) __builtin_trap();
    joined += piece;
  }
  if (pieces.error_position == -1 && joined != tessel) __builtin_trap();
  return 0;
}
