// Feeds arbitrary track texts to the track parser and the cardholder field extraction. The first
// input byte chooses the encode type (ISO, AAMVA, another type or none); the rest holds the
// three tracks separated by line feeds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dravik/carddata/cardholder_fields.h"
#include "dravik/carddata/track_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik;
  if (size == 0) return 0;
  std::optional<std::uint32_t> encode_type;
  if (data[0] % 4 != 3) encode_type = data[0] % 4;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view tracks[3];
  for (std::string_view& track : tracks) {
    const auto end = rest.find('\n');
    track = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  const TrackFields fields = ParseTracks(tracks[0], tracks[1], tracks[2], encode_type);
  // A rule that fails leaves no fields behind.
  if (fields.CardType().empty() && !fields.All().empty()) __builtin_trap();
  ExtractCardholderFields(tracks[0], tracks[1], tracks[2], encode_type.value_or(2));
  return 0;
}
