/*
 * Test helpers for .mic files: MicBytes appends little-endian integers and length-prefixed texts
 * to a byte vector through chained calls, so tests can build files the writer never produces, and
 * FilledConfiguration returns a configuration that differs from the defaults in every field the
 * file holds. Tests compare what ReadMic loads from MicBytes output and from WriteMic output
 * against these values.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/config/reader_configuration.h"

namespace ovitra::testing {

// Builds .mic bytes by hand, for files the program itself never writes (older
// versions, the 16-bit text form, damaged files).
class MicBytes {
 public:
  MicBytes& Byte(std::uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  // Low byte first, so Word(0x1234) appends 34 then 12; Dword likewise puts the low word first.
  MicBytes& Word(std::uint16_t value) { return Byte(value & 0xFF).Byte(value >> 8); }
  MicBytes& Dword(std::uint32_t value) { return Word(value & 0xFFFF).Word(value >> 16); }
  // Under 255 characters the length takes one byte; otherwise FF comes before the length as a
  // 16-bit value, so a 300-character text starts FF 2C 01.
  MicBytes& Text(std::string_view text) {
    if (text.size() < 255) {
      Byte(static_cast<std::uint8_t>(text.size()));
    } else {
      Byte(0xFF).Word(static_cast<std::uint16_t>(text.size()));
    }
    bytes.insert(bytes.end(), text.begin(), text.end());
    return *this;
  }
  // The 16-bit character form: FF FE FF, the length in characters, then 16-bit characters.
  MicBytes& WideText(std::u16string_view text) {
    Byte(0xFF).Word(0xFFFE);
    if (text.size() < 255) {
      Byte(static_cast<std::uint8_t>(text.size()));
    } else {
      Byte(0xFF).Word(static_cast<std::uint16_t>(text.size()));
    }
    // Each character is written as a little-endian 16-bit value.
    for (char16_t c : text) Word(c);
    return *this;
  }
  // Header, version and rows 3 to 12 of a configuration.
  MicBytes& Start(std::uint32_t version, const ReaderConfiguration& c) {
    // The fields go in the order the reader expects for rows 3 to 12; for later versions the
    // caller appends the further fields.
    Text("Ovitra Document").Dword(version).Text(c.tessel).Byte(static_cast<std::uint8_t>(c.micr_type));
    Text(c.SWA).Text(c.SWB).Text(c.SWC).Text(c.HW).Text(c.FC).Byte(c.download_option).Byte(c.field_count);
    // Every design is written, not only the first field_count of them.
    for (const FieldDesign& d : c.field_designs) {
      Byte(d.field_type).Text(d.prefix).Text(d.suffix).Text(d.translate).Text(d.into).Text(d.max_length);
      Dword(d.remove_dashes).Dword(d.remove_spaces).Dword(d.remove_leading_zeros);
      Text(d.fill_length).Text(d.fill_character);
      Dword(static_cast<std::uint32_t>(d.fill_direction)).Dword(d.fill);
    }
    return *this;
  }

  std::vector<std::uint8_t> bytes;
};

// A configuration that differs from the defaults in every field the file holds.
inline ReaderConfiguration FilledConfiguration(MicrType type) {
  ReaderConfiguration c;
  c.micr_type = type;
  c.download_option = kDownloadOnlyFormatTessel;
  c.SWA = "00000110";
  c.SWB = "00100010";
  c.SWC = "10000001";
  c.SWD = "00100000";
  c.SWE = "01000000";
  c.SWF = "00000011";
  c.SWI = "11110000";
  c.HW = "00000001";
  c.FC = "7700";
  c.tessel = "003036002009020017010048007003013";
  c.field_count = 3;
  for (int i = 0; i < kFieldDesignCount; ++i) {
    FieldDesign& d = c.field_designs[static_cast<std::size_t>(i)];
    // i % 9 keeps field types between 0 and 8.
    d.field_type = static_cast<std::uint8_t>(i % 9);
    d.prefix = std::to_string(30 + i);
    d.suffix = i % 2 ? "13" : "";
    d.translate = "45";
    d.into = std::to_string(i);
    d.max_length = i == 3 ? "abc" : "12";
    d.remove_dashes = i % 2 == 0;
    d.remove_spaces = i % 3 == 0;
    d.remove_leading_zeros = i % 4 == 0;
    d.fill = i % 5 == 0;
    d.fill_length = std::to_string(i + 5);
    d.fill_character = "48";
    d.fill_direction = i % 2 ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
  }
  // Each extended setting gets a value from its number: sources alternate 0 and 1 by parity, and
  // texts hold the setting's name and number.
  for (const ExtendedSetting& row : kExtendedSettings) {
    if (row.kind == SettingKind::Source) {
      c.settings.SetSource(row.number, static_cast<std::uint8_t>(row.number % 2));
    } else {
      c.settings.SetText(row.number, std::string(row.name) + " " + std::to_string(row.number));
    }
  }
  // The three tagged settings then get plain values, overriding the texts set in the loop above.
  c.settings.SetText(setting::kMicrThreshold, "20");
  c.settings.SetText(setting::kMicrAmpScale, "100");
  c.settings.SetText(setting::kModemInit, "ATZ");
  return c;
}

}  // namespace ovitra::testing
