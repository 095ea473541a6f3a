#include "ui/common/picture_reading.h"

#include <QFileInfo>
#include <QImageReader>
#include <filesystem>

#include "content/picture_format.h"

namespace zor::ui {
namespace {

quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        return static_cast<quint32>(static_cast<uchar>(bytes[i]));
    };
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
}

// Whether a JPEG holds its end marker. A file cut short (an interrupted copy) decodes with
// grey where its end is missing, and the decoder only warns. The marker usually closes the
// file, but a motion photo carries a video after it: then it is looked for in the image data.
bool jpegIsComplete(QIODevice& device) {
    const qint64 size = device.size();
    if (size < 4 || !device.seek(size - 2)) return false;
    if (device.read(2) == QByteArrayLiteral("\xFF\xD9")) return true;
    // The segments before the image data have lengths; the image data does not.
    if (!device.seek(2)) return false;
    for (;;) {
        const QByteArray head = device.read(4);
        if (head.size() < 4 || head[0] != '\xFF') return false;
        if (head[1] == '\xFF') {  // a fill byte before a marker
            device.seek(device.pos() - 3);
            continue;
        }
        const int length = static_cast<uchar>(head[2]) << 8 | static_cast<uchar>(head[3]);
        if (length < 2 || !device.seek(device.pos() - 2 + length)) return false;
        if (head[1] == '\xDA') break;  // start of scan: the image data follows
    }
    // In the image data a 0xFF byte is followed by 0x00 or a restart marker, never by 0xD9.
    char previous = 0;
    while (!device.atEnd()) {
        const QByteArray chunk = device.read(1 << 16);
        if (chunk.isEmpty()) return false;
        if ((previous == '\xFF' && chunk[0] == '\xD9') || chunk.contains("\xFF\xD9")) return true;
        previous = chunk.back();
    }
    return false;
}

// Whether a PNG's chunks run whole up to its end chunk; only the chunk heads are read.
bool pngIsComplete(QIODevice& device) {
    const qint64 size = device.size();
    for (qint64 at = 8; at + 12 <= size;) {
        if (!device.seek(at)) return false;
        const QByteArray head = device.read(8);
        if (head.size() < 8) return false;
        const qint64 end = at + 12 + bigEndian32(head, 0);
        if (end > size) return false;
        if (head.mid(4) == "IEND") return true;
        at = end;
    }
    return false;
}

}  // namespace

FileKind fileKind(const QString& path) {
#ifdef Q_OS_WIN
    return fileKindOf(std::filesystem::path(path.toStdWString()));
#else
    return fileKindOf(std::filesystem::path(QFile::encodeName(path).toStdString()));
#endif
}

QString openForReading(QFile& file) {
    // Qt takes a name that starts with ':' for one of the program's own resources.
    if (file.fileName().startsWith(QLatin1Char(':')))
        file.setFileName(QStringLiteral("./") + file.fileName());
    if (const FileKind kind = fileKind(file.fileName()); kind != FileKind::Regular)
        return QString::fromStdString(whyNotRead(kind));
    if (file.open(QIODevice::ReadOnly)) return {};
    if (!QFileInfo(file.fileName()).isReadable()) return QStringLiteral("няма права за четене");
    return file.errorString();
}

PictureHeader readPictureHeader(QIODevice& device) {
    PictureHeader header;
    // Told from the first bytes, so that the toolkit loads no other image plugin to ask; the
    // same test decides whether a picture may be copied (content/picture_format.h).
    const QByteArray start = device.peek(static_cast<qint64>(kPictureSignatureBytes));
    const std::string_view sniffed = pictureFormatOfBytes(
        std::string_view(start.constData(), static_cast<std::size_t>(start.size())));
    const QByteArray format(sniffed.data(), static_cast<qsizetype>(sniffed.size()));
    if (format.isEmpty()) return header;
    QImageReader reader(&device, format);
    header.format = format;
    header.stored = reader.size();
    if (!header.stored.isValid()) return header;
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    header.upright = turned ? header.stored.transposed() : header.stored;
    const QImage::Format decoded = reader.imageFormat();
    const int bits = decoded == QImage::Format_Invalid
                         ? 32
                         : static_cast<int>(QImage::toPixelFormat(decoded).bitsPerPixel());
    header.decodedBytes = qint64(header.stored.width()) * header.stored.height() * bits / 8;
    // A file cut short tells its size as well as a whole one.
    const bool complete = format == "jpeg" ? jpegIsComplete(device) : pngIsComplete(device);
    if (!complete) header.stored = header.upright = QSize();
    return header;
}

QImage decodePicture(const QString& path, QSize size, QString& why) {
    QFile file(path);
    why = openForReading(file);
    if (!why.isEmpty()) return {};
    const PictureHeader header = readPictureHeader(file);
    if (header.format.isEmpty()) {
        why = QStringLiteral("не е във формат JPEG или PNG");
        return {};
    }
    if (!header.stored.isValid()) {
        why = QStringLiteral("файлът е непълен или повреден");
        return {};
    }
    if (pictureTooLargeToDecode(header.format.toStdString(), header.decodedBytes)) {
        why = QStringLiteral("не се побира в паметта за една картина");
        return {};
    }
    file.seek(0);
    QImageReader reader(&file, header.format);
    reader.setAutoTransform(true);  // photos taken with the phone turned stand upright
    // The scaled size applies before the turn; a JPEG is decoded at a reduced scale.
    if (size != header.upright && header.format == "jpeg") {
        reader.setScaledSize(header.upright == header.stored ? size : size.transposed());
    }
    QImage image = reader.read();
    if (image.isNull()) {
        why = QStringLiteral("файлът е повреден");
        return image;
    }
    if (image.size() != size) {
        // A PNG is scaled once decoded, in its own colours: the reader's scaling would make
        // a picture of one bit a pixel black and white, whatever its palette.
        if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB ||
            image.format() == QImage::Format_Indexed8)
            image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                  : QImage::Format_RGB32);
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

}  // namespace zor::ui
