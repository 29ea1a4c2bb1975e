/*
 * Test helpers that lay out a card report in a zero-filled byte vector at the offsets card_report
 * declares. The report is then handed to ParseCardReport from a heap buffer sized to it. The
 * setters chain, so a test can write several tracks in one expression before calling Bytes or
 * Parse.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "dravik/carddata/card_report.h"

namespace dravik::testing {

// Builds card reports byte by byte at the reader's offsets.
class CardReportBuilder {
public:
  // Bytes the test never writes stay zero, so every track length it leaves unset reads as an empty
  // track.
  explicit CardReportBuilder(std::size_t size, bool encrypted = false) : bytes_(size, 0), encrypted_(encrypted) {}

  CardReportBuilder& Track(std::size_t index, std::string_view data) {
    // Plain and encrypted reports keep track data at different offsets; the length bytes and the
    // masked tracks use one table either way.
    const auto& offsets = encrypted_ ? card_report::kEncryptedTrack : card_report::kPlainTrack;
    Put(card_report::kTrackLength + index, static_cast<std::uint8_t>(data.size()));
    return Put(offsets[index], data);
  }
  CardReportBuilder& MaskedTrack(std::size_t index, std::string_view data) {
    Put(card_report::kMaskedTrackLength + index, static_cast<std::uint8_t>(data.size()));
    return Put(card_report::kMaskedTrack[index], data);
  }
  CardReportBuilder& Put(std::size_t offset, std::uint8_t byte) {
    // at throws std::out_of_range for an offset past the report's size, so a layout too big for
    // the chosen size fails the test instead of writing out of bounds.
    bytes_.at(offset) = byte;
    return *this;
  }
  CardReportBuilder& Put(std::size_t offset, std::string_view data) {
    for (std::size_t i = 0; i < data.size(); ++i) Put(offset + i, static_cast<std::uint8_t>(data[i]));
    return *this;
  }
  CardReportBuilder& Put(std::size_t offset, std::initializer_list<std::uint8_t> data) {
    for (std::size_t i = 0; i < data.size(); ++i) Put(offset + i, data.begin()[i]);
    return *this;
  }

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
  bool encrypted_;
};

// A heap copy of exactly the report's bytes, so that the address sanitizer sees any read past it.
class ExactBuffer {
public:
  explicit ExactBuffer(std::span<const std::uint8_t> bytes)
      : size_(bytes.size()), data_(new std::uint8_t[bytes.size() ? bytes.size() : 1]) {
    if (size_) std::memcpy(data_.get(), bytes.data(), size_);
  }
  std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

private:
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> data_;
};

inline std::optional<CardDataRecord> Parse(const CardReportBuilder& report, const CardReportCapabilities& capabilities,
                                           std::uint32_t product_id = 0x11) {
  const ExactBuffer buffer(report.Bytes());
  return ParseCardReport(buffer.Span(), capabilities, product_id);
}

}  // namespace dravik::testing
