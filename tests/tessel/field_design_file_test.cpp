/*
 * Tests ParseFieldDesignFile, which reads text made of "field N" sections with "name = value"
 * settings into a field count and ten field designs, or into an error that names the line. Numbers
 * stay as text, so the design rules remain with CompileFieldDesigns and the reader refuses only
 * what it cannot place. A fuzz test checks that any bytes give exactly one of a reading or a line
 * error.
 */
#include "ovitra/tessel/field_design_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "ovitra/tessel/field_compiler.h"

namespace ovitra {
namespace {

TEST(FieldDesignFileTest, ReadsEverySettingOfEveryField) {
  // Covers the lenient parts at once: three leading bytes before a comment line, CRLF and LF
  // endings, names and values in any case, doubled spaces inside a name, spaces around the equals
  // sign, and yes, On, TRUE and 1 all meaning on.
  const FieldDesignFileReading reading = ParseFieldDesignFile(
      "\xEF\xBB\xBF# amount with a dollar sign\r\n"
      "field 2\r\n"
      "  Type =  Amount  \r\n"
      "prefix = 36\n"
      "suffix=13\n"
      "translate = 45\n"
      "into = 32\n"
      "max length = 12\n"
      "Remove  Dashes = yes\n"
      "remove spaces = On\n"
      "remove leading zeros = TRUE\n"
      "fill = 1\n"
      "fill length = 10\n"
      "fill character = 48\n"
      "fill direction = right\n"
      "\n"
      "FIELD 1\n"
      "type = check number\n"
      "fill = no\n");
  ASSERT_TRUE(reading.designs.has_value()) << reading.error;
  // Fields may come in any order; the count is the highest field number given, here 2.
  EXPECT_EQ(reading.designs->field_count, 2);
  FieldDesign amount;
  amount.field_type = 3;
  amount.prefix = "36";
  amount.suffix = "13";
  amount.translate = "45";
  amount.into = "32";
  amount.max_length = "12";
  amount.remove_dashes = amount.remove_spaces = amount.remove_leading_zeros = true;
  amount.fill = true;
  amount.fill_length = "10";
  amount.fill_character = "48";
  amount.fill_direction = FieldDesign::FillDirection::Right;
  EXPECT_EQ(reading.designs->designs[1], amount);
  FieldDesign check_number;
  check_number.field_type = 5;
  EXPECT_EQ(reading.designs->designs[0], check_number);
  // Designs never mentioned keep their defaults.
  for (int i = 2; i < kFieldDesignCount; ++i) EXPECT_EQ(reading.designs->designs[i], FieldDesign{});
}

TEST(FieldDesignFileTest, AnEmptyFileIsOneNoneDesign) {
  // Empty text, only blanks and comments, or a section with no settings all read as a count of 1
  // with every design at its default.
  for (const char* text : {"", "\n\n# nothing\n", "field 1\n"}) {
    const FieldDesignFileReading reading = ParseFieldDesignFile(text);
    ASSERT_TRUE(reading.designs.has_value()) << reading.error;
    EXPECT_EQ(reading.designs->field_count, 1);
    EXPECT_EQ(reading.designs->designs, FieldDesigns{});
  }
}

// Numbers stay as typed so that the compiler, not the reader, reports their design errors.
TEST(FieldDesignFileTest, KeepsNumbersAsTypedForTheCompiler) {
  const FieldDesignFileReading reading = ParseFieldDesignFile("field 3\ntype = Transit\nprefix = 200\n");
  ASSERT_TRUE(reading.designs.has_value()) << reading.error;
  // Only field 3 is given, yet the count is 3 and fields 1 and 2 keep their defaults.
  EXPECT_EQ(reading.designs->field_count, 3);
  EXPECT_EQ(reading.designs->designs[2].prefix, "200");
  // The reader accepted 200; the compiler refuses it and names field 3.
  const CompiledDesigns compiled = CompileFieldDesigns(reading.designs->field_count, reading.designs->designs);
  ASSERT_TRUE(compiled.error.has_value());
  EXPECT_EQ(compiled.error->field_number, 3);
  EXPECT_EQ(compiled.error->control, DesignControl::Prefix);
}

TEST(FieldDesignFileTest, RefusesBadLinesNamingTheLineAndWhatIsWrong) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"type = Routing\n", "line 1: \"type\" must follow a \"field N\" line"},
      {"field 1\n\nprefx = 36\n",
       "line 3: unknown setting \"prefx\"; the settings are type, prefix, suffix, translate, into, max length, remove "
       "dashes, remove spaces, remove leading zeros, fill, fill length, fill character, fill direction"},
      {"field 1\ntype Routing\n", "line 2: expected \"field N\" or \"name = value\", found \"type Routing\""},
      {"field 0\n", "line 1: the field number must be 1 to 10, not \"0\""},
      {"field 11\n", "line 1: the field number must be 1 to 10, not \"11\""},
      {"field one\n", "line 1: the field number must be 1 to 10, not \"one\""},
      {"field\n", "line 1: expected \"field N\" or \"name = value\", found \"field\""},
      {"field 2\nfield 1\nfield 2\n", "line 3: field 2 is already given on line 1"},
      {"field 1\ntype = Routing\nfill = no\ntype = ABA\n", "line 4: \"type\" of field 1 is already given on line 2"},
      {"field 1\ntype = Cheque\n",
       "line 2: unknown field type \"Cheque\"; the types are None, ABA, Account, Amount, Check Digit, Check Number, "
       "Routing, Status Code, Transit"},
      {"field 1\nfill = maybe\n", "line 2: \"fill\" must be yes or no, not \"maybe\""},
      {"field 1\nremove dashes =\n", "line 2: \"remove dashes\" must be yes or no, not \"\""},
      {"field 1\nfill direction = Up\n", "line 2: \"fill direction\" must be Left or Right, not \"Up\""},
      {"field 1\ntype = \x01\xff\"x\n",
       "line 2: unknown field type \"\\x01\\xFF\\x22x\"; the types are None, ABA, Account, Amount, Check Digit, Check "
       "Number, Routing, Status Code, Transit"},
      {"field 1\n"
       "type = aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
       "line 2: unknown field type \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\"; the types are None, ABA, Account, "
       "Amount, Check Digit, Check Number, Routing, Status Code, Transit"},
  };
  // Each error starts with its line counted from 1 and quotes the offending text; a bare "field"
  // gets the general syntax message while "field one" gets the field-number one, a repeat names
  // the earlier line, and bytes outside plain text, the quote mark included, show as \x with two
  // uppercase hex digits.
  for (const auto& c : cases) {
    const FieldDesignFileReading reading = ParseFieldDesignFile(c.text);
    EXPECT_FALSE(reading.designs.has_value()) << c.text;
    EXPECT_EQ(reading.error, c.error) << c.text;
  }
}

TEST(FieldDesignFileTest, SettingsMayRepeatInDifferentFields) {
  // The duplicate rule is per field, so type may appear once in each field.
  const FieldDesignFileReading reading = ParseFieldDesignFile("field 1\ntype = ABA\nfield 2\ntype = ABA\n");
  ASSERT_TRUE(reading.designs.has_value()) << reading.error;
  // ABA reads as type 1.
  EXPECT_EQ(reading.designs->designs[1].field_type, 1);
}

TEST(FieldDesignFileTest, ArbitraryBytesGiveAReadingOrAnError) {
  // Fixed seed so a failure repeats; the NUL byte is appended separately because a string literal
  // would end there, and the alphabet holds the words the reader looks for so some inputs get past
  // the first line.
  std::mt19937 random(7);
  const std::string alphabet = std::string("field 0123456789=#\n\r\t typeprefixfill") + '\0' + "\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 200, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    const FieldDesignFileReading reading = ParseFieldDesignFile(text);
    // Exactly one holds: designs with an empty error, or no designs with an error text.
    EXPECT_NE(reading.designs.has_value(), !reading.error.empty()) << text;
    if (reading.designs) {
      EXPECT_GE(reading.designs->field_count, 1);
      EXPECT_LE(reading.designs->field_count, kFieldDesignCount);
    } else {
      // rfind at position 0 checks that the error starts with "line ".
      EXPECT_EQ(reading.error.rfind("line ", 0), 0u) << reading.error;
    }
  }
}

}  // namespace
}  // namespace ovitra
