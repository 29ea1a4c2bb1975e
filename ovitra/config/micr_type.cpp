/*
 * Keeps one row per MicrType in enum order and answers questions about a type from that table.
 * FindMicrType is the only bounds check: it uses the enum value as the row index and returns
 * nullptr past the end. The name and layout lookups turn that nullptr into an empty view or
 * SwitchLayout::None. The subset, wedge and image predicates compare enum values directly, and
 * HasHwAndTessel combines them with the bounds check.
 */
#include "ovitra/config/micr_type.h"

#include <array>

namespace ovitra {
namespace {

// clang-format off
constexpr std::array<MicrTypeInfo, kMicrTypeCount> kMicrTypes{{
    {MicrType::None, "None", "None", SwitchLayout::None, {}},
    {MicrType::Rs232Fullset, "RS232 (Fullset)", "Vantor RS232", SwitchLayout::Serial,
     {"00000110", "00100010", "00000000", "", "", "", "", "00000000", "0000"}},
    {MicrType::Rs232Subset, "RS232 (Subset)", "Zorrel RS232", SwitchLayout::Serial,
     {"00000110", "00100010", "00000000", "", "", "", "", "", "0000"}},
    {MicrType::KestivRs232, "Kestiv RS232", "Kestiv RS232", SwitchLayout::Serial,
     {"00000110", "00100010", "00000000", "", "", "", "", "00000000", "0000"}},
    {MicrType::WedgeFullset, "Wedge (Fullset)", "Vantor Wedge", SwitchLayout::Wedge,
     {"00000110", "00000010", "00000000", "", "", "", "", "00000000", "0000"}},
    {MicrType::WedgeSubset, "Wedge (Subset)", "Zorrel Wedge", SwitchLayout::Wedge,
     {"00000110", "00000010", "00000000", "", "", "", "", "", "0000"}},
    {MicrType::PictavoRs232, "Pictavo RS232", "Pictavo RS232", SwitchLayout::Image,
     {"00100000", "00100010", "00000000", "00100000", "00000000", "00000000", "00000000", "00000000", "0000"}},
    {MicrType::UsbKbWedge, "USB KB Wedge", "USBKB WEDGE", SwitchLayout::Serial,
     {"00100000", "00100010", "00000000", "", "", "", "", "00000000", "0000"}},
}};
// clang-format on

constexpr int kLargestTesselSize = 118;

}  // namespace

// This depends on row i holding type i. Any value of 8 or more gives nullptr.
const MicrTypeInfo* FindMicrType(MicrType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kMicrTypes.size() ? &kMicrTypes[index] : nullptr;
}

// Lets a raw byte be checked before it is cast to MicrType.
bool IsValidMicrType(std::uint8_t value) {
  return value < kMicrTypeCount;
}

// A value above 7 fails the table lookup, so it gives false even though it is neither None nor a
// subset type. The result is true for types 1, 3, 4, 6 and 7.
bool HasHwAndTessel(MicrType type) {
  return FindMicrType(type) != nullptr && type != MicrType::None && !IsSubset(type);
}

bool IsSubset(MicrType type) {
  return type == MicrType::Rs232Subset || type == MicrType::WedgeSubset;
}

bool IsWedge(MicrType type) {
  return type == MicrType::WedgeFullset || type == MicrType::WedgeSubset;
}

bool IsImage(MicrType type) {
  return type == MicrType::PictavoRs232;
}

// Out-of-range values fall back to SwitchLayout::None, the same layout as the None row.
SwitchLayout LayoutOf(MicrType type) {
  const MicrTypeInfo* info = FindMicrType(type);
  return info ? info->layout : SwitchLayout::None;
}

// Types without HW and tessel get 0. SetOptions passes this bound to CheckTessel and AcceptsWords
// states it, so a subset type reads "at most 0 bytes".
int LargestTesselSize(MicrType type) {
  return HasHwAndTessel(type) ? kLargestTesselSize : 0;
}

// An unknown type gives an empty text, so TypeWords would read "MICR type 9 ()".
std::string_view MicrTypeListText(MicrType type) {
  const MicrTypeInfo* info = FindMicrType(type);
  return info ? info->list_text : std::string_view{};
}

std::string_view MicrTypeName(MicrType type) {
  const MicrTypeInfo* info = FindMicrType(type);
  return info ? info->reader_name : std::string_view{};
}

}  // namespace ovitra
