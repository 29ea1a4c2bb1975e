/*
 * Tests the check that accepts or refuses a tessel string, first directly and then through the
 * prompting wrapper, using a table of parameterised cases. CheckTessel returns an outcome and a
 * list of messages without showing anything. AcceptTessel must show those same messages, each with
 * only an Ok button, and return true only when the outcome is Accepted. The cases pin down that
 * syntax is checked before size, how the failing byte is named, and the size boundary where a
 * string of exactly the maximum is accepted.
 */
#include "ovitra/config/tessel_acceptance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

using Outcome = TesselAcceptance::Outcome;

std::string SizeMessage(int size) {
  return "Current tessel size is " + std::to_string(size) +
         " bytes\r\rMaximum size allowed in Vantor MICR is 118 bytes\rMaximun size allowed in MICR Kestiv is 118 "
         "bytes";
}

// A correct string of count one-byte instructions.
std::string Ends(int count) {
  // Ends(119) builds 357 characters, but the cases expect it to count as 119 bytes, one per
  // three-character group.
  std::string tessel;
  for (int i = 0; i < count; ++i) tessel += "007";
  return tessel;
}

struct AcceptCase {
  const char* name;
  std::string tessel;
  int maximum;
  TesselSource source;
  Outcome outcome;
  std::vector<std::string> messages;
};

// Google Test calls this overload when it prints a parameter, so failures show only the case name
// rather than the whole struct.
void PrintTo(const AcceptCase& c, std::ostream* os) {
  *os << c.name;
}

class AcceptTesselTest : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(AcceptTesselTest, ShowsTheMessagesOfTheFirstCheckThatFails) {
  const AcceptCase& c = GetParam();
  // Taking the direct result first lets the prompting path below be compared against the same
  // outcome and messages.
  const TesselAcceptance check = CheckTessel(c.tessel, c.maximum, c.source);
  EXPECT_EQ(check.outcome, c.outcome);
  EXPECT_EQ(check.messages, c.messages);

  testing::ScriptedPrompter prompter;
  // The wrapper returns true exactly when the direct check says Accepted.
  EXPECT_EQ(AcceptTessel(c.tessel, c.maximum, c.source, prompter), c.outcome == Outcome::Accepted);
  EXPECT_EQ(prompter.Texts(), c.messages);
  // Every message shown for any outcome offers only an Ok button.
  for (const auto& shown : prompter.Messages()) EXPECT_EQ(shown.buttons, PromptButtons::Ok);
}

// The final lambda names each instantiated test after its case's name, so those names must stay
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptTesselTest,
    ::testing::Values(
        AcceptCase{"EmptyWithMaximumZero", "", 0, TesselSource::Editor, Outcome::Accepted, {}},
        AcceptCase{"WithinMaximum", "005016003013", 118, TesselSource::Editor, Outcome::Accepted, {}},
        AcceptCase{"ExactlyTheMaximum", "005016", 2, TesselSource::Designer, Outcome::Accepted, {}},
        AcceptCase{"EditorSyntaxErrorNamesTheByte",
                   "005016050",
                   118,
                   TesselSource::Editor,
                   Outcome::SyntaxError,
                   {"Bad format syntax in byte 3"}},
        AcceptCase{"EditorMissingOperand",
                   "005",
                   118,
                   TesselSource::Editor,
                   Outcome::SyntaxError,
                   {"Bad format syntax in byte 2"}},
        AcceptCase{"EditorErrorInsideACode",
                   "0050160a",
                   118,
                   TesselSource::Editor,
                   Outcome::SyntaxError,
                   {"Bad format syntax in byte 3"}},
        AcceptCase{
            "DesignerSyntaxError", "005256", 118, TesselSource::Designer, Outcome::SyntaxError, {"Compiler failed"}},
        AcceptCase{"SyntaxIsCheckedBeforeSize",
                   "050",
                   0,
                   TesselSource::Editor,
                   Outcome::SyntaxError,
                   {"Bad format syntax in byte 1"}},
        AcceptCase{"SubsetTypeRefusesAnyString",
                   "005016",
                   0,
                   TesselSource::Editor,
                   Outcome::TooBig,
                   {"Compliled format is too big to fit in MICR", SizeMessage(2)}},
        AcceptCase{"OverTheMaximum",
                   Ends(119),
                   118,
                   TesselSource::Designer,
                   Outcome::TooBig,
                   {"Compliled format is too big to fit in MICR", SizeMessage(119)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The string "0050160" has two full groups and a trailing digit, and the expected text reports 2
// bytes, so the partial group adds nothing to the size shown.
TEST(ShowTesselSizeTest, ShowsTheSizeAgainstBothModels) {
  testing::ScriptedPrompter prompter;
  ShowTesselSize("0050160", prompter);
  ASSERT_EQ(prompter.Messages().size(), 1u);
  EXPECT_EQ(prompter.Messages()[0].text, SizeMessage(2));
  EXPECT_EQ(prompter.Messages()[0].buttons, PromptButtons::Ok);
}

}  // namespace
}  // namespace ovitra
