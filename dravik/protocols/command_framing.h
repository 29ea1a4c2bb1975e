#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/include/dravik.h"

namespace dravik {

// Result codes of the device operations: the public header's.
inline constexpr int kResultOk = DRAVIK_OK;
inline constexpr int kResultNoData = DRAVIK_NO_DATA;
inline constexpr int kResultBadArgument = DRAVIK_BAD_ARGUMENT;
inline constexpr int kResultNoDevice = DRAVIK_NO_DEVICE;
inline constexpr int kResultMalformed = DRAVIK_MALFORMED_COMMAND;
inline constexpr int kResultBusy = DRAVIK_BUSY;
inline constexpr int kResultProtocolError = DRAVIK_PROTOCOL_ERROR;
inline constexpr int kResultTransferFailed = DRAVIK_TRANSFER_FAILED;

// Framing work buffers: what a command text may decode to at most.
inline constexpr std::size_t kSimpleWorkBuffer = 1024;
inline constexpr std::size_t kSabrelWorkBuffer = 65536;
// Data bytes of one extended command packet, and the longest extended command data.
inline constexpr std::size_t kExtendedPacketData = 52;
inline constexpr std::size_t kExtendedCommandDataLimit = 32768;
// A command text without a colon this long or longer goes out as an extended command.
inline constexpr std::size_t kExtendedTextLength = 120;
inline constexpr std::uint8_t kExtendedCommandByte = 0x49;
inline constexpr std::uint8_t kExtendedResponseStatus = 0x0A;

// Decodes hex text pairwise (either case); a lone trailing character is ignored. None when a
// pair holds a character that is not a hex digit, or when more than `limit` bytes result.
std::optional<std::vector<std::uint8_t>> DecodeCommandText(std::string_view text, std::size_t limit);

// A simple frame: report[0] is left as the caller set it, then the command byte, the data
// length and the data. Returns the frame size, or none when the text decodes to nothing,
// to more than the work buffer, or to a frame that does not fit the report (decoded bytes + 1
// reaching its size).
std::optional<std::size_t> FrameSimpleCommand(std::string_view text, std::span<std::uint8_t> report,
                                              std::size_t work_buffer);

// The packets of an extended command (report ID 1, 0x49, payload length, offset, the two
// command bytes, total length, up to 52 data bytes), one after another.
std::vector<std::uint8_t> FrameExtendedCommand(std::uint8_t first, std::uint8_t second,
                                               std::span<const std::uint8_t> data);

// How a reader with extended commands frames a command text: "CCCC:DATA" and texts of 120
// characters or more are extended commands, shorter texts simple frames with report ID 1.
// None when the text cannot be framed or the frames exceed `limit` bytes.
std::optional<std::vector<std::uint8_t>> FrameSabrelCommand(std::string_view text, std::size_t limit);

// A decoded response: the status (the function result) and the lowercase hex text.
struct DecodedResponse {
  int status = 0;
  int result_code = 0;  // what the device stores as its result code
  std::string text;
};

// A simple response: byte 1 the status, byte 2 the data length, the data from byte 3.
DecodedResponse DecodeSimpleResponse(std::span<const std::uint8_t> response);
// Collected extended response packets (status 0x0A): the data of every packet placed at its
// offset; status 17 when a packet names another total length than the first.
DecodedResponse DecodeExtendedResponse(std::span<const std::uint8_t> packets);

}  // namespace dravik
