#pragma once

#include <cstdint>
#include <optional>

namespace ovitra {

// A list option: the index of the selected item, or no selection.
using ListSelection = std::optional<int>;

// The five framing characters a serial reader adds around its data (wedge readers use three of them).
struct FramingFlags {
  bool leading_stx = false;
  bool leading_esc = false;
  bool etx = false;
  bool cr = false;
  bool trailing_lf = false;

  bool operator==(const FramingFlags&) const = default;
};

// The settings of one serial port of the reader (host port in SWA, auxiliary port in SWD).
struct PortOptions {
  bool intercharacter_delay = false;
  bool cts_dsr_use = false;
  ListSelection data_format;  // the data bits, stop bits and parity list of the port
  ListSelection baud;         // the baud list of the port

  bool operator==(const PortOptions&) const = default;
};

// Radio groups: None means no radio of the group is set.
enum class WedgeKeyboard : std::uint8_t { None, At, Ncr };
enum class Keypad : std::uint8_t { None, Calculator, Telephone };
enum class ImageInterface : std::uint8_t { None, Rs232, Network };
enum class ImagePort : std::uint8_t { None, Host, Aux };
enum class ImageDpi : std::uint8_t { None, Dpi100, Dpi200, Dpi300 };

// The options the Configure and More Options dialogs show, which EncodeSwitches and
// EncodeImageSwitches pack into switch texts. A dialog starts with every flag off, no
// list selection and no radio set, then decodes its switch texts.
struct SwitchOptions {
  PortOptions host_port;  // serial SWA

  // Framing (SWB).
  ListSelection comm_mode;  // index of kCommModes; 0 = framing options set one by one
  FramingFlags framing;     // what the five framing check boxes show
  bool trailing_esc = false;
  bool send_data_after_error = false;
  bool send_status = false;

  // SWC.
  bool active_rts = false;
  bool cmc7 = false;
  ListSelection invalid_command_response;
  bool no_micr_response = false;
  bool extended_replies = false;
  bool card_data_message_single = false;
  bool data_header = false;

  // HW.
  bool y_option = false;
  bool id_card_decoding = false;
  bool track1 = false;
  bool track2 = false;
  bool track3 = false;
  bool emf_detect = false;

  // SWF.
  bool extended_status = false;
  bool suppress_micr = false;
  ListSelection micr_scanning;
  bool transfer_progress_messages = false;

  // Wedge SWA and SWB.
  WedgeKeyboard keyboard = WedgeKeyboard::None;
  Keypad keypad = Keypad::None;
  ListSelection enter_key;  // index of kEnterKeys

  // More Options dialog.
  PortOptions aux_port;  // SWD

  // Image transfer (SWE) and image options (SWI), More Options dialog.
  ImageInterface interface = ImageInterface::None;
  ImagePort port = ImagePort::None;
  ListSelection protocol;
  ListSelection output_port;
  ListSelection image_type;
  bool auto_send_image = false;
  bool auto_save_image = false;
  ImageDpi dpi = ImageDpi::None;

  // Not shown: the user changed the comm mode or a framing option since the last encoding.
  bool framing_touched = false;

  bool operator==(const SwitchOptions&) const = default;
};

}  // namespace ovitra
