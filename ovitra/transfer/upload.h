#pragma once

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/transfer/transfer_outcome.h"

namespace ovitra {

inline constexpr std::string_view kUploadingStatus = "Uploading configuration.  Please wait...";

// Reads the connected reader's whole configuration into the working configuration and
// the view's controls: the MICR type (asking through the application's prompter when
// the version is not recognised), the switch registers, on the image type also SWD-SWI
// and the 37 extended settings (recording in app.presence what the reader lacks), then
// HW, the tessel and the format code. Writes nothing but the wedge's keyboard commands.
// On any failure the configuration and the controls stay as they were and the reason
// is shown through the prompter; presence flags already changed stay changed.
TransferOutcome UploadConfiguration(CTesselApp& app, ReaderConfiguration& configuration, ConfigureView& view);

}  // namespace ovitra
