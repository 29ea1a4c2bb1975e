#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Printed pages as plain data: what to draw where, in page units, without a painter.
// Page units are 0.01 inch with y growing upwards: the top of the printable area is
// y = 0 and everything below it is negative; x = 0 is its left edge.
namespace ovitra::print {

// The printable area of a page: its right edge R and its bottom edge B (negative).
struct PageArea {
  int right = 0;
  int bottom = 0;
};

// A rectangle in page units; top is above bottom (top > bottom).
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const Rect&) const = default;
};

// The fonts pages are printed in. The painter maps each to a face of the system.
enum class FontRole {
  Report,       // the report's lines
  Title,        // check titles
  Notes,        // check notes
  Label,        // check labels and item texts
  Date,         // check date lines and footers
  Description,  // check descriptions
  Micr,         // the MICR line: "GnuMICR" where the system has it
};

struct FontSpec {
  std::string_view face;
  int height = 0;  // of the character cell (ascent plus descent), in page units
  bool bold = false;
  bool italic = false;
};
FontSpec FontOf(FontRole role);

enum class Align { Left, Center, Right };

// A text on one line. x is its left edge, centre or right edge as `align` says; y is the
// top of its character cell (the characters hang below it). Texts are 8-bit
// (Windows-1252), as the configuration holds them. Nothing outside `clip` is drawn.
struct Text {
  int x = 0;
  int y = 0;
  std::string text;
  FontRole font = FontRole::Report;
  Align align = Align::Left;
  std::optional<Rect> clip;
};

// A straight line; width 0 is the thinnest line the device draws.
struct Line {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  int width = 0;
};

// A rectangle's outline (thinnest line), or the rectangle filled black (barcode bars).
struct Box {
  Rect rect;
  bool filled = false;
};

// A picture by id, its top-left corner at (x, y). A width or height of 0 takes half the
// picture's size in pixels (a picture of w x h pixels covers w/2 x h/2 units).
struct Picture {
  int id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

using Item = std::variant<Text, Line, Box, Picture>;

// One printed page, drawn in the order of its items.
struct Page {
  std::vector<Item> items;

  void Add(Item item) { items.push_back(std::move(item)); }
  // The texts in drawing order.
  std::vector<const Text*> Texts() const;
};

// Measures texts in page units with the fonts the painter will use; tests use fixed widths.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual int Width(FontRole font, std::string_view text) const = 0;
  // The distance from one line's top to the next in a block of text.
  virtual int LineHeight(FontRole font) const = 0;
};

// Splits `text` at spaces into lines no wider than `width`, as a word-wrapping text box
// does. A word wider than the whole line stands on a line of its own.
std::vector<std::string> WrapWords(std::string_view text, int width, FontRole font, const TextMetrics& metrics);

}  // namespace ovitra::print
