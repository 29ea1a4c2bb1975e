/*
 * Translates in both directions between switch register texts and the dialog's SwitchOptions,
 * returning a SwitchDisplay for the dialog each time. Each text is parsed into a Register byte and
 * a lambda touches only the bits that options own; encoding writes the byte back, so bits no
 * option covers keep their values. An empty or malformed text is skipped both ways. The MICR type
 * picks the serial layout (shared with the image type) or the wedge layout, while the
 * application's MICR type alone decides the USB KB rule. SWD, SWE and SWI have their own
 * encode/decode pair, and SWI is touched only while its presence flag is set.
 */
#include "ovitra/config/switch_encoding.h"

#include <cstddef>
#include <optional>

#include "ovitra/config/switch_value_lists.h"

namespace ovitra {
namespace {

// The image type packs its host port, framing, SWC and HW as the serial types do.
bool IsSerialLayout(MicrType type) {
  const SwitchLayout layout = LayoutOf(type);
  return layout == SwitchLayout::Serial || layout == SwitchLayout::Image;
}

// One register's byte while it is packed or unpacked; bit b is character 8 - b of the text.
class Register {
 public:
  // The first character becomes bit 7 because each step shifts the value left: "10000001" parses
  // to 0x81.
  static std::optional<Register> Parse(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
      if (c != '0' && c != '1') return std::nullopt;
      value = (value << 1) | (c == '1' ? 1u : 0u);
    }
    return Register(static_cast<std::uint8_t>(value));
  }

  std::string Text() const {
    // Writes bit b at index 7 - b, undoing Parse: 0x81 gives back "10000001".
    std::string text(8, '0');
    for (int b = 0; b < 8; ++b)
      if (Bit(b)) text[7 - b] = '1';
    return text;
  }

  bool Bit(int b) const { return ((value_ >> b) & 1u) != 0; }
  void SetBit(int b, bool on) {
    const auto mask = static_cast<std::uint8_t>(1u << b);
    value_ = static_cast<std::uint8_t>(on ? (value_ | mask) : (value_ & ~mask));
  }
  // Bits high..low as a number, high the most significant.
  int Field(int high, int low) const { return (value_ >> low) & ((1 << (high - low + 1)) - 1); }
  // Writes the low high - low + 1 bits of value, lowest first; higher bits of value are dropped.
  // SetField(2, 0, 5) sets bits 2 and 0 and clears bit 1.
  void SetField(int high, int low, int value) {
    for (int b = low; b <= high; ++b) SetBit(b, ((value >> (b - low)) & 1) != 0);
  }

 private:
  // Private, so a Register is built only by Parse and holds the byte of a well-formed text.
  explicit Register(std::uint8_t value) : value_(value) {}
  std::uint8_t value_;
};

// Packs a present, well-formed switch text; an empty (absent) or malformed text stays as it is.
template <class Pack>
void Rewrite(std::string& text, Pack&& pack) {
  auto reg = Register::Parse(text);
  if (!reg) return;
  pack(*reg);
  text = reg->Text();
}

// Unpacks a present, well-formed switch text; an empty or malformed text sets nothing.
template <class Unpack>
void Read(const std::string& text, Unpack&& unpack) {
  if (const auto reg = Register::Parse(text)) unpack(*reg);
}

// The selected index when it names an item of a list of `size` items.
std::optional<int> Selected(const ListSelection& selection, std::size_t size) {
  // Negative or too-large indexes count as no selection, so packers leave the bits of such a list
  // unchanged.
  if (selection && *selection >= 0 && static_cast<std::size_t>(*selection) < size) return *selection;
  return std::nullopt;
}

// The fixed comm mode selected, if any (indexes 1 to 8).
const CommMode* FixedCommMode(const ListSelection& comm_mode) {
  const auto index = Selected(comm_mode, kCommModes.size());
  // Index 0 is the entry without a fixed mode, so it maps to null just like no selection.
  return index && *index != 0 ? &kCommModes[*index] : nullptr;
}

// Serial SWA and SWD: the data code is spread over bits 4, 3 and 6.
void PackPort(Register& r, const PortOptions& port) {
  r.SetBit(7, port.intercharacter_delay);
  // Inverted: bit 5 set means CTS/DSR is not used.
  r.SetBit(5, !port.cts_dsr_use);
  // Data code 5 (binary 101) sets bit 4, clears bit 3 and sets bit 6; UnpackPort's Field(4, 3) * 2
  // + bit 6 gives back 2 * 2 + 1 = 5.
  if (const auto data = Selected(port.data_format, 8)) {
    r.SetBit(4, (*data & 4) != 0);
    r.SetBit(3, (*data & 2) != 0);
    r.SetBit(6, (*data & 1) != 0);
  }
  if (const auto baud = Selected(port.baud, 8)) r.SetField(2, 0, *baud);
}

void UnpackPort(const Register& r, PortOptions& port) {
  port.intercharacter_delay = r.Bit(7);
  port.cts_dsr_use = !r.Bit(5);
  port.data_format = r.Field(4, 3) * 2 + (r.Bit(6) ? 1 : 0);
  port.baud = r.Field(2, 0);
}

// Serial SWB bits 4-0.
void PackFraming(Register& r, const FramingFlags& framing) {
  r.SetBit(4, framing.leading_stx);
  r.SetBit(3, framing.leading_esc);
  r.SetBit(2, framing.etx);
  r.SetBit(1, framing.cr);
  r.SetBit(0, framing.trailing_lf);
}

FramingFlags UnpackFraming(const Register& r) {
  return {.leading_stx = r.Bit(4), .leading_esc = r.Bit(3), .etx = r.Bit(2), .cr = r.Bit(1), .trailing_lf = r.Bit(0)};
}

// HW bits 5-1, shared by the serial and wedge layouts.
void PackHardware(Register& r, const SwitchOptions& o) {
  r.SetBit(5, o.id_card_decoding);
  r.SetBit(4, o.track1);
  r.SetBit(3, o.track2);
  r.SetBit(2, o.track3);
  // Inverted: bit 1 set means EMF detection is off.
  r.SetBit(1, !o.emf_detect);
}

void UnpackHardware(const Register& r, SwitchOptions& o) {
  o.id_card_decoding = r.Bit(5);
  o.track1 = r.Bit(4);
  o.track2 = r.Bit(3);
  o.track3 = r.Bit(2);
  o.emf_detect = !r.Bit(1);
}

void UnpackSwf(const Register& r, SwitchOptions& o) {
  o.extended_status = r.Bit(0);
  o.suppress_micr = r.Bit(1);
  o.micr_scanning = r.Field(3, 2);
  o.transfer_progress_messages = r.Bit(4);
}

SwitchDisplay FramingDisplay(const SwitchOptions& o, bool usb_kb) {
  SwitchDisplay display;
  display.framing = o.framing;
  // Framing is editable under the USB KB rule or while no fixed comm mode is selected; a fixed
  // mode dictates it.
  display.framing_changeable = usb_kb || FixedCommMode(o.comm_mode) == nullptr;
  return display;
}

SwitchDisplay EncodeSerial(MicrType type, bool usb_kb, SwitchOptions& o, SwitchTexts& t) {
  Rewrite(t.SWA, [&](Register& r) { PackPort(r, o.host_port); });

  // Under the USB KB rule the comm mode selection is ignored.
  const CommMode* fixed = usb_kb ? nullptr : FixedCommMode(o.comm_mode);
  // The fixed mode's framing replaces the options' own, so the dialog shows what the mode sends.
  if (fixed) o.framing = fixed->framing;
  Rewrite(t.SWB, [&](Register& r) {
    if (fixed) {
      // Bits 7 and 4-0 come from the mode's pattern; bits 5 and 6 belong to the two options set
      // after this branch.
      for (int b : {7, 4, 3, 2, 1, 0}) r.SetBit(b, ((*fixed->pattern >> b) & 1) != 0);
    } else if (usb_kb || o.framing_touched) {
      // The comm mode list is not shown under the USB KB rule, so bit 7 stays clear.
      r.SetBit(7, false);
      // Framing bits 4-0 are written only after the user changed them. With neither case above,
      // bits 7 and 4-0 all keep the register's values.
      if (o.framing_touched) PackFraming(r, o.framing);
    }
    r.SetBit(5, o.send_data_after_error);
    r.SetBit(6, o.send_status);
  });

  Rewrite(t.SWC, [&](Register& r) {
    r.SetBit(3, o.active_rts);
    r.SetBit(0, o.cmc7);
    // Without a selection the code is 3, which has no list entry and so decodes back to none.
    r.SetField(2, 1, Selected(o.invalid_command_response, kInvalidCommandResponseList.size()).value_or(3));
    // Subset types own neither SWC bits 5-4 nor the HW register.
    if (!IsSubset(type)) {
      r.SetBit(5, o.card_data_message_single);
      r.SetBit(4, o.data_header);
    }
    if (IsImage(type)) {
      r.SetBit(7, o.no_micr_response);
      r.SetBit(6, o.extended_replies);
    }
  });

  if (!IsSubset(type)) {
    Rewrite(t.HW, [&](Register& r) {
      PackHardware(r, o);
      r.SetBit(0, o.y_option);
    });
  }
  if (IsImage(type)) EncodeSwf(o, t.SWF);

  SwitchDisplay display = FramingDisplay(o, usb_kb);
  display.trailing_lf_label = usb_kb ? kRfuLabel : kTrailingLfLabel;
  return display;
}

SwitchDisplay DecodeSerial(MicrType type, bool usb_kb, const SwitchTexts& t, SwitchOptions& o) {
  Read(t.SWA, [&](const Register& r) { UnpackPort(r, o.host_port); });

  Read(t.SWB, [&](const Register& r) {
    // Ignored under the USB KB rule, matching the encoder, which clears it.
    const bool bit7 = !usb_kb && r.Bit(7);
    // Outside the rule, SWB "10000011" gives pattern 0x80 | 3 = 0x83. The loop keeps the last
    // table entry with that pattern, or 0 when none matches.
    const int pattern = usb_kb ? 0 : (bit7 ? 0x80 : 0) | r.Field(4, 0);
    int index = 0;
    for (std::size_t i = 1; i < kCommModes.size(); ++i)
      if (kCommModes[i].pattern == pattern) index = static_cast<int>(i);
    o.comm_mode = index;
    // A matched fixed mode takes its table framing. Under the rule the index is still stored, but
    // framing comes from the bits.
    if (index != 0 && !usb_kb) {
      o.framing = kCommModes[index].framing;
    } else {
      // Bit 7 with a pattern outside the table cannot be shown as framing characters.
      o.framing = bit7 ? FramingFlags{} : UnpackFraming(r);
    }
    o.send_data_after_error = r.Bit(5);
    o.send_status = r.Bit(6);
  });

  Read(t.SWC, [&](const Register& r) {
    o.active_rts = r.Bit(3);
    o.cmc7 = r.Bit(0);
    o.invalid_command_response = Selected(r.Field(2, 1), kInvalidCommandResponseList.size());
    if (!IsSubset(type)) {
      o.card_data_message_single = r.Bit(5);
      o.data_header = r.Bit(4);
    }
    if (IsImage(type)) {
      o.no_micr_response = r.Bit(7);
      o.extended_replies = r.Bit(6);
    }
  });

  if (!IsSubset(type)) {
    Read(t.HW, [&](const Register& r) {
      UnpackHardware(r, o);
      // For the UsbKbWedge type, y_option keeps its previous value.
      if (type != MicrType::UsbKbWedge) o.y_option = r.Bit(0);
    });
  }
  if (IsImage(type)) Read(t.SWF, [&](const Register& r) { UnpackSwf(r, o); });

  SwitchDisplay display = FramingDisplay(o, usb_kb);
  display.trailing_lf_label = usb_kb ? kRfuLabel : kTrailingLfLabel;
  return display;
}

// Codes of wedge SWA bits 2-0. Any other code decodes as no keyboard, and encoding with no
// keyboard leaves those bits unchanged.
constexpr int kKeyboardAt = 0b110;
constexpr int kKeyboardNcr = 0b010;

SwitchDisplay EncodeWedge(MicrType type, bool usb_kb, SwitchOptions& o, SwitchTexts& t) {
  Rewrite(t.SWA, [&](Register& r) {
    r.SetBit(5, o.keypad == Keypad::Telephone);
    // Bits 4-3 read 00 as "send data after error"; any other pair as off, so an existing one is kept.
    if (o.send_data_after_error) {
      r.SetField(4, 3, 0b00);
    } else if (r.Field(4, 3) == 0b00) {
      r.SetField(4, 3, 0b01);
    }
    if (o.keyboard == WedgeKeyboard::At) r.SetField(2, 0, kKeyboardAt);
    if (o.keyboard == WedgeKeyboard::Ncr) r.SetField(2, 0, kKeyboardNcr);
  });

  Rewrite(t.SWB, [&](Register& r) {
    // Without a selection (a pattern without an entry was decoded) the pattern's bits are kept.
    if (const auto key = Selected(o.enter_key, kEnterKeys.size())) {
      // The three-bit pattern is spread over bits 7, 5 and 1: 0b101 sets bits 7 and 1 and clears
      // bit 5.
      const std::uint8_t pattern = kEnterKeys[*key].pattern;
      r.SetBit(7, (pattern & 0b100) != 0);
      r.SetBit(5, (pattern & 0b010) != 0);
      r.SetBit(1, (pattern & 0b001) != 0);
    }
    r.SetBit(6, o.send_status);
    // Runs after the enter key bits, so under the USB KB rule bit 7 ends clear even when the key's
    // pattern has it.
    if (usb_kb) r.SetBit(7, false);
    r.SetBit(0, o.trailing_esc);
    r.SetBit(2, o.framing.etx);
    r.SetBit(3, o.framing.leading_esc);
    r.SetBit(4, o.framing.leading_stx);
  });

  Rewrite(t.SWC, [&](Register& r) {
    r.SetBit(0, o.cmc7);
    // Inverted from the serial layout: bit 5 set means card data is not sent as a single message.
    if (!IsSubset(type)) r.SetBit(5, !o.card_data_message_single);
    r.SetBit(4, o.data_header);
  });
  if (!IsSubset(type)) Rewrite(t.HW, [&](Register& r) { PackHardware(r, o); });

  // Passing true makes wedge framing always editable.
  SwitchDisplay display = FramingDisplay(o, true);
  // The keypad choice is offered only with the NCR keyboard.
  display.keypad_available = o.keyboard == WedgeKeyboard::Ncr;
  return display;
}

SwitchDisplay DecodeWedge(MicrType type, bool usb_kb, const SwitchTexts& t, SwitchOptions& o) {
  Read(t.SWA, [&](const Register& r) {
    o.keypad = r.Bit(5) ? Keypad::Telephone : Keypad::Calculator;
    o.send_data_after_error = r.Field(4, 3) == 0b00;
    const int keyboard = r.Field(2, 0);
    o.keyboard = keyboard == kKeyboardAt    ? WedgeKeyboard::At
                 : keyboard == kKeyboardNcr ? WedgeKeyboard::Ncr
                                            : WedgeKeyboard::None;
  });

  Read(t.SWB, [&](const Register& r) {
    // Rebuilds the enter key pattern from bits 7, 5 and 1, with bit 7 counting only outside the
    // USB KB rule.
    const int pattern = (!usb_kb && r.Bit(7) ? 0b100 : 0) | (r.Bit(5) ? 0b010 : 0) | (r.Bit(1) ? 0b001 : 0);
    // Cleared first, so a pattern with no entry leaves no selection, and the encoder then keeps
    // those bits.
    o.enter_key = std::nullopt;
    for (std::size_t i = 0; i < kEnterKeys.size(); ++i)
      if (kEnterKeys[i].pattern == pattern) o.enter_key = static_cast<int>(i);
    o.send_status = r.Bit(6);
    o.trailing_esc = r.Bit(0);
    o.framing.etx = r.Bit(2);
    o.framing.leading_esc = r.Bit(3);
    o.framing.leading_stx = r.Bit(4);
  });

  Read(t.SWC, [&](const Register& r) {
    o.cmc7 = r.Bit(0);
    if (!IsSubset(type)) {
      o.card_data_message_single = !r.Bit(5);
      o.data_header = r.Bit(4);
    }
  });
  if (!IsSubset(type)) Read(t.HW, [&](const Register& r) { UnpackHardware(r, o); });

  SwitchDisplay display = FramingDisplay(o, true);
  display.keypad_available = o.keyboard == WedgeKeyboard::Ncr;
  display.trailing_lf_label = usb_kb ? kRfuLabel : kTrailingLfLabel;
  return display;
}

}  // namespace

// Copies the five registers the layout functions use; SWD, SWE and SWI go through
// ImageSwitchTextsOf.
SwitchTexts SwitchTextsOf(const ReaderConfiguration& c) {
  return {c.SWA, c.SWB, c.SWC, c.HW, c.SWF};
}

// Writes back only these five texts; the image registers, format code and tessel are untouched.
void StoreSwitchTexts(const SwitchTexts& t, ReaderConfiguration& c) {
  c.SWA = t.SWA;
  c.SWB = t.SWB;
  c.SWC = t.SWC;
  c.HW = t.HW;
  c.SWF = t.SWF;
}

ImageSwitchTexts ImageSwitchTextsOf(const ReaderConfiguration& c) {
  return {c.SWD, c.SWE, c.SWI};
}

void StoreImageSwitchTexts(const ImageSwitchTexts& t, ReaderConfiguration& c) {
  c.SWD = t.SWD;
  c.SWE = t.SWE;
  c.SWI = t.SWI;
}

// Decided by the application's MICR type, not by the type being edited.
bool UsbKbRuleApplies(MicrType application_micr_type) {
  return application_micr_type == MicrType::UsbKbWedge;
}

std::string_view TrailingLfLabel(MicrType application_micr_type) {
  return UsbKbRuleApplies(application_micr_type) ? kRfuLabel : kTrailingLfLabel;
}

SwitchDisplay EncodeSwitches(MicrType micr_type, MicrType application_micr_type, SwitchOptions& options,
                             SwitchTexts& texts) {
  const bool usb_kb = UsbKbRuleApplies(application_micr_type);
  // A type of neither layout changes no text and gets only the framing display.
  const SwitchDisplay display = IsSerialLayout(micr_type) ? EncodeSerial(micr_type, usb_kb, options, texts)
                                : IsWedge(micr_type)      ? EncodeWedge(micr_type, usb_kb, options, texts)
                                                          : FramingDisplay(options, usb_kb);
  // Cleared after every pass, so a later encode leaves SWB bits 4-0 alone unless framing is edited
  // again or a fixed mode applies.
  options.framing_touched = false;
  return display;
}

SwitchDisplay DecodeSwitches(MicrType micr_type, MicrType application_micr_type, const SwitchTexts& texts,
                             SwitchOptions& options) {
  const bool usb_kb = UsbKbRuleApplies(application_micr_type);
  if (IsSerialLayout(micr_type)) return DecodeSerial(micr_type, usb_kb, texts, options);
  if (IsWedge(micr_type)) return DecodeWedge(micr_type, usb_kb, texts, options);
  return FramingDisplay(options, usb_kb);
}

void EncodeSwf(const SwitchOptions& options, std::string& swf) {
  Rewrite(swf, [&](Register& r) {
    r.SetBit(0, options.extended_status);
    r.SetBit(1, options.suppress_micr);
    if (const auto scanning = Selected(options.micr_scanning, kMicrScanningList.size())) r.SetField(3, 2, *scanning);
    r.SetBit(4, options.transfer_progress_messages);
  });
}

void EncodeImageSwitches(const SwitchOptions& o, const SettingPresence& presence, ImageSwitchTexts& t) {
  // The auxiliary port uses the host port's SWA bit layout.
  Rewrite(t.SWD, [&](Register& r) { PackPort(r, o.aux_port); });

  Rewrite(t.SWE, [&](Register& r) {
    r.SetBit(7, o.interface == ImageInterface::Network);
    r.SetBit(6, o.port == ImagePort::Aux);
    // Output port and protocol bits are kept when their lists have no valid selection.
    if (const auto output = Selected(o.output_port, kOutputPortList.size())) r.SetField(5, 4, *output);
    if (const auto protocol = Selected(o.protocol, kImageProtocolList.size())) r.SetField(2, 0, *protocol);
  });

  // Without the SWI presence flag, SWI is left exactly as it is.
  if (!presence.Has(SettingPresence::kSwi)) return;
  Rewrite(t.SWI, [&](Register& r) {
    if (const auto image = Selected(o.image_type, kImageTypeList.size())) {
      // Black/white is 000; the grey levels are 1 followed by their index less one.
      r.SetBit(7, *image != 0);
      // For example, index 3 sets bit 7 and writes 2 into bits 6-5 (bit 6 set, bit 5 clear); the
      // decoder's 2 + 1 + 0 gives back 3.
      r.SetField(6, 5, *image == 0 ? 0 : *image - 1);
    }
    r.SetBit(4, o.auto_send_image);
    r.SetBit(3, o.auto_save_image);
    // Each DPI choice has its own code in bits 1-0; ImageDpi::None leaves them unchanged.
    if (o.dpi == ImageDpi::Dpi100) r.SetField(1, 0, 0b01);
    if (o.dpi == ImageDpi::Dpi200) r.SetField(1, 0, 0b00);
    if (o.dpi == ImageDpi::Dpi300) r.SetField(1, 0, 0b11);
  });
}

void DecodeImageSwitches(const ImageSwitchTexts& t, const SettingPresence& presence, SwitchOptions& o) {
  Read(t.SWD, [&](const Register& r) { UnpackPort(r, o.aux_port); });

  Read(t.SWE, [&](const Register& r) {
    o.interface = r.Bit(7) ? ImageInterface::Network : ImageInterface::Rs232;
    o.port = r.Bit(6) ? ImagePort::Aux : ImagePort::Host;
    o.output_port = r.Field(5, 4);
    // Protocol codes 5 to 7 have no list entry: the list keeps its selection.
    if (const auto protocol = Selected(r.Field(2, 0), kImageProtocolList.size())) o.protocol = protocol;
  });

  if (!presence.Has(SettingPresence::kSwi)) return;
  Read(t.SWI, [&](const Register& r) {
    // Inverts the SWI packing: bit 7 alone gives 1, bits 7 and 5 give 2, bits 7 and 6 give 3, and
    // all three give 4.
    o.image_type = (r.Bit(6) ? 2 : 0) + (r.Bit(7) ? 1 : 0) + (r.Bit(5) ? 1 : 0);
    o.auto_send_image = r.Bit(4);
    o.auto_save_image = r.Bit(3);
    switch (r.Field(1, 0)) {
      case 0b01:
        o.dpi = ImageDpi::Dpi100;
        break;
      case 0b00:
        o.dpi = ImageDpi::Dpi200;
        break;
      case 0b11:
        o.dpi = ImageDpi::Dpi300;
        break;
      // Code 10 matches no DPI choice.
      default:
        o.dpi = ImageDpi::None;
        break;
    }
  });
}

}  // namespace ovitra
