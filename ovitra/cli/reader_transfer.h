#pragma once

#include <iosfwd>
#include <optional>

#include "ovitra/cli/link_options.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/document/configuration_document.h"

namespace ovitra::cli {

// A reader's configuration as an upload reads it, and what the reader has.
struct UploadedConfiguration {
  ReaderConfiguration configuration;
  SettingPresence presence;
};

// Uploads the configuration of the reader the session's settings name, as the Configure
// dialog's upload does, with its status lines (and a bar on a terminal) on err. With
// `assumed_type` a reader whose version is not recognised is taken to be of that type.
// On failure the reason has been said and `status` holds the exit status.
std::optional<UploadedConfiguration> UploadFromReader(LinkSession& session, std::ostream& err,
                                                      std::optional<MicrType> assumed_type, int& status);

// Downloads the document's configuration into the reader, as the Configure dialog's
// download does, with its status lines on err; when the reader moves to new line
// settings they are saved (not by one of several readers configured together). Returns
// the exit status.
int DownloadToReader(LinkSession& session, std::ostream& err, ConfigurationDocument& document,
                     bool only_format_tessel);

}  // namespace ovitra::cli
