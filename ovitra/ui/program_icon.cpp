/*
 * Paints icons with QPainter at run time. The program icon is a rounded gradient square holding a
 * row of bars with a band below them, and every measure scales with the pixel size. ProgramIcon
 * gathers it at 16, 32, 48 and 64 pixels, and DrawnToolIcon paints one 24-pixel toolbar picture.
 */
#include "ovitra/ui/program_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace ovitra::ui {

QPixmap ProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  // The transparent fill lets whatever lies under the rounded corners show through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, size);
  fill.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
  fill.setColorAt(1, QColor(0x1b, 0x3f, 0x6e));
  painter.setBrush(fill);
  painter.setPen(Qt::NoPen);
  // The one-pixel inset keeps the anti-aliased edge inside the pixmap. The corner radius is 18% of
  // the size, for example 5.76 pixels at 32.
  painter.drawRoundedRect(QRectF(0, 0, size, size).adjusted(1, 1, -1, -1), size * 0.18, size * 0.18);
  // A cheque's MICR line: a row of bars of two heights.
  painter.setBrush(QColor(0xf2, 0xf5, 0xfa));
  // There are six bars, each size/16 wide, with a step of 1.7 bar widths. At 32 pixels a bar is 2
  // pixels wide, starts at 6.4 and steps 3.4.
  const double bar = size / 16.0;
  for (int i = 0; i < 6; ++i) {
    // Bars 1 and 4 are short at 22%, the rest are 34%, and all of them end at 75% of the height.
    const double height = (i % 3 == 1) ? size * 0.22 : size * 0.34;
    painter.drawRect(QRectF(size * 0.2 + i * bar * 1.7, size * 0.75 - height, bar, height));
  }
  painter.setBrush(QColor(0xf2, 0xb1, 0x34));
  // The band spans 18% to 82% across and sits just below the bars' bottom edge.
  painter.drawRect(QRectF(size * 0.18, size * 0.8, size * 0.64, size * 0.05));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64}) icon.addPixmap(ProgramPixmap(size));
  return icon;
}

QIcon DrawnToolIcon(ToolPicture picture) {
  constexpr int kSize = 24;
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPen outline(QColor(0x4a, 0x55, 0x66), 1.2);
  const QColor paper(0xfb, 0xfc, 0xfe);
  // Draws an outlined sheet with grey rules every 3 pixels, starting 4 below the top and stopping
  // 2 above the bottom. For the rectangle 3.5 to 17.5 the rules fall at 7.5, 10.5 and 13.5.
  const auto page = [&](QRectF rect) {
    painter.setPen(outline);
    painter.setBrush(paper);
    painter.drawRect(rect);
    painter.setPen(QPen(QColor(0x9a, 0xa6, 0xb8), 1));
    for (double y = rect.top() + 4; y < rect.bottom() - 2; y += 3) {
      painter.drawLine(QPointF(rect.left() + 2.5, y), QPointF(rect.right() - 2.5, y));
    }
  };
  switch (picture) {
    case ToolPicture::Cut:
      painter.setPen(QPen(QColor(0x4a, 0x55, 0x66), 1.6));
      painter.drawLine(QPointF(8, 3), QPointF(15.5, 15));
      painter.drawLine(QPointF(16, 3), QPointF(8.5, 15));
      painter.setPen(QPen(QColor(0xc0, 0x39, 0x2b), 1.8));
      painter.setBrush(Qt::NoBrush);
      painter.drawEllipse(QPointF(7, 18), 3.2, 3.2);
      painter.drawEllipse(QPointF(17, 18), 3.2, 3.2);
      break;
    case ToolPicture::Copy:
      // The second sheet is drawn later, so it covers the first, 6 pixels to the right and 4 down.
      page(QRectF(3.5, 3.5, 11, 14));
      page(QRectF(9.5, 7.5, 11, 14));
      break;
    case ToolPicture::Paste:
      // The board is drawn first, then the clip on its top edge, then a sheet over its lower
      // right.
      painter.setPen(outline);
      painter.setBrush(QColor(0xc8, 0x93, 0x4e));
      painter.drawRoundedRect(QRectF(3.5, 4.5, 14, 17), 1.5, 1.5);
      painter.setBrush(QColor(0x8a, 0x94, 0xa3));
      painter.drawRect(QRectF(7.5, 2.5, 6, 3.5));
      page(QRectF(10.5, 9.5, 10, 12));
      break;
    case ToolPicture::Print:
      // The sheet goes first so that the printer body, drawn afterwards, covers its lower part.
      page(QRectF(6.5, 2.5, 11, 9));
      painter.setPen(outline);
      painter.setBrush(QColor(0x8a, 0x94, 0xa3));
      painter.drawRoundedRect(QRectF(2.5, 9.5, 19, 9), 1.5, 1.5);
      painter.setBrush(paper);
      painter.drawRect(QRectF(6.5, 15.5, 11, 6));
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(0x3c, 0xb3, 0x71));
      painter.drawEllipse(QPointF(18.5, 12.5), 1.1, 1.1);
      break;
  }
  // Painting ends before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace ovitra::ui
