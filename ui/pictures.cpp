#include "ui/pictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

namespace zor::ui {

QPixmap plantPicture(int q) {
    if (q <= 0) return {};
    const QString path = QStringLiteral(":/pictures/%1.jpg").arg(q, 2, 10, QLatin1Char('0'));
    QPixmap picture;
    if (!QPixmapCache::find(path, &picture) && picture.load(path)) {
        QPixmapCache::insert(path, picture);
    }
    return picture;
}

namespace {

class BuiltInPictures : public PictureSource {
  public:
    QPixmap picture(int q) const override { return plantPicture(q); }
    bool showsWhole() const override { return false; }
};

}  // namespace

const PictureSource& builtInPictures() {
    static const BuiltInPictures pictures;
    return pictures;
}

QString PictureSource::description(int) const {
    return {};
}

void PictureFiles::add(int q, const QString& path, QSize shownSize, const QString& description) {
    entries_.insert(q, Entry{path, shownSize, description});
}

QString PictureFiles::description(int q) const {
    const auto entry = entries_.constFind(q);
    return entry == entries_.constEnd() ? QString() : entry->description;
}

QPixmap PictureFiles::picture(int q) const {
    const auto entry = entries_.constFind(q);
    if (entry == entries_.constEnd()) return {};
    const QString key = QStringLiteral("file:%1").arg(entry->path);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture)) return picture;

    QImageReader reader(entry->path);
    reader.setAutoTransform(true);  // photos turned by the camera stand upright
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Only the shown size is kept, so a large photo does not stay large in memory.
    const QSize devicePixels = entry->shownSize * pixelRatio_;
    if (image.size() != devicePixels) {
        image = image.scaled(devicePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    picture = QPixmap::fromImage(std::move(image));
    picture.setDevicePixelRatio(pixelRatio_);
    QPixmapCache::insert(key, picture);
    return picture;
}

}  // namespace zor::ui
