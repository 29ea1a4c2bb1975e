/*
 * Paints the program's icon in code rather than loading it. The background is a rounded square
 * with a vertical gradient. On it stands a row of six light bars on a common baseline, with a
 * coloured strip below them. ProgramIcon gathers the same drawing at four pixel sizes into one
 * icon, from which the toolkit picks a size.
 */
#include "ovitra/app/ui/program_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace ovitra::ui {

QPixmap ProgramPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fill(0, 0, 0, size);
  fill.setColorAt(0, QColor(0x2f, 0x6d, 0xb5));
  fill.setColorAt(1, QColor(0x1b, 0x3f, 0x6e));
  painter.setBrush(fill);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(0, 0, size, size).adjusted(1, 1, -1, -1), size * 0.18, size * 0.18);
  // A cheque's MICR line: a row of bars of two heights.
  painter.setBrush(QColor(0xf2, 0xf5, 0xfa));
  const double bar = size / 16.0;
  for (int i = 0; i < 6; ++i) {
    // i % 3 == 1 picks bars 1 and 4 as the short ones (0.22 of the size); the other four are 0.34.
    const double height = (i % 3 == 1) ? size * 0.22 : size * 0.34;
    // Bars step 1.7 bar widths apart and share a bottom edge at 0.75 of the size. At size 16, bar
    // is 1, so the left edges fall at 3.2, 4.9, 6.6 and so on.
    painter.drawRect(QRectF(size * 0.2 + i * bar * 1.7, size * 0.75 - height, bar, height));
  }
  painter.setBrush(QColor(0xf2, 0xb1, 0x34));
  painter.drawRect(QRectF(size * 0.18, size * 0.8, size * 0.64, size * 0.05));
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64}) icon.addPixmap(ProgramPixmap(size));
  return icon;
}

}  // namespace ovitra::ui
