/*
 * Runs IsValidIpAddress over a table of texts, each paired with whether it must be accepted. Only
 * four decimal fields of 0 to 255 pass; leading zeros, signs, spaces, empty or extra fields,
 * letters and a trailing NUL fail.
 */
#include "ovitra/config/ip_address.h"

#include <gtest/gtest.h>

namespace ovitra {
namespace {

TEST(IsValidIpAddress, AcceptsOnlyCanonicalDottedQuads) {
  const std::pair<std::string_view, bool> cases[] = {
      {"0.0.0.0", true},
      {"192.168.1.10", true},
      {"255.255.255.0", true},
      {"10.0.200.99", true},
      {"192.168.001.010", false},  // leading zeros
      {"1.2.3.4 ", false},         // trailing space
      {" 1.2.3.4", false},
      {"1.2.3.4.", false},
      {"1.2.3.4.5", false},
      {"1.2.3", false},
      {"256.1.1.1", false},
      {"1.2.3.999", false},
      {"1.2.3.1000", false},
      {"4294967297.0.0.0", false},  // would wrap in a 32-bit read
      {"-1.2.3.4", false},
      {"+1.2.3.4", false},
      {"1..2.3", false},
      {"a.b.c.d", false},
      {"", false},
      {std::string_view("1.2.3.4\0", 8), false},
  };
  for (const auto& [text, valid] : cases) {
    // The text is quoted in the failure message so a leading or trailing space shows which case
    // failed.
    EXPECT_EQ(IsValidIpAddress(text), valid) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace ovitra
