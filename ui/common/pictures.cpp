/*
 * Gives the windows a test's pictures from two sources: the built-in ones, loaded from the
 * program's resources through the shared pixmap cache, and a teacher's files, registered with add
 * and decoded by decodePicture at the shown size times the pixel ratio. picture decodes on the
 * calling thread and keeps only the last result. preview queues a decoding on a one-thread pool
 * and hands the result to receiver_'s thread, where it is cached and the listener told. A failure
 * is noted in problems_, and then neither path tries that question again.
 */
#include "ui/common/pictures.h"

#include <QImage>
#include <QImageReader>
#include <QPixmapCache>

#include "ui/common/picture_reading.h"

namespace zor::ui {

QPixmap plantPicture(int q) {
    if (q <= 0) return {};
    // For q = 7 this gives ":/pictures/07.jpg", which is also the cache key.
    const QString path = QStringLiteral(":/pictures/%1.jpg").arg(q, 2, 10, QLatin1Char('0'));
    QPixmap picture;
    // A failed load leaves a null pixmap and caches nothing, so the next call tries the load
    // again.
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

PictureFiles::PictureFiles()
    : receiver_(std::make_unique<QObject>()), decoder_(std::make_unique<QThreadPool>()) {
    decoder_->setMaxThreadCount(1);  // one decoding at a time bounds the memory it takes
}

PictureFiles::~PictureFiles() {
    decoder_.reset();  // waits for a decoding under way
}

void PictureFiles::add(int q, const QString& path, const QString& name, QSize shownSize,
                       const QString& description) {
    // The image reader's limit is shared by the whole process; it is set here, on the thread that
    // adds pictures, before any decoding starts.
    QImageReader::setAllocationLimit(kPictureMemoryMiB);
    entries_.insert(q, Entry{path, name, shownSize, description});
}

QString PictureSource::description(int) const {
    return {};
}

QString PictureFiles::description(int q) const {
    const auto entry = entries_.constFind(q);
    return entry == entries_.constEnd() ? QString() : entry->description;
}

QPixmap PictureFiles::picture(int q) const {
    const auto entry = entries_.constFind(q);
    if (entry == entries_.constEnd()) return {};
    // A failure stores 0, so the next ask comes back through decoded, which returns at once from
    // problems_.
    if (lastShown_ != q) {
        lastPicture_ = QPixmap();  // its memory is free for the next one
        lastPicture_ = decoded(q, entry->shownSize);
        lastShown_ = lastPicture_.isNull() ? 0 : q;
    }
    return lastPicture_;
}

QPixmap PictureFiles::preview(int q, QSize box) const {
    const auto entry = entries_.constFind(q);
    if (entry == entries_.constEnd()) return {};
    QSize size = entry->shownSize;
    // A 800x600 picture in a 200x200 box becomes 200x150; a 100x50 one in the same box keeps its
    // size.
    if (size.width() > box.width() || size.height() > box.height()) {
        size.scale(box, Qt::KeepAspectRatio);
    }
    size = size.expandedTo(QSize(1, 1));
    const QString key =
        QStringLiteral("file:%1@%2x%3").arg(entry->path).arg(size.width()).arg(size.height());
    QPixmap picture;
    // While the same key is decoding, or once q has failed, nothing new is started and a null
    // pixmap returns; the caller waits for the listener.
    if (QPixmapCache::find(key, &picture) || problems_.contains(q) || decoding_.contains(key)) {
        return picture;
    }
    decoding_.insert(key);
    const QString path = entry->path;
    const QSize pixels = size * pixelRatio_;
    QObject* receiver = receiver_.get();
    decoder_->start([this, q, key, path, pixels, receiver] {
        QString why;
        QImage image = decodePicture(path, pixels, why);
        // Queued to receiver_, so decoding_, problems_ and the cache are changed only on
        // receiver_'s thread, never on the decoding one.
        QMetaObject::invokeMethod(
            receiver,
            [this, q, key, why, image = std::move(image)]() mutable {
                decoding_.remove(key);
                if (image.isNull()) {
                    problems_.insert(q, problemText(q, why));
                } else {
                    QPixmapCache::insert(key, toPixmap(std::move(image)));
                }
                if (previewReady_) previewReady_(q);
            },
            Qt::QueuedConnection);
    });
    return {};
}

QPixmap PictureFiles::decoded(int q, QSize size) const {
    if (problems_.contains(q)) return {};
    QString why;
    // At a ratio of 2, a 400x300 size is decoded as 800x600 pixels; toPixmap sets the ratio back,
    // so it draws at 400x300 logical pixels.
    QImage image = decodePicture(entries_.value(q).path, size * pixelRatio_, why);
    if (image.isNull()) {
        problems_.insert(q, problemText(q, why));
        return {};
    }
    return toPixmap(std::move(image));
}

QPixmap PictureFiles::toPixmap(QImage image) const {
    QPixmap picture = QPixmap::fromImage(std::move(image));
    picture.setDevicePixelRatio(pixelRatio_);
    return picture;
}

QString PictureFiles::problemText(int q, const QString& why) const {
    return QStringLiteral("Картината „%1“ не може да се покаже: %2.")
        .arg(entries_.value(q).name, why);
}

}  // namespace zor::ui
