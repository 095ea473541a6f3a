#pragma once

// Reading a teacher's files safely: a test file or a picture is opened only when it is a
// regular file, and a picture is checked from its header and decoded only when shown,
// straight at the size it is shown at.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>

#include "content/file_kind.h"
#include "content/picture_format.h"  // kPictureMemoryMiB

namespace zor::ui {

// What a path names (content/file_kind.h), for a path in the toolkit's text.
FileKind fileKind(const QString& path);

// Opens `file` for reading when it is a readable regular file; otherwise opens nothing and
// says why, as the end of a Bulgarian sentence ("това е папка"). A FIFO would block the
// open and a device has no end, so neither is opened.
QString openForReading(QFile& file);

// A picture as its header describes it; nothing is decoded.
struct PictureHeader {
    QByteArray format;        // "jpeg" or "png"; empty when it is neither (or unreadable)
    QSize stored;             // as stored in the file
    QSize upright;            // as shown: turned as the camera's orientation tag says
    qint64 decodedBytes = 0;  // the memory a whole decoding takes (a PNG is decoded whole)
};
PictureHeader readPictureHeader(QIODevice& device);

// Decodes the picture in `path` (checked before) at `size` pixels, upright: a JPEG is
// decoded at a reduced scale when it is larger. On failure returns a null image and the
// reason, as the end of a Bulgarian sentence, in `why`. Safe on any thread; the image
// reader's memory limit (kPictureMemoryMiB) is set once on the user interface's thread.
QImage decodePicture(const QString& path, QSize size, QString& why);

}  // namespace zor::ui
