// Card report parse throughput against a plain copy of the same report bytes: the copy is the
// least any reader thread does with a report, so the ratio of the two is the cost of parsing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "dravik/carddata/card_report.h"

namespace {

using dravik::CardReportCapabilities;
namespace layout = dravik::card_report;

void Put(std::vector<std::uint8_t>& report, std::size_t offset, std::string_view bytes) {
  std::memcpy(report.data() + offset, bytes.data(), bytes.size());
}

// A swipe of a financial card on a plain reader with every optional field: 900 bytes.
std::vector<std::uint8_t> FullReport() {
  std::vector<std::uint8_t> report(900);
  const std::string_view tracks[] = {"%B4111111111111111^DOE/JOHN A.MR^2512101000000000000?",
                                     ";4111111111111111=2512101000000000000?", ";0123456789?"};
  const std::string_view masked[] = {"%B4111********1111^DOE/JOHN A.MR^2512000000000000000?",
                                     ";4111********1111=2512000000000000000?", ""};
  for (std::size_t i = 0; i < 3; ++i) {
    report[layout::kTrackLength + i] = static_cast<std::uint8_t>(tracks[i].size());
    Put(report, layout::kPlainTrack[i], tracks[i]);
    report[layout::kMaskedTrackLength + i] = static_cast<std::uint8_t>(masked[i].size());
    Put(report, layout::kMaskedTrack[i], masked[i]);
  }
  report[layout::kFluxelLength] = 128;
  for (std::size_t i = 0; i < layout::kFluxelDataSize; ++i) report[layout::kFluxelData + i] = static_cast<std::uint8_t>(i * 7);
  Put(report, layout::kDeviceSerial, "B123456789ABCDEF");
  return report;
}

CardReportCapabilities PlainReader() {
  CardReportCapabilities capabilities = CardReportCapabilities::All();
  capabilities.encrypted_tracks = false;
  return capabilities;
}

void BM_ParseCardReport(benchmark::State& state) {
  const std::vector<std::uint8_t> report = FullReport();
  const CardReportCapabilities capabilities = PlainReader();
  for (auto _ : state) {
    auto record = dravik::ParseCardReport(report, capabilities, 0x11);
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(report.size()));
}
BENCHMARK(BM_ParseCardReport);

void BM_CopyCardReport(benchmark::State& state) {
  const std::vector<std::uint8_t> report = FullReport();
  std::vector<std::uint8_t> copy(report.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), report.data(), report.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(report.size()));
}
BENCHMARK(BM_CopyCardReport);

}  // namespace
