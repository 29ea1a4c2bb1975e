/*
 * Tests, without any dialog, the pieces the terminal is built from. FormatForDisplay turns raw
 * bytes into pane text. TerminalOutgoing frames a command for each interface. TerminalSession
 * queues a command and sends it on its next tick. CommandHistory walks sent commands, and
 * TranscriptPiece and HexPiece turn a block into file and hex text. Most tests are tables of input
 * and expected output.
 */
#include "ovitra/link/terminal_session.h"

#include <gtest/gtest.h>

#include "ovitra/link/exchange.h"
#include "ovitra/link/terminal_transcript.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using testing::LinkFixture;

// Bytes outside the printable range, including 127 and above, become their decimal code in angle
// brackets. Each CR becomes <13> and, unless it is the last byte, a CR LF break follows it.
TEST(FormatForDisplay, PrintableBytesStayAndOthersBecomeTheirCode) {
  struct Case {
    std::string text;
    bool space_literally;
    std::string shown;
  };
  const Case cases[] = {
      {"A B", true, "A B"},
      {"A B", false, "A<32>B"},
      {"AB\rCD\r", true, "AB<13>\r\nCD<13>"},  // no break after the last CR
      {std::string("\x00\x7f\x80\xff~!", 6), true, "<0><127><128><255>~!"},
      {"\r\r", true, "<13>\r\n<13>"},
      {"", true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatForDisplay(c.text, c.space_literally), c.shown) << c.text;
}

// RS232 wraps the command in GS and CR, and the wedge adds a leading CR as well. USB sends hex
// text. Quillon mode sends ESC and the command with no CR on both RS232 and USB.
TEST(TerminalOutgoing, FramesByInterfaceAndQuillonMode) {
  LinkFixture f;
  struct Case {
    std::uint8_t interface_type;
    bool quillon;
    std::string command;
    std::string sent;
  };
  const Case cases[] = {
      {kInterfaceRs232, false, "ABC",
       "\x1d"
       "ABC\r"},
      {kInterfaceWedge, false, "ABC",
       "\r\x1d"
       "ABC\r"},
      {kInterfaceUsbKb, false, "AB", "0741420D"},
      {kInterfaceRs232, true, "AB",
       "\x1b"
       "AB"},
      {kInterfaceUsbKb, true, "AB",
       "\x1b"
       "AB"},
  };
  for (const Case& c : cases) {
    f.app.settings.interface_type = c.interface_type;
    EXPECT_EQ(TerminalOutgoing(f.app, c.command, c.quillon), c.sent);
  }
  f.app.settings.interface_type = kInterfaceUsbKb;
  // The 300 characters are cut to 255. In the USB hex form that is 2 leading digits, 2 digits per
  // character and 2 trailing digits, so 2 + 510 + 2 = 514.
  EXPECT_EQ(TerminalOutgoing(f.app, std::string(300, 'A'), false).size(), 2 + 255 * 2 + 2) << "cut at 255 characters";
}

// Send only queues the command; the first tick writes it. The keyboard writes show the command
// sent between the two lines that disable and re-enable the keyboard, and the tick returns the
// sent block and the reply block together.
TEST(TerminalSession, OnTheWedgeTheKeyboardIsDisabledAroundTheCommand) {
  micrsim::ReaderOptions wedge_reader;
  wedge_reader.type = MicrType::WedgeFullset;
  wedge_reader.keyboard_line = true;
  LinkFixture f(wedge_reader);
  f.app.settings.interface_type = kInterfaceWedge;
  f.app.read_cards_mode = false;
  std::string error;
  OpenPort(f.app, error);
  ASSERT_EQ(error, "");
  TerminalSession session(f.app);
  ASSERT_EQ(session.Send("VR"), TerminalSession::SendOutcome::kQueued);
  const TerminalSession::Tick tick = session.OnTick();
  EXPECT_TRUE(tick.sent);
  EXPECT_FALSE(session.Pending());
  EXPECT_EQ(f.keyboard.writes, (std::vector<std::string>{"\rDK\r", "\r\x1dVR\r", "\rEK\r"}));
  ASSERT_EQ(tick.blocks.size(), 2u);
  EXPECT_EQ(tick.blocks[0].header, "To MICR :");
  EXPECT_EQ(tick.blocks[0].text, "VR<13>");
  EXPECT_EQ(tick.blocks[1].header, "From MICR :");
  EXPECT_EQ(tick.blocks[1].text,
            FormatForDisplay(micrsim::ReaderModel::VersionText(MicrType::WedgeFullset) + "\r", true));
}


// A "-" marks a key that returned nothing. Repeats in a row are kept once and an empty command is
// not kept, so VR, VR, empty, FC recalls FC and then VR.
TEST(CommandHistory, UpAndDownWalkTheSentCommands) {
  struct Case {
    const char* name;
    std::vector<std::string> sent;
    std::string keys;  // U for Up, D for Down
    std::vector<std::string> recalled;  // "-" where a key recalls nothing
  };
  const Case cases[] = {
      {"nothing sent", {}, "UD", {"-", "-"}},
      {"down before up", {"VR"}, "D", {"-"}},
      {"up stays at the oldest", {"VR", "SWA"}, "UUU", {"SWA", "VR", "VR"}},
      {"down past the newest empties the line", {"VR", "SWA"}, "UDD", {"SWA", "", "-"}},
      {"a repeat and an empty command are kept once", {"VR", "VR", "", "FC"}, "UUU", {"FC", "VR", "VR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandHistory history;
    for (const std::string& command : c.sent) history.Add(command);
    std::vector<std::string> recalled;
    for (const char key : c.keys) {
      const std::optional<std::string> line = key == 'U' ? history.Older() : history.Newer();
      recalled.push_back(line.value_or("-"));
    }
    EXPECT_EQ(recalled, c.recalled);
  }
}

// When the first flag is set, a piece has no leading newline; otherwise it starts with one, and a
// stamp, when given, goes before the header. CR breaks here become plain "\n". The hex view puts
// 16 bytes on a line, so 17 bytes give a full line and then one byte.
TEST(TerminalTranscript, PiecesBreakLinesOnceAndTheHexViewShowsEveryByte) {
  const PaneBlock block{"From MICR :", FormatForDisplay(std::string("SWB\r\0\x1d", 6), true),
                        std::string("SWB\r\0\x1d", 6)};
  EXPECT_EQ(TranscriptPiece(block, true), "From MICR :\nSWB<13>\n<0><29>");
  EXPECT_EQ(TranscriptPiece(block, false, "[09:00:00.000]"), "\n[09:00:00.000] From MICR :\nSWB<13>\n<0><29>");
  EXPECT_EQ(HexPiece(block, true), "From MICR :\n53 57 42 0D 00 1D");
  const PaneBlock long_block{"To MICR :", "", std::string(17, 'A')};
  EXPECT_EQ(HexPiece(long_block, false),
            "\nTo MICR :\n41 41 41 41 41 41 41 41 41 41 41 41 41 41 41 41\n41");
}

}  // namespace
}  // namespace ovitra
