#pragma once

#include <QHash>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace zor::ui {

// The picture of question q from the program's resources, decoded the first time it is
// asked for; a null pixmap where the question has none.
QPixmap plantPicture(int q);

// Where the windows take a test's pictures from.
class PictureSource {
  public:
    virtual ~PictureSource() = default;
    // The picture of question q, or a null pixmap where it has none.
    virtual QPixmap picture(int q) const = 0;
    // The built-in pictures are composed for a clipped, unscaled display; a teacher's
    // photos are shown whole instead, scaled down to fit.
    virtual bool showsWhole() const = 0;
    // The test's own short description of question q's picture, for a screen reader; empty
    // where it gives none.
    virtual QString description(int q) const;
};

// The built-in test's pictures.
const PictureSource& builtInPictures();

// A teacher's pictures, read from files. Each is decoded when first shown and kept at the
// size the picture window shows it.
class PictureFiles : public PictureSource {
  public:
    // `shownSize` is in logical pixels; `pixelRatio` is the screen's device pixel ratio.
    void add(int q, const QString& path, QSize shownSize, const QString& description = {});
    void setPixelRatio(qreal ratio) { pixelRatio_ = ratio; }

    QPixmap picture(int q) const override;
    bool showsWhole() const override { return true; }
    QString description(int q) const override;

  private:
    struct Entry {
        QString path;
        QSize shownSize;
        QString description;
    };
    QHash<int, Entry> entries_;
    qreal pixelRatio_ = 1;
};

}  // namespace zor::ui
