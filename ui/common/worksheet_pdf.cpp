#include "ui/common/worksheet_pdf.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "ui/common/picture_reading.h"
#include "ui/common/zor_file_loader.h"
#include "worksheet/pages.h"

namespace zor::ui {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The page, in device pixels: A4 at 300 dots an inch, its measures in millimetres.
constexpr int kDpi = 300;
constexpr double mm(double millimetres) {
    return millimetres * kDpi / 25.4;
}
constexpr double kPageWidth = mm(210);
constexpr double kLeft = mm(20);
constexpr double kRight = kPageWidth - mm(20);
constexpr double kWidth = kRight - kLeft;
constexpr double kHeaderTop = mm(12);
constexpr double kTop = mm(22);
constexpr double kBottom = mm(297 - 20);
constexpr double kFooter = mm(297 - 14);
// A picture beside its expression: at most this box, and no larger than at 96 dots an inch.
constexpr double kPictureWidth = mm(30);
constexpr double kPictureHeight = mm(20);
constexpr double kPictureGap = mm(4);
// The numbered rows: the number, the expression just after it (so that the two read as
// one line), the line for the answer, the picture. The lettered rows: the letter, the
// expression. Numbers and letters stand right-aligned in a column at least this wide, and
// wider where the longest needs it ("1234.", "абв)").
constexpr double kLabelWidth = mm(9);
constexpr double kLabelGap = mm(2);
constexpr double kAnswerWidth = mm(18);
constexpr double kAnswerGap = mm(5);

QFont font(double points, bool bold = false, bool italic = false) {
    QFont f;
    // The fonts the package depends on, both with Cyrillic; Windows has neither, but has
    // Arial (whose metrics Liberation Sans has), with Cyrillic too.
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A text laid out in a width, wrapped at words (or anywhere, for a word wider than the
// width), ready to paint.
class Paragraph {
  public:
    Paragraph(const QString& text, const QFont& font, double width, QPaintDevice* device,
              Qt::Alignment alignment = Qt::AlignLeft)
        : layout_(text, font, device) {
        QTextOption option(alignment);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, height_));
            if (height_ == 0) {
                ascent_ = line.ascent();
                firstLine_ = line.height();
            }
            height_ += line.height();
        }
        layout_.endLayout();
    }
    double height() const { return height_; }
    double ascent() const { return ascent_; }
    double firstLineHeight() const { return firstLine_; }
    void paint(QPainter& painter, QPointF at) const { layout_.draw(&painter, at); }

  private:
    QTextLayout layout_;
    double height_ = 0;
    double ascent_ = 0;
    double firstLine_ = 0;
};

// A block of a page: its height and how it paints itself from a top.
struct Block {
    PageBlock page;
    std::function<void(QPainter&, double top)> paint;
};

// The pictures of a worksheet, each decoded once at the size it is printed at.
class Pictures {
  public:
    explicit Pictures(const QDir& folder) : folder_(folder) {
        QImageReader::setAllocationLimit(kPictureMemoryMiB);
    }

    // Decodes those of `written` not decoded yet, on up to four cores at once: a phone's
    // photo takes most of the time in the decoder, and four at once take at most four times
    // the memory of one.
    void decodeAll(const std::vector<std::string>& written) {
        QStringList paths;
        for (const std::string& picture : written) {
            const QString path = pathNamedByTest(folder_, picture);
            if (!picture.empty() && !images_.contains(path) && !paths.contains(path)) paths << path;
        }
        std::vector<Decoded> results(static_cast<std::size_t>(paths.size()));
        QThreadPool pool;
        pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
        for (qsizetype i = 0; i < paths.size(); ++i) {
            pool.start([&results, &paths, i] {
                results[static_cast<std::size_t>(i)] = decoded(paths[i]);
            });
        }
        pool.waitForDone();
        for (qsizetype i = 0; i < paths.size(); ++i)
            images_.insert(paths[i], std::move(results[static_cast<std::size_t>(i)]));
    }

    // The picture and its size on the page; a null image when it cannot be read. (An image
    // is shared, not copied; the hash's own may move as it grows.)
    QImage picture(const std::string& written, QSizeF& shown) {
        const QString path = pathNamedByTest(folder_, written);
        auto found = images_.find(path);
        if (found == images_.end()) found = images_.insert(path, decoded(path));
        shown = found->shown;
        return found->image;
    }

  private:
    // The picture's pixels at 96 dots an inch; the printed size is their room.
    static QSizeF shownSize(QSize pixels) {
        if (pixels.isEmpty()) return {};
        QSizeF size(pixels.width() * kDpi / 96.0, pixels.height() * kDpi / 96.0);
        if (size.width() > kPictureWidth || size.height() > kPictureHeight)
            size.scale(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio);
        return size;
    }
    struct Decoded {
        QImage image;
        QSizeF shown;
    };
    // Decoded at 200 dots an inch of the printed size: sharp on paper, small in the file.
    static Decoded decoded(const QString& path) {
        QFile file(path);
        if (!openForReading(file).isEmpty()) return {};
        const PictureHeader header = readPictureHeader(file);
        file.close();
        if (header.format.isEmpty() || header.upright.isEmpty()) return {};
        const QSizeF shown = shownSize(header.upright);
        QSize pixels = (shown * 200.0 / kDpi).toSize().expandedTo(QSize(1, 1));
        if (pixels.width() > header.upright.width()) pixels = header.upright;
        QString why;
        return {decodePicture(path, pixels, why), shown};
    }

    QDir folder_;
    QHash<QString, Decoded> images_;
};

// Blocks painted on pages, each page after the writer's first a new one: a variant's worksheet
// or its key, with a header on the pages after the first and a footer on each.
class Pages {
  public:
    Pages(QPdfWriter& writer, QPainter& painter, bool& firstPage)
        : writer_(writer), painter_(painter), firstPage_(firstPage) {}

    // `header` heads the pages after the first; `footer` (with the page's number and the
    // count) ends every page.
    void paint(const std::vector<Block>& blocks, const QString& header, const QString& mark,
               const QString& footer) {
        std::vector<PageBlock> heights;
        for (const Block& block : blocks)
            heights.push_back(block.page);
        const std::vector<std::size_t> starts = pageStarts(heights, kBottom - kTop, kBottom - kTop);
        for (std::size_t page = 0; page < starts.size(); ++page) {
            if (!firstPage_) writer_.newPage();
            firstPage_ = false;
            if (page > 0) paintHeader(header, mark);
            const std::size_t end = page + 1 < starts.size() ? starts[page + 1] : blocks.size();
            double top = kTop;
            for (std::size_t i = starts[page]; i < end; ++i) {
                painter_.save();
                painter_.setClipRect(QRectF(0, kTop, kPageWidth, kBottom - kTop));
                blocks[i].paint(painter_, top);
                painter_.restore();
                top += blocks[i].page.height;
            }
            painter_.setFont(font(9));
            painter_.setPen(Qt::darkGray);
            painter_.drawText(QRectF(kLeft, kFooter - mm(3), kWidth, mm(6)), Qt::AlignCenter,
                              footer.arg(page + 1).arg(starts.size()));
            painter_.setPen(Qt::black);
        }
    }

  private:
    void paintHeader(const QString& header, const QString& mark) {
        painter_.setPen(Qt::darkGray);
        painter_.setFont(font(9));
        const QRectF band(kLeft, kHeaderTop, kWidth, mm(6));
        const QFontMetricsF metrics(painter_.font(), &writer_);
        painter_.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(header, Qt::ElideRight, kWidth * 0.7));
        painter_.setFont(font(10, true));
        painter_.setPen(Qt::black);
        painter_.drawText(band, Qt::AlignRight | Qt::AlignVCenter, mark);
        painter_.setPen(QPen(Qt::darkGray, mm(0.2)));
        painter_.drawLine(QPointF(kLeft, band.bottom() + mm(1)),
                          QPointF(kRight, band.bottom() + mm(1)));
        painter_.setPen(Qt::black);
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    bool& firstPage_;
};

// The heading of a first page: a title, and the variant's mark in a box at its right.
Block heading(const QString& title, const QString& mark, QPaintDevice* device) {
    const QFont markFont = font(14, true);
    const double markWidth = mark.isEmpty() ? 0 : mm(38);
    auto text =
        std::make_shared<Paragraph>(title, font(17, true), kWidth - markWidth - mm(2), device);
    const double markHeight = mark.isEmpty() ? 0 : mm(10);
    // The title's first line in the middle of the mark's box.
    const double offset = std::max(0.0, (markHeight - text->firstLineHeight()) / 2);
    const double height = std::max(offset + text->height(), markHeight) + mm(4);
    return {{height, true},
            [text, mark, markFont, markWidth, offset](QPainter& painter, double top) {
                text->paint(painter, QPointF(kLeft, top + offset));
                if (mark.isEmpty()) return;
                const QRectF box(kRight - markWidth, top, markWidth, mm(10));
                painter.setPen(QPen(Qt::black, mm(0.4)));
                painter.drawRoundedRect(box, mm(1.5), mm(1.5));
                painter.setFont(markFont);
                painter.drawText(box, Qt::AlignCenter, mark);
            }};
}

Block paragraph(const QString& text, const QFont& font, double indent, double after,
                QPaintDevice* device) {
    auto laid = std::make_shared<Paragraph>(text, font, kWidth - indent, device);
    // An empty line of the instructions keeps half a line.
    const double height = (text.isEmpty() ? laid->height() / 2 : laid->height()) + after;
    return {{height, false}, [laid, indent](QPainter& painter, double top) {
                laid->paint(painter, QPointF(kLeft + indent, top));
            }};
}

// "Име: ______  Клас: ______" for the learner.
Block nameLine(QPaintDevice* device) {
    auto name = std::make_shared<Paragraph>(QStringLiteral("Име:"), font(11), mm(30), device);
    auto form = std::make_shared<Paragraph>(QStringLiteral("Клас:"), font(11), mm(30), device);
    return {{mm(12), false}, [name, form](QPainter& painter, double top) {
                const double base = top + mm(3) + name->ascent();
                painter.setPen(QPen(Qt::black, mm(0.25)));
                name->paint(painter, QPointF(kLeft, top + mm(3)));
                painter.drawLine(QPointF(kLeft + mm(12), base), QPointF(kLeft + mm(110), base));
                form->paint(painter, QPointF(kLeft + mm(118), top + mm(3)));
                painter.drawLine(QPointF(kLeft + mm(131), base), QPointF(kRight, base));
            }};
}

Block rule() {
    return {{mm(8), true}, [](QPainter& painter, double top) {
                painter.setPen(QPen(Qt::gray, mm(0.3)));
                painter.drawLine(QPointF(kLeft, top + mm(3)), QPointF(kRight, top + mm(3)));
                painter.setPen(Qt::black);
            }};
}

QString numberLabel(const WorksheetRow& row) {
    return QString::number(row.number) + QLatin1Char('.');
}

QString letterLabel(const WorksheetChoice& choice) {
    return qs(choice.letter) + QLatin1Char(')');
}

// The column of the numbers or letters: as wide as the widest of `labels` needs.
template <typename T>
double labelWidth(const std::vector<T>& items, QString (*label)(const T&), QPaintDevice* device) {
    const QFontMetricsF metrics(font(11, true), device);
    double widest = kLabelWidth;
    for (const T& item : items)
        widest = std::max(widest, metrics.horizontalAdvance(label(item)) + mm(0.5));
    return widest;
}

// Where the numbered rows put their parts across the page.
struct RowColumns {
    double numberWidth;
    double textWidth;
    double answerLeft;  // the answer's line, then the picture
};

// The expressions' column as wide as the widest needs (within the page), so that the lines
// for the answers stand near them, all under each other.
RowColumns rowColumns(const WorksheetVariant& variant, QPaintDevice* device) {
    bool pictures = false;
    double widest = mm(40);
    const QFontMetricsF metrics(font(11), device);
    for (const WorksheetRow& row : variant.rows) {
        pictures = pictures || !row.picture.empty();
        widest = std::max(widest, metrics.horizontalAdvance(qs(row.text)) + mm(1));
    }
    const double numberWidth = labelWidth(variant.rows, numberLabel, device);
    const double room = kWidth - numberWidth - kLabelGap - kAnswerGap - kAnswerWidth -
                        (pictures ? kPictureGap + kPictureWidth : 0);
    const double textWidth = std::min(widest, room);
    return {numberWidth, textWidth, kLeft + numberWidth + kLabelGap + textWidth + kAnswerGap};
}

Block numberedRow(const WorksheetRow& row, const RowColumns& columns, Pictures& pictures,
                  QPaintDevice* device) {
    auto number = std::make_shared<Paragraph>(numberLabel(row), font(11, true), columns.numberWidth,
                                              device, Qt::AlignRight);
    auto text = std::make_shared<Paragraph>(qs(row.text), font(11), columns.textWidth, device);
    QSizeF shown;
    const QImage image = row.picture.empty() ? QImage() : pictures.picture(row.picture, shown);
    const double height = std::max(text->height(), image.isNull() ? 0.0 : shown.height()) + mm(3.5);
    const double answerLeft = columns.answerLeft;
    const double textLeft = kLeft + columns.numberWidth + kLabelGap;
    return {{height, false},
            [number, text, image, shown, answerLeft, textLeft](QPainter& painter, double top) {
                number->paint(painter, QPointF(kLeft, top));
                text->paint(painter, QPointF(textLeft, top));
                const double base = top + text->ascent() + mm(0.8);
                painter.setPen(QPen(Qt::black, mm(0.25)));
                painter.drawLine(QPointF(answerLeft, base),
                                 QPointF(answerLeft + kAnswerWidth, base));
                if (!image.isNull()) {
                    const double left = answerLeft + kAnswerWidth + kPictureGap;
                    const QRectF box(left + (kPictureWidth - shown.width()) / 2, top, shown.width(),
                                     shown.height());
                    painter.drawImage(box, image);
                }
            }};
}

Block letteredRow(const WorksheetChoice& choice, double letterWidth, QPaintDevice* device) {
    auto letter = std::make_shared<Paragraph>(letterLabel(choice), font(11, true), letterWidth,
                                              device, Qt::AlignRight);
    const double textLeft = letterWidth + kLabelGap;
    auto text = std::make_shared<Paragraph>(qs(choice.text), font(11), kWidth - textLeft, device);
    return {{text->height() + mm(2.5), false},
            [letter, text, textLeft](QPainter& painter, double top) {
                letter->paint(painter, QPointF(kLeft, top));
                text->paint(painter, QPointF(kLeft + textLeft, top));
            }};
}

// One line of the key: up to kKeyColumns rows "N. letter".
constexpr int kKeyColumns = 5;
Block keyLine(const std::vector<const WorksheetRow*>& rows, QPaintDevice* device) {
    std::vector<std::shared_ptr<Paragraph>> cells;
    for (const WorksheetRow* row : rows) {
        const QString answer = row->answer.empty() ? QStringLiteral("—") : qs(row->answer);
        cells.push_back(
            std::make_shared<Paragraph>(QStringLiteral("%1. %2").arg(row->number).arg(answer),
                                        font(12), kWidth / kKeyColumns, device));
    }
    const double height = cells.empty() ? 0 : cells.front()->height() + mm(3);
    return {{height, false}, [cells](QPainter& painter, double top) {
                for (std::size_t i = 0; i < cells.size(); ++i)
                    cells[i]->paint(painter, QPointF(kLeft + i * (kWidth / kKeyColumns), top));
            }};
}

QString variantMark(const WorksheetVariant& variant) {
    return variant.name.empty() ? QString() : QStringLiteral("Вариант %1").arg(qs(variant.name));
}

std::vector<Block> worksheetBlocks(const Worksheet& sheet, const WorksheetVariant& variant,
                                   Pictures& pictures, QPaintDevice* device) {
    std::vector<Block> blocks;
    blocks.push_back(heading(qs(sheet.title), variantMark(variant), device));
    blocks.push_back(nameLine(device));
    for (const std::string& line : sheet.instructions)
        blocks.push_back(paragraph(qs(line), font(11), 0, mm(1), device));
    blocks.push_back(
        paragraph(QStringLiteral("Напишете на чертата срещу всеки номер буквата на израза отдолу, "
                                 "който му съответства."),
                  font(10, false, true), 0, mm(5), device));
    std::vector<std::string> written;
    for (const WorksheetRow& row : variant.rows)
        written.push_back(row.picture);
    pictures.decodeAll(written);
    const RowColumns columns = rowColumns(variant, device);
    for (const WorksheetRow& row : variant.rows)
        blocks.push_back(numberedRow(row, columns, pictures, device));
    blocks.push_back(rule());
    const double letterWidth = labelWidth(variant.choices, letterLabel, device);
    for (const WorksheetChoice& choice : variant.choices)
        blocks.push_back(letteredRow(choice, letterWidth, device));
    return blocks;
}

std::vector<Block> keyBlocks(const Worksheet& sheet, const WorksheetVariant& variant,
                             QPaintDevice* device) {
    std::vector<Block> blocks;
    blocks.push_back(heading(QStringLiteral("Ключ с отговорите"), variantMark(variant), device));
    blocks.push_back(paragraph(qs(sheet.title), font(12), 0, mm(6), device));
    std::vector<const WorksheetRow*> line;
    for (const WorksheetRow& row : variant.rows) {
        line.push_back(&row);
        if (static_cast<int>(line.size()) == kKeyColumns) {
            blocks.push_back(keyLine(line, device));
            line.clear();
        }
    }
    if (!line.empty()) blocks.push_back(keyLine(line, device));
    QStringList unpaired;
    for (const WorksheetChoice& choice : variant.choices) {
        if (choice.number == 0) unpaired << qs(choice.letter);
    }
    if (!unpaired.isEmpty()) {
        blocks.push_back(
            paragraph(QStringLiteral("Без двойка: %1").arg(unpaired.join(QStringLiteral(", "))),
                      font(11, false, true), 0, 0, device));
    }
    return blocks;
}

}  // namespace

Worksheet worksheetOf(const LoadedZorFile& test, int variants, std::uint64_t seed) {
    ZorFileReading reading;
    reading.content = test.content;
    reading.pictures = test.pictureReferences;
    reading.results = test.results;
    return makeWorksheet(reading, variants, seed);
}

bool paintWorksheet(const Worksheet& sheet, const QDir& folder, QIODevice& device) {
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(kDpi);
    writer.setTitle(qs(sheet.title));
    writer.setCreator(QStringLiteral("zor-test"));
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    Pictures pictures(folder);
    bool firstPage = true;
    Pages pages(writer, painter, firstPage);
    const QString title = qs(sheet.title);
    for (const WorksheetVariant& variant : sheet.variants) {
        const QString mark = variantMark(variant);
        const QString footer = mark.isEmpty() ? QStringLiteral("Страница %1 от %2")
                                              : mark + QStringLiteral(" · страница %1 от %2");
        pages.paint(worksheetBlocks(sheet, variant, pictures, &writer), title, mark, footer);
    }
    for (const WorksheetVariant& variant : sheet.variants) {
        const QString mark = variantMark(variant);
        const QString key =
            mark.isEmpty() ? QStringLiteral("Ключ") : QStringLiteral("Ключ · ") + mark;
        pages.paint(keyBlocks(sheet, variant, &writer), title, key,
                    key + QStringLiteral(" · страница %1 от %2"));
    }
    return painter.end();
}

QString writeWorksheetPdf(const Worksheet& sheet, const QDir& folder, const QString& path) {
    const QString named = QDir::toNativeSeparators(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Файлът „%1“ не може да се запише: %2")
            .arg(named, file.errorString());
    if (!paintWorksheet(sheet, folder, file)) {
        file.cancelWriting();
        return QStringLiteral("Листовете не можаха да се подготвят за „%1“.").arg(named);
    }
    if (!file.commit())
        return QStringLiteral("Файлът „%1“ не може да се запише: %2")
            .arg(named, file.errorString());
    return {};
}

}  // namespace zor::ui
