#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ovitra {

// The reader model; the value is the index of the Configure dialog's type list and the
// code the reader's version maps to. Values above 7 name no model.
enum class MicrType : std::uint8_t {
  None = 0,
  Rs232Fullset = 1,
  Rs232Subset = 2,
  KestivRs232 = 3,
  WedgeFullset = 4,
  WedgeSubset = 5,
  PictavoRs232 = 6,
  UsbKbWedge = 7,
};

inline constexpr std::size_t kMicrTypeCount = 8;

// Which bit layout the switch registers of a type follow.
enum class SwitchLayout : std::uint8_t { None, Serial, Wedge, Image };

// The switch registers and format code that ApplyTypeDefaults puts in; empty = absent.
struct TypeDefaultRegisters {
  std::string_view SWA, SWB, SWC, SWD, SWE, SWF, SWI, HW, FC;
};

struct MicrTypeInfo {
  MicrType type;
  std::string_view list_text;    // item of the Configure dialog's type list
  std::string_view reader_name;  // the model's name as reports and messages show it
  SwitchLayout layout;
  TypeDefaultRegisters defaults;
};

// The row of a type, or nullptr for a value above 7.
const MicrTypeInfo* FindMicrType(MicrType type);

bool IsValidMicrType(std::uint8_t value);
bool HasHwAndTessel(MicrType type);  // every type but 0, 2 and 5
bool IsSubset(MicrType type);        // 2 and 5: no HW register and no tessel
bool IsWedge(MicrType type);         // 4 and 5
bool IsImage(MicrType type);         // 6: SWD-SWI and the extended settings
SwitchLayout LayoutOf(MicrType type);
// The largest compiled tessel the type accepts, in bytes.
int LargestTesselSize(MicrType type);

std::string_view MicrTypeListText(MicrType type);  // empty above 7
std::string_view MicrTypeName(MicrType type);      // empty above 7

}  // namespace ovitra
