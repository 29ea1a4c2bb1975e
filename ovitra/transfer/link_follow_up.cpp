/*
 * Translates an eight-character SWA bit string into the communication settings used once the
 * reader restarts. Bit reads the string's bits, and the interface type and MICR type decide which
 * values are derived from them.
 */
#include "ovitra/transfer/link_follow_up.h"

#include <algorithm>
#include <array>

namespace ovitra {
namespace {

bool Bit(std::string_view swa, int b) {
  // Bit 0 is the last character and bit 7 the first, so in "00000101" bits 0 and 2 are set.
  return swa[static_cast<std::size_t>(7 - b)] == '1';
}

}  // namespace

void FollowNewSwa(CommunicationSettings& settings, MicrType configuration_type, std::string_view swa) {
  if (swa.size() != 8 || !std::all_of(swa.begin(), swa.end(), [](char c) { return c == '0' || c == '1'; })) return;
  // Bits 2, 1 and 0 form the baud code; "00000101" gives 5, which outside the Pictavo list becomes
  // baud index 4.
  const int baud_code = (Bit(swa, 2) ? 4 : 0) + (Bit(swa, 1) ? 2 : 0) + (Bit(swa, 0) ? 1 : 0);
  switch (settings.interface_type) {
    case kInterfaceUsbKb:
      return;
    case kInterfaceWedge:
      settings.telephone_keypad = Bit(swa, 5) && baud_code == 0b010 ? 1 : 0;
      return;
    default:
      break;
  }
  // Bits 4, 3 and 6 form the data code. With the four-entry table, code 5 gives 7 data bits, stop
  // index 1 and parity kParity[2].
  const int data_code = (Bit(swa, 4) ? 4 : 0) + (Bit(swa, 3) ? 2 : 0) + (Bit(swa, 6) ? 1 : 0);
  const bool image_baud_list = configuration_type == MicrType::PictavoRs232;
  if (baud_code == 0) {
    settings.baud_index = 8;  // 57600
  } else if (image_baud_list && baud_code == 1) {
    settings.baud_index = 7;  // 38400
  } else if (image_baud_list && baud_code == 2) {
    settings.baud_index = 9;  // 115200
  } else {
    settings.baud_index = static_cast<std::uint8_t>(baud_code - 1);
  }
  if (configuration_type == MicrType::KestivRs232 || configuration_type == MicrType::PictavoRs232) {
    static constexpr std::array<std::uint8_t, 8> kParity = {0, 0, 2, 1, 2, 2, 1, 1};
    settings.data_bits = data_code >= 4 ? 7 : 8;
    settings.stop_bits_index = data_code % 2 == 0 || data_code == 3 ? 0 : 1;
    settings.parity_index = kParity[static_cast<std::size_t>(data_code)];
  } else {
    static constexpr std::array<std::uint8_t, 4> kParity = {0, 3, 2, 1};
    settings.data_bits = data_code >= 2 ? 7 : 8;
    settings.stop_bits_index = static_cast<std::uint8_t>(data_code % 2);
    settings.parity_index = kParity[static_cast<std::size_t>(data_code / 2)];
  }
}

}  // namespace ovitra
