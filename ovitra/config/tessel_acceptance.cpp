/*
 * Decides whether a compiled tessel string is accepted and which messages to show. CheckTessel
 * only computes the outcome and the message texts, and AcceptTessel shows them through a Prompter.
 * The designer's Finish and the editor's OK use these checks, and ShowTesselSize shows the same
 * size text on its own.
 */
#include "ovitra/config/tessel_acceptance.h"

#include <cstdio>

#include "ovitra/config/micr_type.h"
#include "ovitra/tessel/tessel.h"

namespace ovitra {

std::string BadTesselSyntaxMessage(int error_position) {
  // Each block of three scan positions maps to one byte number: positions 0 to 2 give byte 1, and
  // position 7 gives byte 3.
  return "Bad format syntax in byte " + std::to_string(error_position / 3 + 1);
}

std::string TesselSizeMessage(std::string_view tessel) {
  char text[200];
  std::snprintf(text, sizeof text,
                "Current tessel size is %d bytes\r\rMaximum size allowed in Vantor MICR is %d bytes\rMaximun size "
                "allowed in MICR Kestiv is %d bytes",
                TesselSize(tessel), LargestTesselSize(MicrType::Rs232Fullset),
                LargestTesselSize(MicrType::KestivRs232));
  return text;
}

TesselAcceptance CheckTessel(std::string_view tessel, int maximum, TesselSource source) {
  TesselAcceptance result;
  result.error_position = ScanTessel(tessel, true).error_position;
  // A scan position of -1 means the string scanned cleanly. The size is checked only then, so a
  // string with both faults reports only the syntax error.
  if (result.error_position != -1) {
    result.outcome = TesselAcceptance::Outcome::SyntaxError;
    // The designer's output gets the fixed compiler message with no position; the editor's gets
    // the byte number.
    result.messages.push_back(source == TesselSource::Designer ? std::string(kCompilerFailedMessage)
                                                               : BadTesselSyntaxMessage(result.error_position));
  } else if (TesselSize(tessel) > maximum) {
    result.outcome = TesselAcceptance::Outcome::TooBig;
    result.messages.push_back(std::string(kTesselTooBigMessage));
    result.messages.push_back(TesselSizeMessage(tessel));
  }
  return result;
}

void ShowTesselSize(std::string_view tessel, Prompter& prompter) {
  prompter.Show(TesselSizeMessage(tessel), PromptButtons::Ok);
}

bool AcceptTessel(std::string_view tessel, int maximum, TesselSource source, Prompter& prompter) {
  const TesselAcceptance acceptance = CheckTessel(tessel, maximum, source);
  // Each message gets its own OK box, in order. A TooBig result shows two boxes: the too-big text,
  // then the size text.
  for (const std::string& message : acceptance.messages) prompter.Show(message, PromptButtons::Ok);
  return acceptance.Accepted();
}

}  // namespace ovitra
