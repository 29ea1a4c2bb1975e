#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ovitra/cli/command_registry.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/document/configuration_document.h"

namespace ovitra::cli {

struct ReadDocument {
  ConfigurationDocument document;
  SettingPresence presence;  // what the document's reader has
};

// Loads a .mic document that `command` only reads. When it cannot be loaded the loader's
// message and "ovitra-cli <command>: "<path>" was not loaded; <consequence>." are on err.
std::optional<ReadDocument> ReadDocumentFile(CommandContext& context, std::string_view command, const std::string& path,
                                             std::string_view consequence);

}  // namespace ovitra::cli
