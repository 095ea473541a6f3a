/*
 * Presents a DraftDocument's rows to Qt's views as a table with number, left, right, picture and
 * explanation columns. Each edit, insert, removal, move and paste becomes a single call on the
 * document, wrapped in the model's begin/end notifications and followed by edited(). Thumbnails
 * are decoded on one background thread by ThumbnailCache. data() asks for them lazily and records
 * in requested_ the test name behind each path, so pictureReady can redraw the rows naming that
 * picture. Dropped pictures are only reported through pictureDropped and never applied here.
 */
#include "ui/editor/pairs_model.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "ui/common/picture_reading.h"
#include "ui/common/zor_file_loader.h"

namespace zor::ui {

namespace {

// The picture in `path` read as the learner's window reads it (ui/common/picture_reading.h): the
// same checks of the file and the same decoding, straight at the thumbnail's size. Null
// when the learner's window could not show it either.
QImage thumbnailImage(const QString& path) {
    QSize size;
    {
        QFile file(path);
        // Any non-empty result from openForReading counts as failure; the inner block closes the
        // file before decodePicture opens it again.
        if (!openForReading(file).isEmpty()) return {};
        size = readPictureHeader(file).upright;
    }
    if (!size.isValid()) return {};
    // Only pictures larger than the thumbnail are scaled down, keeping their aspect: if kSize were
    // 64×64, a 256×128 picture would be decoded at 64×32, and smaller pictures keep their own
    // size.
    if (size.width() > ThumbnailCache::kSize.width() ||
        size.height() > ThumbnailCache::kSize.height())
        size.scale(ThumbnailCache::kSize, Qt::KeepAspectRatio);
    QString why;
    // expandedTo keeps both sides at least 1, so a very thin picture that is scaled down never
    // asks for a zero size.
    return decodePicture(path, size.expandedTo({1, 1}), why);
}

}  // namespace

ThumbnailCache::ThumbnailCache(QObject* parent) : QObject(parent) {
    // A single thread: thumbnails are decoded one at a time.
    pool_.setMaxThreadCount(1);
}

ThumbnailCache::~ThumbnailCache() {
    // Queued decodes are dropped and the running one is awaited, so no task is still working while
    // the cache is being destroyed.
    pool_.clear();
    pool_.waitForDone();
}

// Returns the cached pixmap, or a null one while a decode is pending or after it failed. Only the
// first request for a path starts a decode, and thumbnailReady tells the caller when to ask again.
// A pixmap evicted from done_ is decoded anew on the next request.
QPixmap ThumbnailCache::thumbnail(const QString& path) {
    if (const QPixmap* done = done_.object(path)) return *done;
    if (pending_.contains(path) || failed_.contains(path)) return {};
    pending_.insert(path);
    pool_.start([this, path] {
        const QImage image = thumbnailImage(path);
        // The result comes back through a queued call on the cache's own thread, so pending_,
        // failed_ and done_ are only touched there.
        QMetaObject::invokeMethod(
            this, [this, path, image] { finished(path, image); }, Qt::QueuedConnection);
    });
    return {};
}

void ThumbnailCache::finished(const QString& path, const QImage& image) {
    pending_.remove(path);
    ++decoded_;
    if (image.isNull())
        failed_.insert(path);
    else
        done_.insert(path, new QPixmap(QPixmap::fromImage(image)));
    Q_EMIT thumbnailReady(path);
}

PairsModel::PairsModel(editing::DraftDocument* document, QObject* parent)
    : QAbstractTableModel(parent), document_(document), folder_(QDir::current()) {
    connect(&thumbnails_, &ThumbnailCache::thumbnailReady, this, &PairsModel::pictureReady);
}

void PairsModel::setDocument(editing::DraftDocument* document) {
    // The reset tells views that every row may differ, since the document behind them is swapped.
    beginResetModel();
    document_ = document;
    endResetModel();
}

// An empty reset makes views re-read every row after the draft has changed outside this model.
void PairsModel::reload() {
    beginResetModel();
    endResetModel();
}

void PairsModel::setPictureFolder(const QDir& folder) {
    folder_ = folder;
    // Paths now resolve against the new folder, so the old path-to-name records are dropped and
    // the picture column is redrawn, which asks for thumbnails afresh.
    requested_.clear();
    if (rowCount() > 0) Q_EMIT dataChanged(index(0, Picture), index(rowCount() - 1, Picture));
}

QString PairsModel::picturePath(int row) const {
    const std::string& picture = rowAt(row).picture;
    if (picture.empty()) return {};
    return pathNamedByTest(folder_, picture);
}

const DraftRow& PairsModel::rowAt(int row) const {
    // No bounds check: callers must pass a row below rowCount().
    return document_->draft().rows[static_cast<std::size_t>(row)];
}

int PairsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(document_->draft().rows.size());
}

int PairsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QString PairsModel::joinedLines(const std::vector<std::string>& lines, const QString& between) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line);
    return texts.join(between);
}

// Carriage returns are removed so that CRLF text splits like LF text: "a\r\nb\n\n" gives
// {"a","b"}. Empty lines inside the text stay, and empty text gives no lines.
std::vector<std::string> PairsModel::splitLines(const QString& text) {
    std::vector<std::string> lines;
    if (text.isEmpty()) return lines;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    for (const QString& line : plain.split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    // A line break typed at the end adds no empty line.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

QVariant PairsModel::data(const QModelIndex& index, int role) const {
    // Indexes at or past rowCount() get an empty value instead of a read past the rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DraftRow& row = rowAt(index.row());
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    switch (index.column()) {
        case Number:
            // The number is the row's position counted from 1 and is not stored in the draft.
            if (role == Qt::DisplayRole) return index.row() + 1;
            if (role == Qt::TextAlignmentRole)
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (role == Qt::AccessibleTextRole)
                return QStringLiteral("ред %1").arg(index.row() + 1);
            break;
        case Left:
        case Right: {
            const std::string& s = index.column() == Left ? row.left : row.right;
            if (role == Qt::DisplayRole || role == Qt::EditRole) return text(s);
            if (role == Qt::AccessibleTextRole && s.empty()) return QStringLiteral("празно");
            break;
        }
        case Picture:
            if (row.picture.empty()) {
                if (role == Qt::AccessibleTextRole) return QStringLiteral("без картина");
                break;
            }
            if (role == Qt::DisplayRole) return QFileInfo(text(row.picture)).fileName();
            if (role == Qt::DecorationRole) {
                const QString path = picturePath(index.row());
                // Records which test name this path was asked for, so pictureReady can find its
                // rows; the first call starts the decode and returns a null pixmap.
                requested_.insert(path, row.picture);
                return thumbnails_.thumbnail(path);
            }
            if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
                QString tip = text(row.picture);
                if (!row.pictureDescription.empty())
                    tip += QStringLiteral(" — ") + text(row.pictureDescription);
                // A picture the cache could not decode gets a note; while its decode is pending it
                // gets none.
                if (thumbnails_.failed(picturePath(index.row())))
                    tip += QStringLiteral(" (не се чете като картина)");
                return tip;
            }
            break;
        case Explanation:
            // Shown on one line with ↵ between lines, while editing and tooltips keep real line
            // breaks, which splitLines turns back into lines.
            if (role == Qt::DisplayRole) return joinedLines(row.explanation, QStringLiteral(" ↵ "));
            if (role == Qt::EditRole) return joinedLines(row.explanation, QStringLiteral("\n"));
            if (role == Qt::ToolTipRole) return joinedLines(row.explanation, QStringLiteral("\n"));
            if (role == Qt::AccessibleTextRole && row.explanation.empty())
                return QStringLiteral("без обяснение");
            break;
        default:
            break;
    }
    return {};
}

QVariant PairsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case Number:
            return QStringLiteral("№");
        case Left:
            return QStringLiteral("Ляв израз");
        case Right:
            return QStringLiteral("Десен израз");
        case Picture:
            return QStringLiteral("Картина");
        case Explanation:
            return QStringLiteral("Обяснение");
        default:
            return {};
    }
}

Qt::ItemFlags PairsModel::flags(const QModelIndex& index) const {
    // The root accepts drops, but canDropMimeData still refuses any drop whose parent is invalid.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Only the three text columns are editable; the number is derived, and pictures change through
    // setPicture.
    if (index.column() == Left || index.column() == Right || index.column() == Explanation)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool PairsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int row = index.row();
    switch (index.column()) {
        case Left:
            // Left and right texts are trimmed of surrounding whitespace before they enter the
            // document, while the explanation is split into lines instead.
            document_->setRowText(row, editing::RowText::Left,
                                  value.toString().trimmed().toStdString());
            break;
        case Right:
            document_->setRowText(row, editing::RowText::Right,
                                  value.toString().trimmed().toStdString());
            break;
        case Explanation:
            document_->setExplanation(row, splitLines(value.toString()));
            break;
        default:
            return false;
    }
    // The whole row is reported changed, and edited() follows once for the change.
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, Columns - 1));
    Q_EMIT edited();
    return true;
}

QStringList PairsModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

Qt::DropActions PairsModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::LinkAction;
}

bool PairsModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                 const QModelIndex& parent) const {
    // Only a single local file dropped onto a cell is accepted; several files, a non-local URL, or
    // a drop with no cell under it are refused.
    return parent.isValid() && data->hasUrls() && data->urls().size() == 1 &&
           data->urls().front().isLocalFile();
}

bool PairsModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                              const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    Q_EMIT pictureDropped(parent.row(), data->urls().front().toLocalFile());
    // The picture is taken in by the window, which may ask first; nothing is moved.
    return false;
}

void PairsModel::insertRowsAt(int at, std::vector<DraftRow> rows) {
    if (rows.empty()) return;
    // New rows take positions at to at+n-1: 3 rows inserted at 2 occupy rows 2 to 4.
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    document_->insertRows(at, std::move(rows));
    endInsertRows();
    Q_EMIT edited();
}

void PairsModel::removeRowsAt(int at, int count) {
    // count is clipped to the rows left after at: removing 5 at row 8 of 10 removes 2, and nothing
    // happens when no rows are left.
    count = std::min(count, rowCount() - at);
    if (count <= 0) return;
    beginRemoveRows({}, at, at + count - 1);
    document_->removeRows(at, count);
    endRemoveRows();
    Q_EMIT edited();
}

void PairsModel::moveRow(int from, int to) {
    // Qt wants the row before which the moved row lands, counted before the move: moving 1 to 3
    // passes 4, and moving 3 to 1 passes 1.
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount()) return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    document_->moveRow(from, to);
    endMoveRows();
    Q_EMIT edited();
}

int PairsModel::pasteAt(int at, std::string_view block) {
    // The block is parsed here only to size the announced insertion, so the range given to the
    // views assumes that pasteRows adds as many rows as rowsOfBlock yields; the caller gets
    // pasteRows' own count.
    const std::vector<DraftRow> rows = editing::rowsOfBlock(block);
    if (rows.empty()) return 0;
    beginInsertRows({}, at, at + static_cast<int>(rows.size()) - 1);
    const int added = document_->pasteRows(at, block);
    endInsertRows();
    Q_EMIT edited();
    return added;
}

void PairsModel::setPicture(int row, std::string path, std::string description) {
    document_->setPicture(row, std::move(path), std::move(description));
    Q_EMIT dataChanged(index(row, 0), index(row, Columns - 1));
    Q_EMIT edited();
}

void PairsModel::pictureReady(const QString& path) {
    // The rows that name the picture as it was asked for, found by comparing the names.
    const auto asked = requested_.constFind(path);
    if (asked == requested_.constEnd()) return;
    const std::string& name = asked.value();
    const int rows = rowCount();
    for (int r = 0; r < rows; ++r) {
        // Rows are matched on the stored picture name that was asked for, not on the resolved
        // path, and each matching row's picture cell is redrawn.
        if (rowAt(r).picture == name) Q_EMIT dataChanged(index(r, Picture), index(r, Picture));
    }
}

}  // namespace zor::ui
