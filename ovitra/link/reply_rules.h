#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// When fast exchange may stop reading: a reply is complete once a character other than
// CR has been followed by the terminator. A reader may begin its answer with CR, so a
// leading terminator alone does not end it. Without a terminator the content never ends a
// reply; the line falling quiet does.
bool ReplyComplete(std::string_view reply, std::optional<std::string_view> terminator);

// Where a complete reply ends: just after the terminator that completed it.
std::size_t EndOfReply(std::string_view reply, std::string_view terminator);

// A write sent with wait 0 awaits no reply, yet some readers still answer "OK" a little
// later, into the next command's reply. Removes that leading "OK\r" (or "K\r", when the
// "O" went with the input discarded before the command); true when it did.
bool DropLateAcknowledgement(std::string& reply);

}  // namespace ovitra
