#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ovitra/ports/prompter.h"

namespace ovitra {

inline constexpr std::string_view kCompilerFailedMessage = "Compiler failed";
inline constexpr std::string_view kTesselTooBigMessage = "Compliled format is too big to fit in MICR";

// Who produced the string being accepted: a syntax error in the designer's own
// output is the compiler's fault; in the editor it is the user's typing.
enum class TesselSource { Designer, Editor };

struct TesselAcceptance {
  enum class Outcome { Accepted, SyntaxError, TooBig };
  Outcome outcome = Outcome::Accepted;
  int error_position = -1;            // of the scan, for a syntax error
  std::vector<std::string> messages;  // to show in order, each in an OK box; none when accepted
  bool Accepted() const { return outcome == Outcome::Accepted; }
};

// "Bad format syntax in byte %d" with the 1-based number of the code at error_position.
std::string BadTesselSyntaxMessage(int error_position);

// The text of the size message box.
std::string TesselSizeMessage(std::string_view tessel);

// The checks that end the designer's Finish and the editor's OK: the whole string
// must scan, then its size must not exceed maximum. Pure: says what to show.
TesselAcceptance CheckTessel(std::string_view tessel, int maximum, TesselSource source);

// Shows the size message box.
void ShowTesselSize(std::string_view tessel, Prompter& prompter);

// Runs CheckTessel and shows its messages; true when the string is accepted.
bool AcceptTessel(std::string_view tessel, int maximum, TesselSource source, Prompter& prompter);

}  // namespace ovitra
