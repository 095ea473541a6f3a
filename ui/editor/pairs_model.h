#pragma once

// The editor's table of pairs: a view of the edited test's rows (editing/draft_document.h).
// It keeps no copy of them; each cell is read from the draft when the view asks for it, and
// every change goes through the document as one undoable step. A picture's thumbnail is
// decoded only when its row is shown, in the background, and kept in a small cache.

#include <QAbstractTableModel>
#include <QCache>
#include <QDir>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>
#include <string_view>

#include "editing/draft_document.h"

namespace zor::ui {

class ThumbnailCache : public QObject {
    Q_OBJECT
  public:
    static constexpr QSize kSize{48, 32};

    explicit ThumbnailCache(QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The thumbnail of the picture file `path`: null while it is decoded (thumbnailReady
    // follows) and when the file cannot be read as a picture (failed() then says so).
    QPixmap thumbnail(const QString& path);
    bool failed(const QString& path) const { return failed_.contains(path); }
    // Pictures decoded so far, for the tests of laziness.
    int decoded() const { return decoded_; }

  Q_SIGNALS:
    void thumbnailReady(const QString& path);

  private:
    void finished(const QString& path, const QImage& image);

    QThreadPool pool_;
    QCache<QString, QPixmap> done_{2000};
    QSet<QString> pending_;
    QSet<QString> failed_;
    int decoded_ = 0;
};

class PairsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Number, Left, Right, Picture, Explanation, Columns };

    PairsModel(editing::DraftDocument* document, QObject* parent = nullptr);

    // Another document, or the same one changed outside the model (undo, redo).
    void setDocument(editing::DraftDocument* document);
    void reload();
    // Where pictures named by relative paths are: the saved test's folder.
    void setPictureFolder(const QDir& folder);
    QString picturePath(int row) const;
    ThumbnailCache& thumbnails() { return thumbnails_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    // The document's row operations, each one step, shown at once.
    void insertRowsAt(int at, std::vector<DraftRow> rows);
    void removeRowsAt(int at, int count);
    void moveRow(int from, int to);
    int pasteAt(int at, std::string_view block);
    void setPicture(int row, std::string path, std::string description);

    // An explanation's lines as one text for its editor, and back.
    static QString joinedLines(const std::vector<std::string>& lines, const QString& between);
    static std::vector<std::string> splitLines(const QString& text);

  Q_SIGNALS:
    // The document changed through the model.
    void edited();
    // A file was dropped on a row's cell.
    void pictureDropped(int row, const QString& file);

  private:
    const DraftRow& rowAt(int row) const;
    void pictureReady(const QString& path);

    editing::DraftDocument* document_;
    QDir folder_;
    mutable ThumbnailCache thumbnails_;
    // The picture files asked for, with the names the rows give them.
    mutable QHash<QString, std::string> requested_;
};

}  // namespace zor::ui
