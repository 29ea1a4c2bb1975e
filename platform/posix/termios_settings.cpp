/*
 * Converts between LineSettings and a termios state through one table of supported baud rates.
 * BaudCode maps a rate to its speed constant for IsSupportedBaudRate and EncodeLineSettings, and
 * DecodeLineSettings searches the same table the other way. EncodeLineSettings checks every field
 * before it touches the state, so a refused setting leaves the caller's termios as it was.
 * DecodeLineSettings reads back the flags that EncodeLineSettings sets, falling back on ISTRIP and
 * INPCK when a driver has dropped the size or parity bits.
 */
#include "platform/posix/termios_settings.h"

namespace platform {
namespace {

struct BaudEntry {
  std::uint32_t rate;
  speed_t code;
};

// Rates above 230400 are listed only where the platform defines their constants, so elsewhere
// IsSupportedBaudRate refuses them.
constexpr BaudEntry kBaudRates[] = {
    {50, B50},         {75, B75},       {110, B110},     {134, B134},     {150, B150},       {200, B200},
    {300, B300},       {600, B600},     {1200, B1200},   {1800, B1800},   {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
#if defined(B460800)
    {460800, B460800},
#endif
#if defined(B921600)
    {921600, B921600},
#endif
};

// Linear search by exact rate; a rate missing from the table, such as 14400, gives nullopt.
std::optional<speed_t> BaudCode(std::uint32_t rate) {
  for (const auto& entry : kBaudRates) {
    if (entry.rate == rate) return entry.code;
  }
  return std::nullopt;
}

}  // namespace

bool IsSupportedBaudRate(std::uint32_t baud_rate) {
  return BaudCode(baud_rate).has_value();
}

bool EncodeLineSettings(const LineSettings& settings, termios& tio) {
  const auto speed = BaudCode(settings.baud_rate);
  // For example, data_bits 9 or stop_bits 3 returns false here, before any flag is changed.
  if (!speed || settings.data_bits < 5 || settings.data_bits > 8 ||
      (settings.stop_bits != 1 && settings.stop_bits != 2)) {
    return false;
  }
#if !defined(CMSPAR)
  // Without CMSPAR, mark and space parity cannot be expressed, so they are refused here rather
  // than quietly sent as no parity.
  if (settings.parity == Parity::Mark || settings.parity == Parity::Space) return false;
#endif
  // The state comes from the device, so the masks below clear every framing, parity and
  // flow-control bit that might survive from it before the requested bits are set.
  cfmakeraw(&tio);
  tio.c_cflag |= CLOCAL | CREAD;
  tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB);
#if defined(CMSPAR)
  tio.c_cflag &= ~CMSPAR;
#endif
#if defined(CRTSCTS)
  tio.c_cflag &= ~CRTSCTS;
#endif
  tio.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | IGNPAR | PARMRK | ISTRIP);
  switch (settings.data_bits) {
    case 5:
      tio.c_cflag |= CS5;
      break;
    case 6:
      tio.c_cflag |= CS6;
      break;
    case 7:
      tio.c_cflag |= CS7;
      break;
    // Only 8 reaches this case, because the check above allows only 5 to 8.
    default:
      tio.c_cflag |= CS8;
      break;
  }
  // ISTRIP is the mark DecodeLineSettings reads when a driver forces the size bits to CS8.
  if (settings.data_bits < 8) tio.c_iflag |= ISTRIP;
  switch (settings.parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      tio.c_cflag |= PARENB;
      break;
#if defined(CMSPAR)
    // Mark is PARODD with CMSPAR and space is CMSPAR alone; DecodeLineSettings reverses this
    // pairing.
    case Parity::Mark:
      tio.c_cflag |= PARENB | PARODD | CMSPAR;
      break;
    case Parity::Space:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
#else
    default:
      break;
#endif
  }
  // The driver checks parity and counts the errors it finds.
  if (settings.parity != Parity::None) tio.c_iflag |= INPCK;
  if (settings.stop_bits == 2) tio.c_cflag |= CSTOPB;
  // With VMIN and VTIME at zero, read returns at once with whatever is queued, possibly nothing.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, *speed);
  cfsetospeed(&tio, *speed);
  return true;
}

std::optional<LineSettings> DecodeLineSettings(const termios& tio) {
  LineSettings settings;
  const speed_t speed = cfgetospeed(&tio);
  bool known = false;
  for (const auto& entry : kBaudRates) {
    if (entry.code == speed) {
      settings.baud_rate = entry.rate;
      known = true;
    }
  }
  // A speed code missing from the table, such as a custom rate, gives no settings at all.
  if (!known) return std::nullopt;
  switch (tio.c_cflag & CSIZE) {
    case CS5:
      settings.data_bits = 5;
      break;
    case CS6:
      settings.data_bits = 6;
      break;
    case CS7:
      settings.data_bits = 7;
      break;
    default:
      // Covers CS8. With ISTRIP set it reads as 7, so a 7-bit setting on a driver that forced CS8
      // still decodes as 7.
      settings.data_bits = (tio.c_iflag & ISTRIP) != 0 ? 7 : 8;
      break;
  }
  // INPCK alone counts as parity, for drivers that keep the input flags but clear PARENB.
  const bool parity = (tio.c_cflag & PARENB) != 0 || (tio.c_iflag & INPCK) != 0;
  const bool odd = (tio.c_cflag & PARODD) != 0;
#if defined(CMSPAR)
  const bool stick = (tio.c_cflag & CMSPAR) != 0;
#else
  const bool stick = false;
#endif
  if (!parity) {
    settings.parity = Parity::None;
  } else if (stick) {
    settings.parity = odd ? Parity::Mark : Parity::Space;
  } else {
    settings.parity = odd ? Parity::Odd : Parity::Even;
  }
  settings.stop_bits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
  return settings;
}

}  // namespace platform
