/*
 * Turns the live check's problems into readable lines and keeps them in a list docked at the
 * bottom of a main window, with a permanent status-bar label that sums up pairs and problems.
 * problemText builds each line from the message, its cited span and its place. show rebuilds the
 * list after each check and remembers each entry's place, so activating an entry calls goTo with
 * it. With tell, show hands tellChanges the new texts to compare with those of the previous call,
 * which it keeps in shown_. Problems of a row still being typed in are left out of that
 * comparison, so they are announced only by a later show.
 */
#include "ui/editor/problems_list.h"

#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "content/text.h"

namespace zor::ui {
namespace {

// A line of the written file that a message names, as the teacher sees it in the window.
std::string citedText(const DraftPlace& place) {
    // Header fields are cited by one word for the whole field; every other field by its 1-based
    // row, so a place with row 4 becomes "ред 5".
    switch (place.field) {
        case DraftField::Title:
            return "заглавието";
        case DraftField::Instruction:
            return "указанието";
        case DraftField::Layout:
            return "подредбата";
        case DraftField::Results:
            return "резултатите от класа";
        default:
            return "ред " + std::to_string(place.row + 1);
    }
}

// Wraps the std::string that countedText builds as a QString for the label texts below.
QString counted(qsizetype n, const char* one, const char* many) {
    return QString::fromStdString(countedText(n, one, many));
}

}  // namespace

// Rows are shown 1-based, so a Picture place at row 2 reads "Ред 3, картина". Instruction lines
// count by place.index, not by row. For Results, the index tells the pairs-per-attempt field from
// the folder field. A field value outside the switch yields an empty text.
QString fieldText(const DraftPlace& place) {
    const QString row = QStringLiteral("Ред %1").arg(place.row + 1);
    switch (place.field) {
        case DraftField::Title:
            return QStringLiteral("Заглавие");
        case DraftField::Instruction:
            return QStringLiteral("Указание, ред %1").arg(place.index + 1);
        case DraftField::Pair:
            return row;
        case DraftField::Picture:
            return row + QStringLiteral(", картина");
        case DraftField::PictureDescription:
            return row + QStringLiteral(", описание на картината");
        case DraftField::Explanation:
            return row + QStringLiteral(", обяснение");
        case DraftField::Layout:
            return QStringLiteral("Подредба");
        case DraftField::Results:
            return place.index == kPairsPerAttemptIndex ? QStringLiteral("Двойки за опит")
                                                        : QStringLiteral("Папка за резултатите");
        case DraftField::Kept:
            return QStringLiteral("Ред от файла");
    }
    return {};
}

// The cited span's at and length are byte offsets into the UTF-8 message, and that span is
// replaced by the window's name for the cited place. A positive fileLine wins and prefixes that
// line's text with its first letter raised. Otherwise the field name is the prefix, and a problem
// with neither is shown bare.
QString problemText(const editing::DraftProblem& problem) {
    std::string message = problem.message;
    if (problem.cited)
        message.replace(problem.cited->at, problem.cited->length, citedText(problem.cited->place));
    const QString text = QString::fromStdString(message);
    if (problem.fileLine > 0) {
        const QString line = QString::fromStdString(editing::fileLineText(problem.fileLine));
        return line.left(1).toUpper() + line.mid(1) + QStringLiteral(": ") + text;
    }
    return problem.place ? fieldText(*problem.place) + QStringLiteral(": ") + text : text;
}

ProblemsList::ProblemsList(QMainWindow& window, std::function<void(const DraftPlace&)> goTo,
                           std::function<void(const QString&)> say)
    : say_(std::move(say)) {
    list_ = new QListWidget(&window);
    list_->setObjectName(QStringLiteral("messages"));
    list_->setAccessibleName(QStringLiteral("Проблеми на теста"));
    list_->setAccessibleDescription(QStringLiteral("Enter отива на реда и полето на проблема"));
    list_->setWordWrap(true);
    QObject::connect(list_, &QListWidget::itemActivated, &window,
                     [this, goTo = std::move(goTo)](QListWidgetItem* item) {
                         // Each item carries its index into places_, which show fills alongside
                         // the items; an index out of range or a problem without a place does
                         // nothing.
                         const int i = item->data(Qt::UserRole).toInt();
                         if (i < 0 || static_cast<std::size_t>(i) >= places_.size()) return;
                         if (const auto& place = places_[static_cast<std::size_t>(i)]) goTo(*place);
                     });
    dock_ = new QDockWidget(QStringLiteral("Проблеми"), &window);
    dock_->setObjectName(QStringLiteral("messagesDock"));
    dock_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock_->setWidget(list_);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock_);
    // The messages take a few lines; the table the rest.
    QTimer::singleShot(
        0, &window, [&window, dock = dock_] { window.resizeDocks({dock}, {110}, Qt::Vertical); });

    // As a permanent widget, the label stays visible while temporary status-bar messages are
    // shown.
    status_ = new QLabel(&window);
    status_->setObjectName(QStringLiteral("checkStatus"));
    // Read by its text, which the check keeps up to date.
    status_->setAccessibleDescription(QStringLiteral("Състояние на проверката"));
    window.statusBar()->addPermanentWidget(status_);
}

void ProblemsList::show(const std::vector<editing::DraftProblem>& problems, qsizetype pairs,
                        bool tell, int editedRow) {
    // The check runs again as the focus leaves a field, maybe for this list: the current
    // entry stays, so that the focus reads it.
    const int current = list_->currentRow();
    // Items and places_ are rebuilt together, so the index stored in item i always names
    // places_[i].
    list_->clear();
    places_.clear();
    QStringList texts;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        auto* item = new QListWidgetItem(problemText(problems[i]), list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        places_.push_back(problems[i].place);
        const std::optional<DraftPlace>& place = problems[i].place;
        // Only the four row fields belong to a row; a problem of the title, instructions or layout
        // is told even while a row is being edited.
        const bool ofARow =
            place && (place->field == DraftField::Pair || place->field == DraftField::Picture ||
                      place->field == DraftField::PictureDescription ||
                      place->field == DraftField::Explanation);
        // With the default editedRow of -1 no row matches, so every problem takes part in the
        // comparison.
        const bool typedIn = ofARow && editedRow >= 0 && place->row == editedRow;
        if (!typedIn) texts << item->text();
    }
    // The old current row is clamped to the new list: with 5 entries before and 2 now, row 4
    // becomes row 1. With no current row but the focus here, the first entry is made current.
    // NoUpdate moves the current entry without selecting it.
    if (list_->count() > 0 && (current >= 0 || list_->hasFocus()))
        list_->setCurrentRow(std::clamp(current, 0, list_->count() - 1),
                             QItemSelectionModel::NoUpdate);
    // tellChanges reads shown_ as the previous texts, so shown_ is replaced only after it. Without
    // tell, the texts still become the new baseline, and the differences they carry are never
    // told.
    if (tell) tellChanges(texts);
    shown_ = texts;
    const QString pairsText = counted(pairs, "двойка", "двойки");
    status_->setText(problems.empty() ? pairsText + QStringLiteral(", няма проблеми")
                                      : pairsText + QStringLiteral(", ") +
                                            counted(static_cast<qsizetype>(problems.size()),
                                                    "проблем", "проблема"));
    dock_->setWindowTitle(problems.empty() ? QStringLiteral("Проблеми: няма")
                                           : QStringLiteral("Проблеми: %1").arg(problems.size()));
}

// Only what changed: a problem that came (its text, or the first of several), one that went.
void ProblemsList::tellChanges(const QStringList& texts) const {
    // Texts are compared as whole strings, so a problem whose place text changes counts as one
    // gone and one added. Example: shown_ {A, B} and texts {B, C} give added {C} and gone 1; with
    // 2 entries listed, the count of mended problems is said first, then C.
    QStringList added;
    qsizetype gone = 0;
    for (const QString& text : texts) {
        if (!shown_.contains(text)) added << text;
    }
    for (const QString& text : shown_) {
        if (!texts.contains(text)) ++gone;
    }
    QStringList told;
    // The single-problem wording is chosen only when exactly one went and the list is now empty.
    if (gone == 1 && list_->count() == 0)
        told << QStringLiteral("Проблемът е поправен.");
    else if (gone > 0)
        told << QStringLiteral("Поправени: %1.").arg(counted(gone, "проблем", "проблема"));
    // A problem's text ends with its own full stop.
    const QString first =
        added.isEmpty() || added.front().endsWith(u'.') ? added.value(0) : added.front() + u'.';
    if (added.size() == 1)
        told << QStringLiteral("Нов проблем: %1").arg(first);
    else if (added.size() > 1)
        told << QStringLiteral("Нови %1, първият: %2")
                    .arg(counted(added.size(), "проблем", "проблема"), first);
    // The empty list is announced only together with another change, never on its own.
    if (!told.isEmpty() && list_->count() == 0) told << QStringLiteral("Няма проблеми.");
    // All phrases go out in one say_ call, joined by spaces; nothing is said when nothing changed.
    if (!told.isEmpty()) say_(told.join(u' '));
}

}  // namespace zor::ui
