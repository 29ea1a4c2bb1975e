/*
 * Runs the EMV conversation of a simulated reader on a worker thread, driven by the commands that
 * OnCommand receives. OnCommand and the worker share the flags and the two answer slots under one
 * mutex, and changed_ wakes the worker whenever a command or the destructor changes them. The
 * worker alternates timed pauses with notifications, which it sends through notify_ with the lock
 * released, and it waits up to kAnswerWait for the selection and for the acquirer response. Each
 * start makes a new thread that first joins the one before it, so results go out in order and the
 * destructor has only the latest thread to join.
 */
#include "tools/card-sim/emv_transaction_script.h"

#include <array>
#include <cstdio>
#include <span>
#include <string_view>

namespace cardsim {
namespace {

using Bytes = EmvTransactionScript::Bytes;

// The amount lies at offsets 3 to 8 and the code at 16 and 17; Run pads shorter start blocks with
// zeros up to this size.
constexpr std::size_t kStartBlockSize = 19;
constexpr std::string_view kMenuTitle = "SELECT APPLICATION";
constexpr std::array<std::string_view, 2> kMenuItems{"CREDIT", "DEBIT"};
constexpr std::array<std::array<std::uint8_t, 7>, 2> kApplicationIds{{
    {0xA0, 0x00, 0x00, 0x09, 0x99, 0x00, 0x01},
    {0xA0, 0x00, 0x00, 0x09, 0x99, 0x00, 0x02},
}};

Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

void Append(Bytes& bytes, std::initializer_list<std::uint8_t> head, std::span<const std::uint8_t> value) {
  bytes.insert(bytes.end(), head.begin(), head.end());
  bytes.insert(bytes.end(), value.begin(), value.end());
}

// "AMOUNT 15.00" for the packed amount 00 00 00 00 15 00.
std::string AmountText(std::span<const std::uint8_t> packed) {
  std::uint64_t minor = 0;
  // Each byte holds two decimal digits, one per nibble: 00 00 00 00 15 00 gives 1500, which is
  // printed as 15.00.
  for (const std::uint8_t byte : packed) minor = minor * 100 + (byte >> 4) * 10 + (byte & 0x0F);
  char text[48];
  std::snprintf(text, sizeof text, "AMOUNT %llu.%02llu", static_cast<unsigned long long>(minor / 100),
                static_cast<unsigned long long>(minor % 100));
  return text;
}

// A cryptogram that changes with every start block (FNV-1a).
std::array<std::uint8_t, 8> Cryptogram(const Bytes& start) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const std::uint8_t byte : start) hash = (hash ^ byte) * 0x100000001b3ULL;
  std::array<std::uint8_t, 8> bytes{};
  // The 64-bit hash is laid out most significant byte first.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(hash >> (56 - 8 * i));
  return bytes;
}

// The value of the 8A element (authorisation response code) in a list of TLV elements.
std::optional<Bytes> ResponseCode(const Bytes& tlv) {
  std::size_t at = 0;
  while (at < tlv.size()) {
    // When the low five bits of the first byte are all set, the tag runs on through each following
    // byte with its top bit set, plus one byte more; 9F 26 therefore ends after 26.
    std::size_t tag_end = at + 1;
    if ((tlv[at] & 0x1F) == 0x1F) {
      while (tag_end < tlv.size() && (tlv[tag_end] & 0x80) != 0) ++tag_end;
      ++tag_end;
    }
    // A tag with no length byte after it ends the search with nothing.
    if (tag_end >= tlv.size()) return std::nullopt;
    std::size_t length = tlv[tag_end];
    std::size_t value = tag_end + 1;
    // Lengths up to 0x7F take one byte and 0x81 takes the next byte as the length; any other long
    // form ends the search with nothing.
    if (length == 0x81 && value < tlv.size())
      length = tlv[value++];
    else if (length >= 0x80)
      return std::nullopt;
    // An element that would run past the end also gives nothing, rather than reading beyond the
    // list.
    if (value + length > tlv.size()) return std::nullopt;
    // Only the one-byte tag 8A counts.
    if (tag_end == at + 1 && tlv[at] == 0x8A)
      return Bytes(tlv.begin() + static_cast<std::ptrdiff_t>(value),
                   tlv.begin() + static_cast<std::ptrdiff_t>(value + length));
    // Skips to the next element, so elements before 8A are passed over.
    at = value + length;
  }
  return std::nullopt;
}

}  // namespace

EmvTransactionScript::~EmvTransactionScript() {
  {
    // stopping_ is set under the lock, so a worker cannot miss it between checking its wait
    // predicate and blocking.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // Only the latest thread is joined, because each thread joined its predecessor before it began.
  if (thread_.joinable()) thread_.join();
}

void EmvTransactionScript::SetPause(std::chrono::milliseconds pause) {
  const std::lock_guard lock(mutex_);
  pause_ = pause;
}

std::uint16_t EmvTransactionScript::OnCommand(std::uint16_t command, const Bytes& data) {
  {
    const std::lock_guard lock(mutex_);
    switch (command) {
      case kStart:
        // A second start leaves the running transaction as it is.
        if (running_) return kResultTransactionRunning;
        running_ = true;
        cancelled_ = false;
        // Answers left from the last transaction are cleared, so Await cannot take them as this
        // one's.
        selection_.reset();
        acquirer_response_.reset();
        // The last transaction may still be sending its result; the new one waits for that.
        thread_ = std::thread(&EmvTransactionScript::Run, this, data, std::move(thread_));
        return 0;
      case kSelection:
        // Stored even when nothing waits for it; the next start clears it.
        selection_ = data;
        break;
      case kAcquirerResponse:
        acquirer_response_ = data;
        break;
      case kCancel:
        // A cancel counts only while a transaction runs.
        cancelled_ = running_;
        break;
      // Other commands are answered with 0 and change nothing, so nobody is woken.
      default:
        return 0;
    }
  }
  // Notified after the lock is released, so the woken worker can take the lock at once.
  changed_.notify_all();
  return 0;
}

bool EmvTransactionScript::Pause(std::unique_lock<std::mutex>& lock) {
  // wait_for returns true as soon as the predicate holds, so Pause returns true only when the
  // whole pause passed with no cancel and no stop.
  return !changed_.wait_for(lock, pause_, [&] { return cancelled_ || stopping_; });
}

EmvTransactionScript::Outcome EmvTransactionScript::Await(std::unique_lock<std::mutex>& lock,
                                                          std::optional<Bytes>& answer) {
  // A false from wait_for means that kAnswerWait passed with nothing; an answer that arrives
  // together with a cancel, or a stop without an answer, counts as cancelled.
  if (!changed_.wait_for(lock, kAnswerWait, [&] { return cancelled_ || stopping_ || answer.has_value(); }))
    return Outcome::kTimedOut;
  return answer && !cancelled_ ? Outcome::kAnswered : Outcome::kCancelled;
}

void EmvTransactionScript::Send(std::unique_lock<std::mutex>& lock, std::uint16_t id, const Bytes& data) {
  // notify_ runs without the lock, so a callback that answers by calling OnCommand does not
  // deadlock on mutex_.
  lock.unlock();
  notify_(id, data);
  lock.lock();
}

void EmvTransactionScript::Run(Bytes start, std::thread previous) {
  // Joined before the lock is taken, so the previous transaction can still lock mutex_ to send its
  // result.
  if (previous.joinable()) previous.join();
  // Short blocks are padded with zeros so the fixed offsets in Converse stay inside the buffer;
  // longer blocks are cut to 19 bytes.
  start.resize(kStartBlockSize, 0);
  std::unique_lock lock(mutex_);
  const char* result = Converse(lock, start);
  // Ready for the next start before the host sees this result.
  running_ = false;
  // Once the destructor has begun, no result is sent.
  if (!stopping_) Send(lock, 0x0304, Text(result));
}

const char* EmvTransactionScript::Converse(std::unique_lock<std::mutex>& lock, const Bytes& start) {
  const std::span<const std::uint8_t> amount(start.data() + 3, 6);
  const std::span<const std::uint8_t> code(start.data() + 16, 2);
  constexpr const char* kCancelled = "CANCELLED";
  if (!Pause(lock)) return kCancelled;
  Send(lock, 0x0300, Text("CARD INSERTED"));
  if (!Pause(lock)) return kCancelled;
  Send(lock, 0x0301, Text(AmountText(amount)));
  if (!Pause(lock)) return kCancelled;
  // 00 is the selection type and 1E the timeout, followed by the title and then each item behind a
  // NUL byte.
  Bytes menu{0x00, 0x1E};
  Append(menu, {}, Text(kMenuTitle));
  for (const std::string_view item : kMenuItems) Append(menu, {0x00}, Text(item));
  Send(lock, 0x0302, menu);
  if (const Outcome outcome = Await(lock, selection_); outcome != Outcome::kAnswered)
    return outcome == Outcome::kTimedOut ? "TIMED OUT" : kCancelled;
  // Copied, because Send releases the lock and a later command could replace selection_ in the
  // meantime.
  const Bytes selection = *selection_;
  // For example, the answer 00 01 chooses DEBIT, while 01 00 or 00 02 ends the transaction as
  // CANCELLED.
  if (selection.size() < 2 || selection[0] != 0 || selection[1] >= kMenuItems.size()) return kCancelled;
  if (!Pause(lock)) return kCancelled;
  Bytes arqc;
  // TLV elements: 4F with length 7, then 9F02 with length 6, 5F2A with length 2 and 9F26 with
  // length 8.
  Append(arqc, {0x4F, 0x07}, kApplicationIds[selection[1]]);
  Append(arqc, {0x9F, 0x02, 0x06}, amount);
  Append(arqc, {0x5F, 0x2A, 0x02}, code);
  Append(arqc, {0x9F, 0x26, 0x08}, Cryptogram(start));
  Send(lock, 0x0303, arqc);
  if (const Outcome outcome = Await(lock, acquirer_response_); outcome != Outcome::kAnswered)
    return outcome == Outcome::kTimedOut ? "TIMED OUT" : kCancelled;
  // APPROVED needs an 8A element whose value is the two bytes '0' '0'; a missing 8A or a list that
  // cannot be read gives DECLINED.
  return ResponseCode(*acquirer_response_) == Text("00") ? "APPROVED" : "DECLINED";
}

}  // namespace cardsim
