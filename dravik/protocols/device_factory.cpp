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

std::shared_ptr<Wardel> MakeFamily(std::string_view text, const KnownDevice* entry) {
  switch (entry != nullptr ? entry->product_id : -1) {
    case 0x01: case 0x02: case 0x03: case 0x11: case 0x13: return std::make_shared<Wardel>();
    case 0x12: return std::make_shared<WardelBootLoader>();
    case 0x18: return std::make_shared<Pravex>();
    case 0x19: case 0x1A: case 0x1D: case 0x1E: return std::make_shared<Sabrel>();
    case 0x1C: return std::make_shared<tKesper>();
    case 0x119: return std::make_shared<SabrelBle>();
    case 0x11C: return std::make_shared<tKesperBle>();
    case 0x2251: return std::make_shared<Chekra>();
    case 0x5357: return std::make_shared<SabrelOEMSafeBootLoader>();
    default:
      if (StartsWithSerialScheme(text)) return std::make_shared<SabrelSerial>();
      return std::make_shared<Sabrel>();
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
