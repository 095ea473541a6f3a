#pragma once

// Photos as a phone makes them, made on the fly so that no large file is kept in the tree:
// JPEGs with grain that compress about as a photo does, and the EXIF orientation tag that a
// camera writes when it was held turned.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdint>

namespace zor::ui::support {

// A JPEG of `size` with gradients, a few shapes and fine grain; `seed` varies it.
inline QByteArray photoJpeg(QSize size, int seed, int quality = 90) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 140) % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((seed * 31 + i * 29) % 360, 160, 180));
        painter.setPen(Qt::NoPen);
        const int r = size.height() / (4 + i % 5);
        painter.drawEllipse(QPoint((i * 7919 + seed * 104729) % size.width(),
                                   (i * 6007 + seed * 1299709) % size.height()),
                            r, r);
    }
    painter.end();
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = static_cast<int>(state & 15) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                           qBound(0, qBlue(p) + grain, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// `jpeg` with an EXIF block after its start marker that holds only the orientation tag
// (1 upright, 3 upside down, 6 turned a quarter clockwise, 8 anticlockwise).
inline QByteArray withOrientation(const QByteArray& jpeg, int orientation) {
    static const char exif[] = {'\xFF', '\xE1', 0,   34,               // APP1, length 34
                                'E',    'x',    'i', 'f', 0, 0,        // EXIF header
                                'M',    'M',    0,   42,  0, 0, 0, 8,  // big-endian TIFF
                                0,      1,                             // one entry
                                '\x01', '\x12', 0,   3,   0, 0, 0, 1,
                                0,      1,      0,   0,   // Orientation, SHORT
                                0,      0,      0,   0};  // no further entries
    QByteArray block(exif, sizeof exif);
    block[29] = static_cast<char>(orientation);  // the low byte of the value
    return jpeg.left(2) + block + jpeg.mid(2);
}

}  // namespace zor::ui::support
