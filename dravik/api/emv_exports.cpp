// The EMV exports: extended commands, transactions and the TLV payload of a card read on the
// plain family's current device, and the reader's EMV configuration commands. Nothing thrown
// inside crosses this file.
#include <cstdio>
#include <string>
#include <string_view>

#include "dravik/api/local_delegate.h"
#include "dravik/api/session_internals.h"
#include "dravik/api/string_ring.h"
#include "dravik/emv/configuration_commands.h"
#include "dravik/emv/tlv_payload.h"
#include "dravik/emv/transaction_commands.h"
#include "dravik/include/dravik.h"
#include "dravik/protocols/wardel.h"

namespace dravik {
namespace {

// What the extended response callback receives of one answer, at most.
constexpr std::size_t kExtendedResponseLimit = 2047;

// Turns a null C string into EmptyText so the command builders never see a null pointer.
std::string_view TextOrEmpty(const char* text) {
  return text != nullptr ? text : EmptyText();
}

// These go through the exported SendCommand and SendCommandWithLength, so the commands share their
// busy check and their result ring. Send passes the command unchanged; SendWithLength removes its
// length field first.
const char* Send(const std::string& command) {
  return SendCommand(command.c_str());
}
const char* SendWithLength(const std::string& command) {
  return SendCommandWithLength(command.c_str());
}

// Text that cannot be put in colon form gives kResultMalformed and nothing is sent. A failed
// exchange returns its code and no callback runs. Otherwise the extended response callback
// receives 8 hex digits (the device's result code, then the response's byte count) followed by the
// response hex. For example, result 0 and response "9000abcd" give "000000049000abcd".
int SendExtended(std::string_view text) {
  const auto command = ExtendedCommandColonForm(text);
  if (!command) return kResultMalformed;
  int result = kResultOk;
  const std::string response = PlainSend(*command, &result);
  if (result != kResultOk) return result;
  // The device is looked up again after the send. If it has gone by then, kResultNoDevice is what
  // goes into the prefix.
  const auto device = CurrentDevice();
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04x%04x",
                static_cast<unsigned>(device ? device->ResultCode() : kResultNoDevice),
                static_cast<unsigned>(response.size() / 2));
  std::string answer = prefix + response;
  // Anything past 2047 characters is cut off, including from the response hex itself, so the byte
  // count in the prefix can be larger than the data the callback receives.
  if (answer.size() > kExtendedResponseLimit) answer.resize(kExtendedResponseLimit);
  GlobalReceiver().ReportExtendedResponse(std::move(answer));
  return result;
}

}  // namespace
}  // namespace dravik

using namespace dravik;

extern "C" {

// ---- Extended commands and transactions ------------------------------------------------------

DRAVIK_API int DRAVIK_CALL SendExtendedCommand(const char* command) {
  // Returns only the result code; the response itself reaches the caller only through the extended
  // response callback.
  return Guarded(static_cast<int>(kResultTransferFailed), [&] { return SendExtended(TextOrEmpty(command)); });
}

// Packs the eight arguments into the start command. The return value is always EmptyText: the
// outcome shows in the current device's result code and in the notifications the transaction
// queues.
DRAVIK_API const char* DRAVIK_CALL StartTransaction(int arg1, int arg2, int arg3, const char* amount, int arg5,
                                                    const char* other_amount, const char* code, int arg8) {
  return Guarded(EmptyText(), [&] {
    const auto command = TransactionStartCommand(
        {arg1, arg2, arg3, TextOrEmpty(amount), arg5, TextOrEmpty(other_amount), TextOrEmpty(code), arg8});
    if (!command) {
      // Refused before anything is sent: the queue and the reader stay as they are.
      if (const auto device = CurrentDevice()) device->SetResultCode(kResultBadArgument);
      return EmptyText();
    }
    // Emptying the queue before sending keeps entries left over from an earlier transaction from
    // being read by GetTransactionProgress as this one's.
    GlobalReceiver().ClearNotifications();
    SendExtended(*command);
    return EmptyText();
  });
}

// Takes one queued notification per call, oldest queue order as the receiver keeps it, and copies
// it into the ring. An empty queue gives EmptyText. The argument is ignored.
DRAVIK_API const char* DRAVIK_CALL GetTransactionProgress(int /*unused*/) {
  return Guarded(EmptyText(), [] {
    const auto entry = GlobalReceiver().TakeNotification();
    return entry ? ReturnedStrings().Copy(*entry) : EmptyText();
  });
}

// A fixed command sent with its length field removed; the text handed back is whatever
// SendCommandWithLength returns.
DRAVIK_API const char* DRAVIK_CALL CancelTransaction(void) {
  return Guarded(EmptyText(), [] { return SendCommandWithLength(kCancelTransactionCommand); });
}

// Builds the selection answer from status and selection, then sends it with its length field
// removed.
DRAVIK_API const char* DRAVIK_CALL SetUserSelectionResult(int status, int selection) {
  return Guarded(EmptyText(), [&] { return SendWithLength(UserSelectionResultCommand(status, selection)); });
}

// The acquirer's response text goes in unchanged (null becomes empty) and the command is sent as
// built.
DRAVIK_API const char* DRAVIK_CALL SetAcquirerResponse(const char* response) {
  return Guarded(EmptyText(), [&] { return Send(AcquirerResponseCommand(TextOrEmpty(response))); });
}

// Gives 1 only when there is a current device, its reported state is 1, and its product ID is in
// the EMV set; any missing condition gives 0.
DRAVIK_API int DRAVIK_CALL IsDeviceEMV(void) {
  return Guarded(0, [] {
    const auto device = CurrentDevice();
    return device && GlobalReceiver().DeviceState() == 1 && IsEmvProductId(device->ProductId()) ? 1 : 0;
  });
}

// Unlike the card data getters, this ignores the card data state: it renders whatever record the
// current device holds. It writes CardDataTextBuffer, the same buffer GetCardData fills.
DRAVIK_API const char* DRAVIK_CALL GetTLVPayload(void) {
  return Guarded(EmptyText(), [] {
    const auto device = CurrentDevice();
    return device ? CardDataTextBuffer().ReplaceAll(TlvPayload(device->CardData())) : EmptyText();
  });
}

// ---- EMV configuration -----------------------------------------------------------------------

DRAVIK_API const char* DRAVIK_CALL SetTerminalConfiguration(int a, int b, int c, int d, const char* field,
                                                            const char* optional, const char* data) {
  // The set commands of all three configuration items take four numbers and three texts; null
  // texts become empty before the command is built.
  return Guarded(EmptyText(), [&] {
    return Send(SetConfigurationCommand(ConfigurationItem::kTerminal, {a, b, c, d}, TextOrEmpty(field),
                                        TextOrEmpty(optional), TextOrEmpty(data)));
  });
}

// The get commands take three numbers and one optional text and name the same item as their set
// counterpart.
DRAVIK_API const char* DRAVIK_CALL GetTerminalConfiguration(int a, int b, int c, const char* optional) {
  return Guarded(EmptyText(), [&] {
    return Send(GetConfigurationCommand(ConfigurationItem::kTerminal, {a, b, c}, TextOrEmpty(optional)));
  });
}

DRAVIK_API const char* DRAVIK_CALL SetApplicationConfiguration(int a, int b, int c, int d, const char* field,
                                                               const char* optional, const char* data) {
  return Guarded(EmptyText(), [&] {
    return Send(SetConfigurationCommand(ConfigurationItem::kApplication, {a, b, c, d}, TextOrEmpty(field),
                                        TextOrEmpty(optional), TextOrEmpty(data)));
  });
}

DRAVIK_API const char* DRAVIK_CALL GetApplicationConfiguration(int a, int b, int c, const char* optional) {
  return Guarded(EmptyText(), [&] {
    return Send(GetConfigurationCommand(ConfigurationItem::kApplication, {a, b, c}, TextOrEmpty(optional)));
  });
}

DRAVIK_API const char* DRAVIK_CALL SetAcquirerCAPublicKey(int a, int b, int c, int d, const char* field,
                                                          const char* optional, const char* data) {
  return Guarded(EmptyText(), [&] {
    return Send(SetConfigurationCommand(ConfigurationItem::kAcquirerCAPublicKey, {a, b, c, d}, TextOrEmpty(field),
                                        TextOrEmpty(optional), TextOrEmpty(data)));
  });
}

DRAVIK_API const char* DRAVIK_CALL GetAcquirerCAPublicKey(int a, int b, int c, const char* optional) {
  return Guarded(EmptyText(), [&] {
    return Send(GetConfigurationCommand(ConfigurationItem::kAcquirerCAPublicKey, {a, b, c}, TextOrEmpty(optional)));
  });
}

// The kernel number goes into the command as given, and the reader's answer text is returned.
DRAVIK_API const char* DRAVIK_CALL GetKernelInformation(int kernel) {
  return Guarded(EmptyText(), [&] { return Send(KernelInformationCommand(kernel)); });
}

// The seven numbers travel as one group between the leading text and the trailing data.
DRAVIK_API const char* DRAVIK_CALL SetDateTime(int first, const char* text, int b1, int b2, int b3, int b4, int b5,
                                               int b6, int b7, const char* data) {
  return Guarded(EmptyText(), [&] {
    return Send(SetDateTimeCommand(first, TextOrEmpty(text), {b1, b2, b3, b4, b5, b6, b7}, TextOrEmpty(data)));
  });
}

// A fixed command, sent with its length field removed like CancelTransaction.
DRAVIK_API const char* DRAVIK_CALL GetDateTime(void) {
  return Guarded(EmptyText(), [] { return SendCommandWithLength(kGetDateTimeCommand); });
}

// The value goes straight into the commit command, which is sent with its length field removed.
DRAVIK_API const char* DRAVIK_CALL CommitConfiguration(int value) {
  return Guarded(EmptyText(), [&] { return SendWithLength(CommitConfigurationCommand(value)); });
}

// Built and sent the same way as CommitConfiguration, with the state number in the command.
DRAVIK_API const char* DRAVIK_CALL SetLEDState(int state) {
  return Guarded(EmptyText(), [&] { return SendWithLength(LedStateCommand(state)); });
}

}  // extern "C"
