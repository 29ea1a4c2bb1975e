/*
 * Checks what each MicrType value yields from every accessor: list text, display name, property
 * flags, switch layout and largest tessel size. It then checks which default registers each known
 * type carries. The values 0 to 7 are the known types. 8 and 255 must be invalid and give empty
 * texts, false flags, SwitchLayout::None and size 0.
 */
#include "ovitra/config/micr_type.h"

#include <gtest/gtest.h>

namespace ovitra {
namespace {

// One row of expectations: the raw enum value, then what each accessor must return for it.
struct TypeCase {
  int value;
  std::string_view list_text;
  std::string_view name;
  bool hw_and_tessel, subset, wedge, image;
  SwitchLayout layout;
  int largest_tessel;
};

TEST(MicrType, EachTypeHasItsTextsLayoutAndProperties) {
  const TypeCase cases[] = {
      {0, "None", "None", false, false, false, false, SwitchLayout::None, 0},
      {1, "RS232 (Fullset)", "Vantor RS232", true, false, false, false, SwitchLayout::Serial, 118},
      {2, "RS232 (Subset)", "Zorrel RS232", false, true, false, false, SwitchLayout::Serial, 0},
      {3, "Kestiv RS232", "Kestiv RS232", true, false, false, false, SwitchLayout::Serial, 118},
      {4, "Wedge (Fullset)", "Vantor Wedge", true, false, true, false, SwitchLayout::Wedge, 118},
      {5, "Wedge (Subset)", "Zorrel Wedge", false, true, true, false, SwitchLayout::Wedge, 0},
      {6, "Pictavo RS232", "Pictavo RS232", true, false, false, true, SwitchLayout::Image, 118},
      {7, "USB KB Wedge", "USBKB WEDGE", true, false, false, false, SwitchLayout::Serial, 118},
      // A value that names no model has no texts and no properties.
      {8, "", "", false, false, false, false, SwitchLayout::None, 0},
      {255, "", "", false, false, false, false, SwitchLayout::None, 0},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.value);
    const auto type = static_cast<MicrType>(c.value);
    // IsValidMicrType takes the raw byte, so validity is tied to value < 8 rather than to the
    // row's other fields.
    EXPECT_EQ(IsValidMicrType(static_cast<std::uint8_t>(c.value)), c.value < 8);
    EXPECT_EQ(MicrTypeListText(type), c.list_text);
    EXPECT_EQ(MicrTypeName(type), c.name);
    EXPECT_EQ(HasHwAndTessel(type), c.hw_and_tessel);
    EXPECT_EQ(IsSubset(type), c.subset);
    EXPECT_EQ(IsWedge(type), c.wedge);
    EXPECT_EQ(IsImage(type), c.image);
    EXPECT_EQ(LayoutOf(type), c.layout);
    EXPECT_EQ(LargestTesselSize(type), c.largest_tessel);
  }
}

TEST(MicrType, OnlyTypesWithHwHaveAnHwDefaultAndOnlyTheImageTypeHasSwdToSwi) {
  for (int value = 0; value < 8; ++value) {
    SCOPED_TRACE(value);
    const auto type = static_cast<MicrType>(value);
    // FindMicrType's result is used directly, so every value from 0 to 7 must have an entry.
    const TypeDefaultRegisters& d = FindMicrType(type)->defaults;
    EXPECT_EQ(d.HW.empty(), !HasHwAndTessel(type));
    EXPECT_EQ(d.SWD.empty() && d.SWE.empty() && d.SWF.empty() && d.SWI.empty(), !IsImage(type));
    // FC defaults exist for every type except None.
    EXPECT_EQ(d.FC.empty(), type == MicrType::None);
  }
}

}  // namespace
}  // namespace ovitra
