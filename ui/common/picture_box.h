#pragma once

#include <QFrame>
#include <QPixmap>

namespace zor::ui {

// Shows a picture at its natural size from the top-left corner of its inside, clipped,
// never scaled; or, for a teacher's photos, whole: scaled down to fit and centred, never
// scaled up. In place of a picture that cannot be shown it writes why. A click, or Enter or Space
// while it has the focus, reports clicked().
class PictureBox : public QFrame {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // Why the picture cannot be shown, written in the box in place of it; empty for none.
    void setProblem(const QString& problem);
    const QString& problem() const { return problem_; }
    void setShowsWhole(bool whole);
    // Where the picture is drawn, in the box's coordinates.
    QRect pictureRect() const;

  Q_SIGNALS:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QPixmap picture_;
    QString problem_;
    bool showsWhole_ = false;
};

}  // namespace zor::ui
