#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>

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
    // The picture of question q for a box of `box` logical pixels that shows it whole. A
    // teacher's photo is decoded straight at the size it takes in the box, in the
    // background: until then this gives a null pixmap, and the listener below is told.
    virtual QPixmap preview(int q, QSize box) const {
        Q_UNUSED(box);
        return picture(q);
    }
    // Why the picture of question q cannot be shown, once reading it failed; else empty.
    virtual QString problem(int q) const {
        Q_UNUSED(q);
        return {};
    }
    // Told the question whose preview has been decoded (or has failed) in the background,
    // on the user interface's thread. One listener: the test window.
    void setOnPreviewReady(std::function<void(int q)> ready) const {
        previewReady_ = std::move(ready);
    }

    // The test's own short description of question q's picture, for a screen reader; empty
    // where it gives none.
    virtual QString description(int q) const;

  protected:
    mutable std::function<void(int q)> previewReady_;
};

// The built-in test's pictures.
const PictureSource& builtInPictures();

// A teacher's pictures, read from files. Each is decoded when first shown, straight at the
// size it is shown at: a preview in the background (one at a time) and kept in the pixmap
// cache; the picture window's at once, and only the last one kept, so that 30 photos do not
// fill the memory.
class PictureFiles : public PictureSource {
  public:
    PictureFiles();
    ~PictureFiles() override;

    // `path` is the file; `name` is as the test file writes it, for the messages;
    // `shownSize` is in logical pixels; `description` is the test's text alternative.
    void add(int q, const QString& path, const QString& name, QSize shownSize,
             const QString& description = {});
    // The screen's device pixel ratio.
    void setPixelRatio(qreal ratio) { pixelRatio_ = ratio; }

    QPixmap picture(int q) const override;
    QPixmap preview(int q, QSize box) const override;
    bool showsWhole() const override { return true; }
    QString problem(int q) const override { return problems_.value(q); }
    QString description(int q) const override;

  private:
    struct Entry {
        QString path;
        QString name;
        QSize shownSize;
        QString description;
    };
    // Decodes q at `size` logical pixels, or notes why it cannot be.
    QPixmap decoded(int q, QSize size) const;
    QPixmap toPixmap(QImage image) const;
    QString problemText(int q, const QString& why) const;

    QHash<int, Entry> entries_;
    mutable QHash<int, QString> problems_;  // a picture that failed is not tried again
    mutable int lastShown_ = 0;
    mutable QPixmap lastPicture_;
    mutable QSet<QString> decoding_;  // previews asked for and not yet decoded
    // Receives the decoded previews on the user interface's thread; destroyed after the
    // decoding thread has ended, so no preview arrives after the pictures are gone.
    std::unique_ptr<QObject> receiver_;
    std::unique_ptr<QThreadPool> decoder_;
    qreal pixelRatio_ = 1;
};

}  // namespace zor::ui
