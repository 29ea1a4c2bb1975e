// Feeds arbitrary bytes to the .mic document reader. A document that loads must save and load
// again to the same configuration, the same presence flags and the same report: what a file
// shows is what its saved copy shows, and nothing is changed on the way. A full (version 8)
// document's flags are the ones its values give.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ovitra/document/mic_format.h"
#include "ovitra/document/report_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ovitra;
  ReaderConfiguration loaded;
  SettingPresence presence;
  const MicReadResult read = ReadMic(std::span(data, size), loaded, presence);
  if (read.status != MicReadStatus::Loaded) return 0;
  // A register holds what the file holds, shown as it is: never a text the report would
  // show as another switch value.
  for (const std::string* text : {&loaded.SWA, &loaded.SWB, &loaded.SWC, &loaded.HW, &loaded.SWD, &loaded.SWE,
                                  &loaded.SWF, &loaded.SWI}) {
    if (!IsSwitchText(*text)) __builtin_trap();
  }
  // Only the versions the writer writes hold every field it writes back.
  if (read.version != MicVersionFor(loaded.micr_type)) return 0;
  // A full document's flags are those its values give, by the one rule an upload uses too.
  if (read.version == kMicLastVersion && !(presence == PresenceOfValues(loaded))) __builtin_trap();
  const std::vector<std::uint8_t> saved = WriteMic(loaded);
  ReaderConfiguration reloaded;
  SettingPresence reloaded_presence;
  if (ReadMic(saved, reloaded, reloaded_presence).status != MicReadStatus::Loaded) __builtin_trap();
  if (!(reloaded == loaded)) __builtin_trap();
  if (!(reloaded_presence == presence)) __builtin_trap();
  if (ConfigurationReportLines(reloaded, reloaded_presence) != ConfigurationReportLines(loaded, presence)) __builtin_trap();
  return 0;
}
