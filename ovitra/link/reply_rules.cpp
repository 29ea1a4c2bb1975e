/*
 * Fast exchange's reply rules: whether a reply is complete, where it ends, and removing a late OK
 * from its start. The first two look for the terminator only from the first character that is not
 * CR.
 */
#include "ovitra/link/reply_rules.h"

namespace ovitra {

bool ReplyComplete(std::string_view reply, std::optional<std::string_view> terminator) {
  if (!terminator || terminator->empty()) return false;
  const auto content = reply.find_first_not_of('\r');
  if (content == std::string_view::npos) return false;
  // With terminator CR, "\r\rAB\r" has its content start at 2 and a CR at 4, so it is complete and
  // EndOfReply gives 5; "\r\r" alone is not complete.
  return reply.find(*terminator, content) != std::string_view::npos;
}

std::size_t EndOfReply(std::string_view reply, std::string_view terminator) {
  const auto content = reply.find_first_not_of('\r');
  if (content == std::string_view::npos || terminator.empty()) return reply.size();
  const auto end = reply.find(terminator, content);
  return end == std::string_view::npos ? reply.size() : end + terminator.size();
}

bool DropLateAcknowledgement(std::string& reply) {
  // Its first letter may have gone with the input discarded before the next command.
  for (const std::string_view late : {std::string_view("OK\r"), std::string_view("K\r")}) {
    if (reply.starts_with(late)) {
      reply.erase(0, late.size());
      return true;
    }
  }
  return false;
}

}  // namespace ovitra
