/*
 * Shared support for the export tests. Calls records each callback's event text and thread under a
 * mutex and wakes waiters, and Recorded() gives the one process-wide instance that plain C
 * callbacks can reach. ApiTest makes fresh simulated readers in SetUp and exposes them through the
 * globals below. In TearDown it closes every handle opened through OpenEx and the plain device,
 * sets every callback back to null and only then drops the readers.
 */
#pragma once

// What the tests of the exports share: a recorder of callback calls, the readers of the running
// test and a fixture that leaves nothing open or registered behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dravik/include/dravik.h"
#include "tests/dravik/api/fresh_readers.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik::testing {

// What the callbacks received, and on which threads. Callbacks are plain C functions, so one
// recorder serves the process.
struct Calls {
  // Every wait gives up after this long and reports false.
  static constexpr std::chrono::seconds kPatience{5};

  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;  // "<kind>:<argument>"
  std::vector<std::thread::id> threads;

  // The event and its thread are stored under one lock so the two lists stay paired; waiters are
  // woken after the lock is released.
  void Add(std::string event) {
    {
      const std::lock_guard lock(mutex);
      events.push_back(std::move(event));
      threads.push_back(std::this_thread::get_id());
    }
    changed.notify_all();
  }
  // Returns true at once if the event was recorded earlier, otherwise waits up to kPatience for
  // it.
  bool WaitFor(const std::string& event) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] { return std::count(events.begin(), events.end(), event) > 0; });
  }
  // The first event in recorded order that starts with the prefix is copied into found; found is
  // left untouched if none arrives in time.
  bool WaitForPrefix(const std::string& prefix, std::string* found = nullptr) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kPatience, [&] {
      for (const auto& event : events)
        if (event.starts_with(prefix)) {
          if (found != nullptr) *found = event;
          return true;
        }
      return false;
    });
  }
  int Count(const std::string& event) {
    const std::lock_guard lock(mutex);
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  // Both lists are emptied together so their entries keep lining up.
  void Clear() {
    const std::lock_guard lock(mutex);
    events.clear();
    threads.clear();
  }
  // True when no recorded callback ran on the given thread, for example the test's own thread.
  bool NoneOn(std::thread::id thread) {
    const std::lock_guard lock(mutex);
    return std::find(threads.begin(), threads.end(), thread) == threads.end();
  }
};

inline Calls& Recorded() {
  // A function-local static, so every test file in the process shares one recorder.
  static Calls calls;
  return calls;
}

inline std::string Upper(std::string text) {
  // Each char is passed as unsigned char, since std::toupper is undefined for negative values.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Two lower-case hex digits per byte, so {0x0a, 0xff} gives "0aff".
inline std::string Hex(const cardsim::Bytes& bytes) {
  std::string text;
  char pair[3];
  for (const auto byte : bytes) {
    // The three-byte buffer holds two digits and the terminator.
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

// The readers of the running test.
inline std::unique_ptr<FreshReaders> readers;

// These dereference readers, so they are only valid between SetUp and TearDown.
inline cardsim::SabrelReader& SabrelSim() { return *readers->sabrel; }
inline cardsim::SimpleFrameReader& WardelSim() { return *readers->wardel; }
// The pointers stay valid only until TearDown resets readers.
inline const char* SabrelText() { return readers->sabrel_text.c_str(); }
inline const char* WardelText() { return readers->wardel_text.c_str(); }

// Fresh readers for every test; closes what the test opened and unregisters every callback.
class ApiTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test stops here unless the simulated readers and their bus are in use.
    ASSERT_TRUE(UseSimulatedReaders());
    ASSERT_NE(cardsim::EnvironmentBus(), nullptr);
    readers = std::make_unique<FreshReaders>();
    // Events from the previous test are dropped before this one starts.
    Recorded().Clear();
  }
  void TearDown() override {
    // Handles are closed before the callbacks are unset, and the readers are destroyed last, so no
    // callback runs into a recorder or reader that is gone.
    for (const DravikHandle handle : handles_) CloseDeviceEx(handle);
    CloseDevice();
    OnDeviceConnectionStateChanged(nullptr);
    OnError(nullptr);
    OnNotification(nullptr);
    OnDeviceExtendedResponse(nullptr);
    OnDeviceResponse(nullptr);
    OnDataReceived(nullptr);
    DravusCardDataStateChangedNotify(nullptr);
    DravusDeviceStateChangedNotify(nullptr);
    readers.reset();
  }
  DravikHandle OpenEx(const char* text) {
    const DravikHandle handle = OpenDeviceEx(text);
    // Only handles that opened are kept for TearDown.
    if (handle != nullptr) handles_.push_back(handle);
    return handle;
  }
  void CloseEx(DravikHandle handle) {
    CloseDeviceEx(handle);
    // Every copy of the handle is removed so TearDown does not close it again.
    handles_.erase(std::remove(handles_.begin(), handles_.end(), handle), handles_.end());
  }

  std::vector<DravikHandle> handles_;
};

}  // namespace dravik::testing
