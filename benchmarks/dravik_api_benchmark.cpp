// The exported interface against the simulated readers: a SendCommand round trip beside the
// same exchange made directly on a connection, and the time from a report reaching the
// reader thread to its callback running.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "dravik/connections/hid_connection.h"
#include "dravik/connections/system_hid_bus.h"
#include "dravik/include/dravik.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace {

const bool kSimulated = [] {
  if (setenv("DRAVIK_SIMULATOR", "wardel,sabrel", 1) != 0) return false;
  dravik::UseHidBus(*cardsim::EnvironmentBus());
  return true;
}();

void SendCommandRoundTrip(benchmark::State& state) {
  if (!kSimulated || OpenDevice("HID://SIMWARDEL1") != 0) return state.SkipWithError("no simulated reader");
  for (auto _ : state) benchmark::DoNotOptimize(SendCommand("0003"));
  CloseDevice();
}
BENCHMARK(SendCommandRoundTrip);

// The same feature write and read on the connection object, with the response's hex text.
void DirectConnectionRoundTrip(benchmark::State& state) {
  dravik::HIDConnection connection(*cardsim::EnvironmentBus());
  if (!connection.Open("/sim/wardel/1", "HID://SIMWARDEL1")) return state.SkipWithError("no simulated reader");
  const std::uint8_t frame[] = {0x00, 0x00, 0x01, 0x03};
  std::uint8_t response[4096];
  for (auto _ : state) {
    connection.Write(frame, sizeof frame, 1);
    response[0] = 0;
    std::size_t length = sizeof response;
    connection.Read(response, length);
    char text[512];
    for (std::size_t i = 0; i < response[2]; ++i) std::snprintf(text + 2 * i, 3, "%02x", response[3 + i]);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(DirectConnectionRoundTrip);

std::mutex delivered_mutex;
std::condition_variable delivered;
std::chrono::steady_clock::time_point delivered_at;
bool arrived = false;

void OnArrival(unsigned short, const char*) {
  const auto now = std::chrono::steady_clock::now();
  {
    const std::lock_guard lock(delivered_mutex);
    delivered_at = now;
    arrived = true;
  }
  delivered.notify_all();
}

// From pushing a notification into the reader's input queue to its callback starting.
void ReportToCallback(benchmark::State& state) {
  if (!kSimulated || OpenDevice("HID://SIMSABREL1") != 0) return state.SkipWithError("no simulated reader");
  auto& sabrel = dynamic_cast<cardsim::SabrelReader&>(*cardsim::EnvironmentBus()->Find("SIMSABREL1"));
  OnNotification(&OnArrival);
  for (auto _ : state) {
    {
      const std::lock_guard lock(delivered_mutex);
      arrived = false;
    }
    const auto sent = std::chrono::steady_clock::now();
    sabrel.Notify(0x0400, {1, 2, 3, 4});
    std::unique_lock lock(delivered_mutex);
    delivered.wait(lock, [] { return arrived; });
    state.SetIterationTime(std::chrono::duration<double>(delivered_at - sent).count());
  }
  OnNotification(nullptr);
  CloseDevice();
}
BENCHMARK(ReportToCallback)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();

// CloseDevice of an open reader, with the open outside the timing: the reader thread is woken
// from its blocking read rather than left to finish its wait (100 ms), so the median stays far
// below that wait; the report shows the ratio to it.
void CloseDeviceTime(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr double kReadWaitSeconds = 0.100;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!kSimulated || OpenDevice("HID://SIMWARDEL1") != 0) return state.SkipWithError("no simulated reader");
    state.ResumeTiming();
    const auto start = Clock::now();
    CloseDevice();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  state.counters["of_read_wait"] = total / static_cast<double>(state.iterations()) / kReadWaitSeconds;
}
BENCHMARK(CloseDeviceTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace
