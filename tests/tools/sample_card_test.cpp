// The simulated readers' sample card (DRAVIK_SIMULATOR_SWIPES) as the library parses it.
#include <gtest/gtest.h>

#include <string>

#include "dravik/carddata/card_report.h"
#include "tools/card-sim/simulated_hid_bus.h"

namespace cardsim {
namespace {

std::string Text(const char* field) {
  return field;
}

TEST(SampleCardTest, ParsesAsTheTestCardOnPlainAndEncryptingReaders) {
  struct Case {
    bool encrypting;
    const char* track2;         // as the record shows it
    const char* account;        // from the masked track on encrypting readers
    const char* masked_track2;  // a plain reader's are its tracks
  };
  const Case cases[] = {
      {false, ";4111111111111111=30121010000000000000?", "4111111111111111",
       ";4111111111111111=30121010000000000000?"},
      {true, "3B343131313131313131313131313131313D33303132313031303030303030303030303030303F", "4111110000001111",
       ";4111110000001111=30120000000000000000?"},
  };
  for (const Case& c : cases) {
    Bytes report{0};  // the report ID the swipe puts in front
    const Bytes card = SampleCardReport(c.encrypting);
    report.insert(report.end(), card.begin(), card.end());
    // As the known device table gives them: every flag or none.
    const auto capabilities = c.encrypting ? dravik::CardReportCapabilities::All() : dravik::CardReportCapabilities{};
    const auto record = dravik::ParseCardReport(report, capabilities, 0x11);
    ASSERT_TRUE(record.has_value()) << c.encrypting;
    EXPECT_EQ(Text(record->track[1]), c.track2) << c.encrypting;
    EXPECT_EQ(Text(record->masked_track[1]), c.masked_track2) << c.encrypting;
    EXPECT_EQ(Text(record->account_number), c.account) << c.encrypting;
    EXPECT_EQ(Text(record->surname), "SIMULATED") << c.encrypting;
    EXPECT_EQ(Text(record->encode_type_name), "ISO") << c.encrypting;
  }
}

}  // namespace
}  // namespace cardsim
