// Feeds arbitrary card reports to the parse and derives every text the exports return from the
// record. The first input byte chooses the reader's capabilities; the rest is the report.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dravik/carddata/card_data_getters.h"
#include "dravik/carddata/card_data_text.h"
#include "dravik/carddata/card_report.h"

namespace {

// Every text field of a record must end inside the field, or applications would read past it.
template <std::size_t N>
void CheckTerminated(const char (&field)[N]) {
  if (field[N - 1] != '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dravik;
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const CardReportCapabilities capabilities{(flags & 0x01) != 0, (flags & 0x02) != 0, (flags & 0x04) != 0,
                                            (flags & 0x08) != 0, (flags & 0x10) != 0, (flags & 0x20) != 0};
  const auto record = ParseCardReport({data + 1, size - 1}, capabilities, 0x11);
  if (!record) return 0;

  CheckTerminated(record->tracks);
  CheckTerminated(record->masked_tracks);
  for (const auto& track : record->track) CheckTerminated(track);
  for (const auto& track : record->masked_track) CheckTerminated(track);
  CheckTerminated(record->fluxel);
  CheckTerminated(record->device_serial);
  CheckTerminated(record->first_name);
  CheckTerminated(record->surname);
  CheckTerminated(record->account_number);
  CheckTerminated(record->expiry_month);
  CheckTerminated(record->expiry_year);

  // The bound that callers of DravusGetCardDataStr size their buffers by.
  if (CardDataText(*record, "|", TrailingSeparator::kNo).size() > kCardDataTextFieldsMaximum + 31) std::abort();
  for (int getter = 0; getter <= static_cast<int>(CardDataGetter::kExpDateYear); ++getter) {
    CardDataGetterText(*record, static_cast<CardDataGetter>(getter));
  }
  return 0;
}
