/*
 * Hands out at most one open keyboard device at a time. The OpenDevice wrapper records its
 * character device in the driver's open_ pointer while it lives, so Open refuses a second device
 * and ReadAvailable reads from the live one.
 */
#include "ovitra/link/device_keyboard_driver.h"

namespace ovitra {

class DeviceKeyboardDriver::OpenDevice final : public KeyboardDevice {
 public:
  OpenDevice(DeviceKeyboardDriver& driver, std::unique_ptr<platform::CharacterDevice> device)
      : driver_(driver), device_(std::move(device)) {
    driver_.open_ = device_.get();
  }
  // Clearing the pointer lets a later Open succeed and stops ReadAvailable from reaching a
  // destroyed device.
  ~OpenDevice() override { driver_.open_ = nullptr; }

  bool Write(std::string_view bytes) override { return device_->WriteAll(bytes); }

 private:
  DeviceKeyboardDriver& driver_;
  std::unique_ptr<platform::CharacterDevice> device_;
};

std::unique_ptr<KeyboardDevice> DeviceKeyboardDriver::Open() {
  if (path_.empty() || open_ != nullptr) return nullptr;
  auto opened = platform::CharacterDevice::Open(path_);
  if (!opened.device) return nullptr;
  return std::make_unique<OpenDevice>(*this, std::move(opened.device));
}

std::string DeviceKeyboardDriver::ReadAvailable() {
  return open_ != nullptr ? open_->ReadAvailable() : std::string();
}

}  // namespace ovitra
