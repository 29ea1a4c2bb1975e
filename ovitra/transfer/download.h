#pragma once

#include <string>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/transfer/transfer_outcome.h"

namespace ovitra {

inline constexpr std::string_view kDownloadingStatus = "Downloading configuration.  Please wait...";
// The second message of a failed download that got past the type check.
inline constexpr std::string_view kDownloadResetMessage = "MICR has been reset to discard any partial download.";
inline constexpr std::string_view kDownloadNotResetMessage = "MICR should be reset to discard any partial download.";

// Writes the working configuration into the connected reader: with the download option
// "All" the switch registers (SWA, SWB, SWC, HW and SWF as the view's controls show them),
// on the image type also SWD, SWE, SWI and the extended settings app.presence says the
// reader has, then the tessel and format code, SWA last; with "Only Format/Tessel" only the
// tessel and the format code. Every write is read back, then the reader saves ("SA") and
// restarts ("RS"), and the communication settings follow the new SWA. A failure after the
// first write restarts the reader to discard what was written. Every message goes through
// the application's prompter; the configuration's values are never changed, only its last
// source becomes "Download" once the reader answered.
TransferOutcome DownloadConfiguration(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view);

// The USB KB packets of one tessel piece sent under `name` ("FL" or "FA"): at most nine
// characters each, the first carrying the name, the last the closing CR, all in hex.
std::vector<std::string> UsbTesselPackets(std::string_view name, std::string_view piece);

}  // namespace ovitra
