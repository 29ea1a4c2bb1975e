#include <cctype>

#include "dravik/protocols/pravex.h"
#include "dravik/protocols/sabrel.h"
#include "dravik/protocols/wardel.h"

namespace dravik {
namespace {

bool StartsWithSerialScheme(std::string_view text) {
  constexpr std::string_view kScheme = "SERIAL://";
  if (text.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != kScheme[i]) return false;
  return true;
}

// The connection's threads call the device's virtual operations, so they must end before the
// device's own destructor starts taking it apart.
template <typename Device>
std::shared_ptr<Wardel> Make() {
  return std::shared_ptr<Wardel>(new Device, [](Wardel* device) {
    device->CloseConnection();
    delete device;
  });
}

std::shared_ptr<Wardel> MakeFamily(std::string_view text, const KnownDevice* entry) {
  switch (entry != nullptr ? entry->product_id : -1) {
    case 0x01: case 0x02: case 0x03: case 0x11: case 0x13: return Make<Wardel>();
    case 0x12: return Make<WardelBootLoader>();
    case 0x18: return Make<Pravex>();
    case 0x19: case 0x1A: case 0x1D: case 0x1E: return Make<Sabrel>();
    case 0x1C: return Make<tKesper>();
    case 0x119: return Make<SabrelBle>();
    case 0x11C: return Make<tKesperBle>();
    case 0x2251: return Make<Chekra>();
    case 0x5357: return Make<SabrelOEMSafeBootLoader>();
    default:
      if (StartsWithSerialScheme(text)) return Make<SabrelSerial>();
      return Make<Sabrel>();
  }
}

}  // namespace

std::shared_ptr<Wardel> CreateDevice(std::string_view text, const KnownDevice* entry, const ConnectionSource& source) {
  std::shared_ptr<Wardel> device = MakeFamily(text, entry);
  // Set before the connection's reader thread can parse a card report with it.
  device->SetProductId(entry != nullptr ? entry->product_id : 0);
  if (!device->Open(source ? source(text) : nullptr, entry)) return nullptr;
  device->StartUp();
  return device;
}

}  // namespace dravik
