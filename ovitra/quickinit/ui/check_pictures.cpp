/*
 * Paints the two pictures the check page refers to by id: a front view of a check reader and a
 * maker's logo. Each is drawn with Qt's QPainter on its own transparent ARGB canvas. Drawing is
 * done in picture units scaled by kPixelsPerUnit, so the sizes from check_page.h set the layout.
 * CheckPictures pairs each image with its id.
 */
#include "ovitra/quickinit/ui/check_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include "ovitra/quickinit/check_page.h"

namespace ovitra::ui {
namespace {

constexpr int kPixelsPerUnit = 8;  // sharp at 800 dpi

QImage Canvas(PictureSize size) {
  // The canvas has kPixelsPerUnit pixels per unit of the picture size each way and starts fully
  // transparent, so the undrawn corners show through.
  QImage image(size.width * kPixelsPerUnit, size.height * kPixelsPerUnit, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// A desktop check reader seen from the front, a cheque in its track.
QImage ReaderPicture() {
  QImage image = Canvas(kReaderPictureSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kPixelsPerUnit, kPixelsPerUnit);
  const qreal w = kReaderPictureSize.width, h = kReaderPictureSize.height;
  // The cheque, half through the track.
  painter.setPen(QPen(QColor(0x70, 0x80, 0x90), 0.4));
  painter.setBrush(QColor(0xf3, 0xf6, 0xe8));
  // The cheque is drawn before the body, whose top edge at 30% of the height covers the cheque's
  // lower part, so it appears half inside the track.
  painter.drawRect(QRectF(w * 0.08, h * 0.06, w * 0.5, h * 0.42));
  painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 0.6));
  for (int i = 0; i < 9; ++i)
    painter.drawLine(QPointF(w * 0.12 + i * 2.6, h * 0.40), QPointF(w * 0.12 + i * 2.6 + 1.4, h * 0.40));
  // The body with its track.
  QPainterPath body;
  body.addRoundedRect(QRectF(1, h * 0.3, w - 2, h * 0.66), 5, 5);
  QLinearGradient shade(0, h * 0.3, 0, h);
  shade.setColorAt(0, QColor(0x5b, 0x67, 0x78));
  shade.setColorAt(1, QColor(0x2c, 0x33, 0x3d));
  painter.setPen(QPen(QColor(0x1d, 0x22, 0x29), 0.5));
  painter.setBrush(shade);
  painter.drawPath(body);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x14, 0x18, 0x1d));
  // A dark strip across the body at 42% of the height marks the track.
  painter.drawRect(QRectF(4, h * 0.42, w - 8, 3));
  // Status light and name plate.
  painter.setBrush(QColor(0x3c, 0xd0, 0x5a));
  painter.drawEllipse(QPointF(w - 10, h * 0.72), 2.4, 2.4);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(7);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0xe4, 0xe9, 0xef));
  painter.drawText(QRectF(6, h * 0.58, w * 0.6, h * 0.3), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("MICR"));
  return image;
}

// The maker's logo: a mark of three magnetic-ink bars and the name.
QImage MakerLogo() {
  QImage image = Canvas(kMakerLogoSize);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(kPixelsPerUnit, kPixelsPerUnit);
  const qreal h = kMakerLogoSize.height;
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1b, 0x3f, 0x6e));
  painter.drawRoundedRect(QRectF(1, 4, h - 8, h - 8), 6, 6);
  painter.setBrush(Qt::white);
  // The mark's height minus margins is split into nine parts. Each bar is 1.2 parts wide, and the
  // middle bar (odd index) starts two parts lower and is two parts shorter.
  const qreal bar = (h - 8) / 9;
  for (int i = 0; i < 3; ++i)
    painter.drawRect(
        QRectF(1 + bar * (1.5 + i * 2.3), 4 + bar * (1.5 + (i % 2) * 2), bar * 1.2, bar * (6 - (i % 2) * 2)));
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(static_cast<int>(h * 0.42));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(0x1b, 0x3f, 0x6e));
  // The name starts just right of the mark, which spans 1 to h - 7 units, and fills the top two
  // thirds. The tagline sits under it from 64% of the height.
  painter.drawText(QRectF(h - 2, 0, kMakerLogoSize.width - h + 2, h * 0.66), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("VARNOK"));
  font.setPixelSize(static_cast<int>(h * 0.2));
  font.setBold(false);
  painter.setFont(font);
  painter.setPen(QColor(0x4a, 0x5a, 0x70));
  painter.drawText(QRectF(h - 1, h * 0.64, kMakerLogoSize.width - h + 1, h * 0.3), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("MICR check readers"));
  return image;
}

}  // namespace

print::ui::Pictures CheckPictures() {
  return {{kReaderPictureId, ReaderPicture()}, {kMakerLogoId, MakerLogo()}};
}

}  // namespace ovitra::ui
