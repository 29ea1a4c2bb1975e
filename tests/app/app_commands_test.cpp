/*
 * Tests the text of the ASCII table and the Communicate With MICR command. For the table it checks
 * the header, the first, last and one middle row, and the count of line breaks. For the command it
 * checks which prompts appear, whether the dialog callback runs, and whether the port is open
 * afterwards, with an answering reader, a silent reader and a port another program holds.
 */
#include <gtest/gtest.h>

#include "ovitra/app/ascii_table.h"
#include "ovitra/app/communicate_with_micr.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using testing::LinkFixture;
using Strings = std::vector<std::string>;

TEST(AsciiTableText, HasTheHeaderAnEmptyLineAndThirtyTwoRowsOfFourCodes) {
  const std::string text = AsciiTableText();
  const std::string header = "ASCII\tDec\t\tASCII\tDec\t\tACSII\tDec\t\tASCII\tDec\r\n\r\n";
  ASSERT_TRUE(text.starts_with(header));
  EXPECT_TRUE(text.substr(header.size()).starts_with("NUL\t0\t\tSP\t32\t\t@\t64\t\t`\t96\r\n"));
  EXPECT_TRUE(text.ends_with("\r\nUS\t31\t\t?\t63\t\t_\t95\t\tDEL\t127"));
  EXPECT_NE(text.find("\r\nCR\t13\t\t-\t45\t\tM\t77\t\tm\t109\r\n"), std::string::npos);
  std::size_t rows = 0;
  for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 1)) ++rows;
  // 33 breaks: two after the header (one ends it, one ends the empty line) and 31 between the 32
  // rows, because the last row has no trailing break.
  EXPECT_EQ(rows, 33u);
}

TEST(CommunicateWithMicr, EntersTheDialogWhenAReaderAnswers) {
  LinkFixture f;
  int dialogs = 0;
  CommunicateWithMicr(f.app, [&] { ++dialogs; });
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(f.prompter.Texts().empty());
  // The lambda only counts calls and closes nothing, so the port CommunicateWithMicr opened is
  // still open here.
  EXPECT_TRUE(f.app.PortOpen()) << "the dialog closes the port when it ends";
}

TEST(CommunicateWithMicr, WithoutAReaderAsksWhetherToEnterAnywayWhenThePortOpens) {
  struct Case {
    PromptAnswer answer;
    int dialogs;
    bool port_open;
  };
  // Yes enters the dialog once and leaves the port open; No skips the dialog and leaves the port
  // closed.
  const Case cases[] = {{PromptAnswer::Yes, 1, true}, {PromptAnswer::No, 0, false}};
  for (const Case& c : cases) {
    micrsim::ReaderOptions silent;
    silent.silent = true;
    LinkFixture f(silent);
    f.prompter.Answer(c.answer);
    int dialogs = 0;
    CommunicateWithMicr(f.app, [&] { ++dialogs; });
    EXPECT_EQ(f.prompter.Texts(), (Strings{std::string(kCannotCommunicateMessage), std::string(kStillEnterQuestion)}));
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(f.app.PortOpen(), c.port_open);
  }
}

TEST(CommunicateWithMicr, StopsAfterTheMessageWhenThePortDoesNotOpen) {
  LinkFixture f;
  // The opener refuses the port, so only the cannot-communicate message appears and the
  // still-enter question is never asked.
  f.opener.held_by_another_program = true;
  int dialogs = 0;
  CommunicateWithMicr(f.app, [&] { ++dialogs; });
  EXPECT_EQ(f.prompter.Texts(), Strings{std::string(kCannotCommunicateMessage)});
  EXPECT_EQ(dialogs, 0);
}

}  // namespace
}  // namespace ovitra
