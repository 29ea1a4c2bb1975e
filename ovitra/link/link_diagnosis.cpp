/*
 * Builds the sentence explaining why the reader link failed. LinkFailureCause first checks whether
 * the run was interrupted on request; otherwise it closes the link and, on RS232 only, opens the
 * configured port once more and turns the open result into advice. The port number is mapped to a
 * path first, so an unmapped port gives no cause.
 */
#include "ovitra/link/link_diagnosis.h"

#include "ovitra/link/reader_link.h"
#include "platform/device_access.h"

namespace ovitra {
namespace {

std::string SerialPortCause(CTesselApp& app) {
  if (app.settings.interface_type != kInterfaceRs232) return {};
  // A port number with no known path leaves nothing to say.
  const std::optional<std::string> found = app.port_numbers.PathFor(app.settings.serial_port);
  if (!found) return {};
  const std::string& path = *found;
  const platform::OpenResult opened = app.services.serial.Open(path);
  switch (opened.error) {
    // The port opens, so the path and permissions are fine and the reader or its line settings are
    // blamed.
    case platform::OpenError::kNone:
      return "The reader on " + path +
             " did not answer as expected. Check that it is switched on and its cable is in, and that the line "
             "settings in Communication Setup are the reader's (Auto Detect finds them).";
    case platform::OpenError::kNotFound:
      return "The port " + path +
             " is gone: the reader or its USB adapter was unplugged or switched off. Plug it in again (and choose "
             "its port again in Communication Setup if its name changed), then try again.";
    case platform::OpenError::kAccessDenied: {
      std::string group = platform::ProbeDeviceAccess(path).group;
      // When the probe names no owning group, "dialout" is suggested.
      if (group.empty()) group = "dialout";
      return "This account may not use " + path + ". Add it to the group \"" + group + "\" (sudo usermod -aG " +
             group + " $USER), log out and in again, then try again.";
    }
    case platform::OpenError::kBusy:
      return "Another program is using " + path + ". Close it, then try again.";
    case platform::OpenError::kNotSerial:
      return path + " is not a serial port. Choose the reader's port in Communication Setup.";
    case platform::OpenError::kOther:
      // Any other open error falls through to the generic message with the platform's detail text.
      break;
  }
  return "The port " + path + " could not be opened: " + opened.detail + ".";
}

}  // namespace

std::string LinkFailureCause(CTesselApp& app, std::string_view message) {
  // An interruption returns before the link is closed and before any port probe.
  if (app.Link().Interrupted()) {
    // Empty when the message already carries the interruption text, so it is not shown twice.
    return message.find(kInterruptedMessage) == std::string_view::npos ? std::string(kInterruptedMessage)
                                                                          : std::string();
  }
  app.Link().Close();  // an open port would look held by another program
  return SerialPortCause(app);
}

std::string RefusedValueCause(std::string_view item) {
  // The item name is placed into the sentence as given.
  return "The reader refused the value sent for " + std::string(item) +
         ": this reader does not take it. Change it in Configure, then download again.";
}

}  // namespace ovitra
