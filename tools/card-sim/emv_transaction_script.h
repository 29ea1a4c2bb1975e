#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace cardsim {

// The EMV transaction a simulated Sabrel reader runs after the start command 03 00, on a thread
// of its own, pausing before each notification as a reader waiting for its card would:
//   03 00 transaction status   "CARD INSERTED"
//   03 01 display message      "AMOUNT <amount of the start block, two decimals>"
//   03 02 user selection       type 00, timeout 1E (seconds), then "SELECT APPLICATION", "CREDIT"
//                              and "DEBIT" separated by NUL bytes; the items are numbered from 0
//   ... waits for the answer 03 02 (status, selection); a status other than 0 or a selection
//       outside the menu cancels
//   03 03 ARQC                 TLV: 4F the chosen application, 9F02 the amount, 5F2A the code of
//                              the start block, 9F26 the cryptogram
//   ... waits for the acquirer response 03 03: approved when its 8A element is "00"
//   03 04 transaction result   "APPROVED", "DECLINED", "CANCELLED" or "TIMED OUT"
// The cancel command 03 04 ends a running transaction at once with "CANCELLED".
class EmvTransactionScript {
public:
  using Bytes = std::vector<std::uint8_t>;
  // Sends one notification; called without the script's lock held.
  using Notify = std::function<void(std::uint16_t id, const Bytes& data)>;

  static constexpr std::uint16_t kStart = 0x0300;
  static constexpr std::uint16_t kSelection = 0x0302;
  static constexpr std::uint16_t kAcquirerResponse = 0x0303;
  static constexpr std::uint16_t kCancel = 0x0304;
  // The extended result of a start while a transaction runs.
  static constexpr std::uint16_t kResultTransactionRunning = 0x0001;
  static constexpr std::chrono::seconds kAnswerWait{60};

  explicit EmvTransactionScript(Notify notify) : notify_(std::move(notify)) {}
  ~EmvTransactionScript();
  EmvTransactionScript(const EmvTransactionScript&) = delete;
  EmvTransactionScript& operator=(const EmvTransactionScript&) = delete;

  // An extended command the reader received. Returns the extended result to answer it with.
  std::uint16_t OnCommand(std::uint16_t command, const Bytes& data);
  void SetPause(std::chrono::milliseconds pause);

private:
  enum class Outcome { kAnswered, kCancelled, kTimedOut };

  void Run(Bytes start, std::thread previous);
  // The conversation up to the result; returns the result text.
  const char* Converse(std::unique_lock<std::mutex>& lock, const Bytes& start);
  // Waits for the pause; false when the transaction was cancelled or the reader goes away.
  bool Pause(std::unique_lock<std::mutex>& lock);
  Outcome Await(std::unique_lock<std::mutex>& lock, std::optional<Bytes>& answer);
  void Send(std::unique_lock<std::mutex>& lock, std::uint16_t id, const Bytes& data);

  const Notify notify_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::milliseconds pause_{100};
  bool running_ = false;
  bool cancelled_ = false;
  bool stopping_ = false;
  std::optional<Bytes> selection_;
  std::optional<Bytes> acquirer_response_;
  std::thread thread_;
};

}  // namespace cardsim
