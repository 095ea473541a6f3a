#include "ui/pictures.h"

#include <QPixmapCache>
#include <QString>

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

}  // namespace zor::ui
