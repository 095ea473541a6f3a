#include "ui/results_window/results_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemWatcher>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <set>
#include <string_view>
#include <unordered_map>

#include "launch/console.h"
#include "results/timestamp.h"
#include "ui/common/accessible_interfaces.h"
#include "ui/common/announcer.h"
#include "ui/common/exit_statuses.h"
#include "ui/common/item_focus.h"
#include "ui/common/program_identity.h"
#include "ui/common/units.h"
#include "ui/results_window/workbook_saving.h"

namespace zor::ui {
namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;   // the class, the test's fingerprint, the file
constexpr int kFileRole = Qt::UserRole + 2;  // the attempt's index

std::filesystem::path pathOf(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

QString pairText(const std::string& left, const std::string& right) {
    return qs(left) + QStringLiteral(" — ") + qs(right);
}

QStandardItem* item(const QString& text, const QVariant& sortKey) {
    auto* cell = new QStandardItem(text);
    cell->setData(sortKey, kSortRole);
    cell->setEditable(false);
    return cell;
}

}  // namespace

void AttemptFilter::setFilters(const QString& learnerClass, const QString& fingerprint) {
    class_ = learnerClass;
    fingerprint_ = fingerprint;
    invalidateFilter();
}

bool AttemptFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const auto key = [&](int column) {
        return sourceModel()->index(row, column, parent).data(kKeyRole).toString();
    };
    return (class_.isEmpty() || key(ResultsWindow::Class) == class_) &&
           (fingerprint_.isEmpty() || key(ResultsWindow::Test) == fingerprint_);
}

ResultsWindow::ResultsWindow(const QString& folder, ClassWatch watch, QWidget* parent)
    : QMainWindow(parent),
      folder_(folder),
      watch_(std::move(watch)),
      model_(new QStandardItemModel(0, Columns, this)),
      filter_(new AttemptFilter(this)),
      view_(new QTableView(this)),
      classBox_(new QComboBox(this)),
      testBox_(new QComboBox(this)),
      versionBox_(new QComboBox(this)),
      versionLabel_(new QLabel(QStringLiteral("&Версия:"), this)),
      checkNote_(new QLabel(this)),
      progress_(new QLabel(this)),
      announcer_(new Announcer(this)),
      chart_(new ShareChart(this)),
      figuresModel_(new ShareFigures(*chart_, this)),
      figures_(new QTableView(this)),
      more_(new QPushButton(this)),
      unreadableLabel_(new QLabel(this)),
      unreadable_(new QListWidget(this)),
      watcher_(new QFileSystemWatcher(this)),
      poll_(new QTimer(this)),
      soon_(new QTimer(this)) {
    installAccessibleInterfaces();  // the filters read with their choice
    setWindowTitle(QStringLiteral("Резултати — %1").arg(QDir::toNativeSeparators(folder)));
    setWindowIcon(programIcon());
    fillAttempts();
    setUpAttemptsView();
    QHBoxLayout* filters = buildFilters();
    fillFilters();
    buildCentral(filters);
    buildMenu();
    showProblems();
    filtersChanged();
    resize(1000, 800);

    // The folder's own notices where the system gives them, and a look every two seconds
    // where it does not (a network share); a burst of notices makes one look.
    watcher_->addPath(folder);
    soon_->setSingleShot(true);
    soon_->setInterval(150);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, soon_, qOverload<>(&QTimer::start));
    connect(soon_, &QTimer::timeout, this, &ResultsWindow::refresh);
    poll_->setInterval(kPollMilliseconds);
    connect(poll_, &QTimer::timeout, this, [this] {
        if (!refresh()) showProgress();  // who is still working changes with the time alone
    });
    poll_->start();
}

// A row an attempt.
void ResultsWindow::fillAttempts() {
    const std::vector<ResultFile>& attempts = watch_.results().attempts;
    versions_ = testVersions(attempts);
    auto* model = new QStandardItemModel(0, Columns, this);
    model->setHorizontalHeaderLabels({QStringLiteral("Клас"), QStringLiteral("Име"),
                                      QStringLiteral("Тест"), QStringLiteral("Начало"),
                                      QStringLiteral("Време"), QStringLiteral("Оценка"),
                                      QStringLiteral("Завършен"), QStringLiteral("Бележки")});
    const std::vector<AttemptRow> rows = attemptRows(attempts);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AttemptRow& row = rows[i];
        QStringList notes;
        for (const AttemptMark mark : row.marks)
            notes << qs(markText(mark));
        if (!row.copies.empty()) {
            QStringList copies;
            for (const std::string& copy : row.copies)
                copies << qs(copy);
            notes << QStringLiteral("копия: %1").arg(copies.join(QStringLiteral(", ")));
        }
        const QString grade = row.finished ? qs(row.grade)
                              : row.percentSoFar
                                  ? QStringLiteral("незавършен (досега %1%)").arg(*row.percentSoFar)
                                  : QStringLiteral("незавършен");
        QList<QStandardItem*> cells{
            item(qs(row.learnerClass), qs(row.learnerClass)),
            item(qs(row.learnerName), qs(row.learnerName)),
            item(versionLabel(row.fingerprint), versionLabel(row.fingerprint)),
            item(qs(localDateTimeText(row.started)),
                 QVariant::fromValue<qlonglong>(row.started.unixSeconds)),
            item(qs(durationText(row.seconds)), QVariant::fromValue<qlonglong>(row.seconds)),
            // Unfinished attempts below every grade, in the order of what they would score.
            item(grade, row.percent ? *row.percent : -1000 + row.percentSoFar.value_or(0)),
            item(row.finished ? QStringLiteral("да") : QStringLiteral("не"), row.finished),
            item(notes.join(QStringLiteral("; ")), notes.join(QStringLiteral("; ")))};
        cells[Marks]->setToolTip(notes.join(QLatin1Char('\n')));
        cells[Class]->setData(qs(row.learnerClass), kKeyRole);
        cells[Test]->setData(qs(row.fingerprint), kKeyRole);
        cells[Class]->setData(static_cast<int>(i), kFileRole);
        cells[Name]->setData(qs(row.fileName), kKeyRole);
        model->appendRow(cells);
    }
    // Filled whole before the view sees it: a row at a time, the sorted view would place
    // each.
    QStandardItemModel* old = model_;
    model_ = model;
    filter_->setSourceModel(model_);
    if (old != model_) old->deleteLater();
}

// The classes and the tests of every attempt, the choices kept.
void ResultsWindow::fillFilters() {
    const QSignalBlocker classBlock(classBox_);
    const QSignalBlocker testBlock(testBox_);
    const QString chosenClass = classBox_->currentData().toString();
    const QString chosenTest = testBox_->currentData().toString();
    std::set<std::string> classes;
    for (const ResultFile& file : watch_.results().attempts)
        classes.insert(file.record.learnerClass);
    classBox_->clear();
    classBox_->addItem(QStringLiteral("Всички"), QString());
    for (const std::string& c : classes)
        classBox_->addItem(qs(c), qs(c));
    testBox_->clear();
    testBox_->addItem(QStringLiteral("Всички"), QString());
    std::vector<TestVersion> byTitle = versions_;
    std::stable_sort(byTitle.begin(), byTitle.end(),
                     [](const TestVersion& a, const TestVersion& b) { return a.title < b.title; });
    for (const TestVersion& version : byTitle)
        testBox_->addItem(qs(testText(version)), qs(version.fingerprint));
    classBox_->setCurrentIndex(std::max(0, classBox_->findData(chosenClass)));
    testBox_->setCurrentIndex(std::max(0, testBox_->findData(chosenTest)));
}

QString ResultsWindow::versionLabel(const std::string& fingerprint) const {
    for (const TestVersion& version : versions_) {
        if (version.fingerprint == fingerprint) return qs(testText(version));
    }
    return {};
}

void ResultsWindow::setUpAttemptsView() {
    filter_->setSortRole(kSortRole);
    filter_->setSortLocaleAware(true);
    view_->setModel(filter_);
    view_->setSortingEnabled(true);
    view_->sortByColumn(Started, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->verticalHeader()->hide();  // row numbers that change with the sort mean nothing
    // Sized by the first rows: a class's folder over a year holds thousands. The notes take
    // the room that is left.
    view_->horizontalHeader()->setResizeContentsPrecision(200);
    view_->resizeColumnsToContents();
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->setAccessibleName(QStringLiteral("Опити"));
    // Tab goes on to the chart, not to the next cell: the arrows move among the cells.
    view_->setTabKeyNavigation(false);
    view_->setToolTip(QStringLiteral("Enter или двойно щракване показва отговорите"));
    connect(view_, &QTableView::activated, this,
            [this](const QModelIndex& index) { openAnswers(index.row())->open(); });
    tellCurrentItemOnFocus(view_);
}

// The filters by class and by test, above the table; the version of the chart.
QHBoxLayout* ResultsWindow::buildFilters() {
    auto* classLabel = new QLabel(QStringLiteral("&Клас:"), this);
    auto* testLabel = new QLabel(QStringLiteral("&Тест:"), this);
    classLabel->setBuddy(classBox_);
    testLabel->setBuddy(testBox_);
    versionLabel_->setBuddy(versionBox_);
    classBox_->setAccessibleName(QStringLiteral("Клас"));
    testBox_->setAccessibleName(QStringLiteral("Тест"));
    versionBox_->setAccessibleName(QStringLiteral("Версия на теста в диаграмата"));
    // A screen reader hears what a filter leaves: "Клас 7а: 4 опита".
    const auto announce = [this](const QString& what, QComboBox* box) {
        const int rows = filter_->rowCount();
        announcer_->say(QStringLiteral("%1 %2: %3 %4")
                            .arg(what, box->currentText())
                            .arg(rows)
                            .arg(rows == 1 ? QStringLiteral("опит") : QStringLiteral("опита")));
    };
    connect(classBox_, &QComboBox::currentIndexChanged, this, [this, announce] {
        filtersChanged();
        announce(QStringLiteral("Клас"), classBox_);
    });
    connect(testBox_, &QComboBox::currentIndexChanged, this, [this, announce] {
        filtersChanged();
        announce(QStringLiteral("Тест"), testBox_);
    });
    connect(versionBox_, &QComboBox::currentIndexChanged, this, [this] {
        chosenVersion_ = versionBox_->currentData().toString();
        updateChartFiles();
        showChart();
    });
    auto* filters = new QHBoxLayout;
    filters->addWidget(classLabel);
    filters->addWidget(classBox_, 1);
    filters->addSpacing(12);
    filters->addWidget(testLabel);
    filters->addWidget(testBox_, 2);
    filters->addSpacing(12);
    filters->addWidget(versionLabel_);
    filters->addWidget(versionBox_, 2);
    return filters;
}

// The table and the chart one above the other, the unreadable files under them.
void ResultsWindow::buildCentral(QHBoxLayout* filters) {
    chart_->setAccessibleName(QStringLiteral("Верни отговори по двойки"));
    auto* chartArea = new QScrollArea(this);
    chartArea->setWidget(chart_);
    chartArea->setWidgetResizable(true);
    // The hardest pairs first; the rest on demand.
    more_->setAccessibleName(QStringLiteral("Още двойки в диаграмата"));
    connect(more_, &QPushButton::clicked, this, [this] {
        chart_->showMore();
        showMoreButton();
    });
    // The chart gets the focus itself; its area only scrolls.
    chartArea->setFocusPolicy(Qt::NoFocus);
    buildFigures();
    auto* chartPart = new QWidget(this);
    auto* chartLayout = new QVBoxLayout;
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(chartArea, 1);
    chartLayout->addWidget(more_, 0, Qt::AlignLeft);
    auto* besides = new QHBoxLayout(chartPart);
    besides->setContentsMargins(0, 0, 0, 0);
    besides->addLayout(chartLayout, 3);
    besides->addWidget(figures_, 1);
    // Tab in the order the parts are seen: the filters, the attempts, the chart, its
    // figures, more of them, the files not counted.
    QWidget* const order[] = {classBox_, testBox_, versionBox_, view_,
                              chart_,    figures_, more_,       unreadable_};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(view_);
    splitter->addWidget(chartPart);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({280, 420});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(filters);
    checkNote_->setWordWrap(true);
    checkNote_->setStyleSheet(QStringLiteral("QLabel { color: #a00000; font-weight: bold; }"));
    layout->addWidget(checkNote_);
    layout->addWidget(progress_);
    layout->addWidget(splitter, 1);
    unreadableLabel_->setBuddy(unreadable_);
    unreadable_->setAccessibleName(QStringLiteral("Непрочетени файлове"));
    tellCurrentItemOnFocus(unreadable_);
    unreadable_->setMaximumHeight(110);
    layout->addWidget(unreadableLabel_);
    layout->addWidget(unreadable_);
    setCentralWidget(central);
}

// The chart's figures, pair and share, beside it: reached by Tab after the chart, each row
// read whole by a screen reader.
void ResultsWindow::buildFigures() {
    figures_->setModel(figuresModel_);
    figures_->setAccessibleName(QStringLiteral("Верни отговори по двойки, таблица"));
    figures_->setSelectionBehavior(QAbstractItemView::SelectRows);
    figures_->setSelectionMode(QAbstractItemView::SingleSelection);
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_->setWordWrap(false);
    figures_->setTabKeyNavigation(false);
    figures_->verticalHeader()->hide();
    figures_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = figures_->horizontalHeader();
    header->setSectionResizeMode(ShareFigures::Pair, QHeaderView::Stretch);
    header->setSectionResizeMode(ShareFigures::Share, QHeaderView::Fixed);
    // Wide enough for "100,0%" and the heading, measured once: a test may have 16,383 pairs.
    const QFontMetrics metrics(figures_->font());
    header->resizeSection(ShareFigures::Share,
                          std::max(metrics.horizontalAdvance(ShareChart::valueText(100)),
                                   metrics.horizontalAdvance(QStringLiteral("Верни"))) +
                              metrics.averageCharWidth() * 4);
    tellCurrentItemOnFocus(figures_);
}

// What could not be read or checked: the line above the table and the list under it.
void ResultsWindow::showProblems() {
    const ClassResults& results = watch_.results();
    QStringList notes;
    for (const std::string& problem : results.testProblems)
        notes << qs(problem);
    if (results.notChecked > 0) notes << qs(notCheckedText(results.notChecked));
    checkNote_->setText(notes.join(QLatin1Char('\n')));
    checkNote_->setVisible(!notes.isEmpty());
    unreadable_->clear();
    for (const UnreadableFile& file : results.unreadable)
        unreadable_->addItem(QStringLiteral("%1: %2").arg(qs(file.fileName), qs(file.reason)));
    if (!results.error.empty()) unreadable_->addItem(qs(results.error));
    unreadableLabel_->setText(
        QStringLiteral("Файлове, които не могат да се прочетат или не съответстват на теста "
                       "(%1), не се броят:")
            .arg(unreadable_->count()));
    unreadableLabel_->setVisible(unreadable_->count() > 0);
    unreadable_->setVisible(unreadable_->count() > 0);
}

void ResultsWindow::buildMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* save = file->addAction(QStringLiteral("Запиши като &CSV…"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &ResultsWindow::exportCsv);
    if (workbooksWritten()) {
        QAction* workbook = file->addAction(QStringLiteral("Запиши като &Excel…"));
        connect(workbook, &QAction::triggered, this, [this] { saveWorkbook(this, shownFiles()); });
    }
    QAction* printAction = file->addAction(QStringLiteral("&Печат…"));
    printAction->setShortcut(QKeySequence::Print);
    connect(printAction, &QAction::triggered, this, &ResultsWindow::print);
    file->addSeparator();
    QAction* close = file->addAction(QStringLiteral("&Затвори"));
    close->setShortcut(QKeySequence::Close);
    connect(close, &QAction::triggered, this, &QWidget::close);
}

std::vector<ResultFile> ResultsWindow::shownFiles() const {
    return shown();
}

// Copied only when a filter leaves some out: a record of a large test is large.
const std::vector<ResultFile>& ResultsWindow::shown() const {
    return filtered_ ? shown_ : watch_.results().attempts;
}

void ResultsWindow::updateShown() {
    const QString c = classBox_->currentData().toString();
    const QString t = testBox_->currentData().toString();
    filtered_ = !c.isEmpty() || !t.isEmpty();
    shown_.clear();
    if (!filtered_) return;
    for (const ResultFile& file : watch_.results().attempts) {
        if ((c.isEmpty() || qs(file.record.learnerClass) == c) &&
            (t.isEmpty() || qs(file.record.fingerprint) == t))
            shown_.push_back(file);
    }
}

// The shown attempts of the one version the chart shows.
const std::vector<ResultFile>& ResultsWindow::chartFiles() const {
    return versionBox_->count() > 1 ? chartOnly_ : shown();
}

void ResultsWindow::updateChartFiles() {
    chartOnly_.clear();
    if (versionBox_->count() > 1)
        chartOnly_ = ofTest(shown(), versionBox_->currentData().toString().toStdString());
}

void ResultsWindow::filtersChanged() {
    filter_->setFilters(classBox_->currentData().toString(), testBox_->currentData().toString());
    updateShown();
    fillVersions();
    showChart();
    showProgress();
}

// The versions among the shown attempts, the newest first and chosen unless the teacher
// chose another.
void ResultsWindow::fillVersions() {
    const QSignalBlocker block(versionBox_);
    versionBox_->clear();
    const std::vector<TestVersion> versions = testVersions(shown());
    for (const TestVersion& version : versions) {
        versionBox_->addItem(
            QStringLiteral("%1 — %2").arg(qs(version.title), qs(versionText(version))),
            qs(version.fingerprint));
    }
    versionBox_->setCurrentIndex(std::max(0, versionBox_->findData(chosenVersion_)));
    versionBox_->setVisible(versions.size() > 1);
    versionLabel_->setVisible(versions.size() > 1);
    updateChartFiles();
}

void ResultsWindow::showChart() {
    const std::vector<PairRow> rows = pairRows(chartFiles());
    std::vector<ShareChart::Bar> bars;
    bars.reserve(rows.size());
    for (const PairRow& row : rows)
        bars.push_back({pairText(row.left, row.right), row.share * 100});
    QString title = QStringLiteral("Няма завършени опити за диаграмата");
    if (!rows.empty()) {
        title = QStringLiteral("Верни отговори по двойки (завършени опити), най-трудните отгоре");
        if (versionBox_->count() > 1) title += QStringLiteral(": ") + versionBox_->currentText();
    }
    chart_->setBars(title, std::move(bars));
    figuresModel_->refresh();
    showMoreButton();
}

void ResultsWindow::showMoreButton() {
    const int rest = static_cast<int>(chart_->bars().size()) - chart_->shownBars();
    more_->setText(QStringLiteral("Още %1 от %2 двойки…")
                       .arg(std::min(rest, ShareChart::kMoreBars))
                       .arg(rest));
    more_->setVisible(rest > 0);
}

void ResultsWindow::showProgress() {
    const ClassProgress progress = classProgress(shown(), localNow().unixSeconds);
    progress_->setText(qs(progressText(progress)));
}

bool ResultsWindow::refresh() {
    if (!watch_.refresh()) return false;
    // The chosen attempt stays chosen, the sort stays.
    QString chosenFile;
    const QModelIndexList selected = view_->selectionModel()->selectedRows(Name);
    if (!selected.isEmpty()) chosenFile = selected.front().data(kKeyRole).toString();
    const int sortColumn = view_->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder sortOrder = view_->horizontalHeader()->sortIndicatorOrder();
    fillAttempts();
    fillFilters();
    showProblems();
    filtersChanged();
    view_->sortByColumn(sortColumn, sortOrder);
    // A longer name or test than before is not cut, nor the first rows of a window opened on
    // an empty folder, whose columns were as wide as their headers. The notes take the rest.
    for (int column = 0; column < Marks; ++column)
        view_->resizeColumnToContents(column);
    if (!chosenFile.isEmpty()) {
        const QModelIndexList found =
            filter_->match(filter_->index(0, Name), kKeyRole, chosenFile, 1, Qt::MatchExactly);
        if (!found.isEmpty())
            view_->selectionModel()->select(
                found.front(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    return true;
}

std::string ResultsWindow::csv() const {
    return resultsCsv(shown());
}

QString ResultsWindow::printedHtml() const {
    // A printed page says which attempts it holds.
    QString chosen =
        QStringLiteral("Клас: %1; тест: %2").arg(classBox_->currentText(), testBox_->currentText());
    if (versionBox_->count() > 1)
        chosen += QStringLiteral("; версия в диаграмата: ") + versionBox_->currentText();
    QString html =
        QStringLiteral(
            "<h2>Резултати: %1</h2><p>%2</p><table border=1 cellspacing=0 "
            "cellpadding=3><tr><th>Клас</th><th>Име</th><th>Тест</th>"
            "<th>Начало</th><th>Време</th><th>Оценка</th><th>Бележки</th></tr>")
            .arg(QDir::toNativeSeparators(folder_).toHtmlEscaped(), chosen.toHtmlEscaped());
    for (int r = 0; r < filter_->rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (const int column : {Class, Name, Test, Started, Duration, Grade, Marks})
            html += QStringLiteral("<td>%1</td>")
                        .arg(filter_->index(r, column).data().toString().toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral(
                "</table><h3>Верни отговори по двойки, най-трудните първи%1</h3>"
                "<table border=1 cellspacing=0 cellpadding=3><tr><th>Тест</th>"
                "<th>Двойка</th><th>Верни</th><th>Зададена</th></tr>")
                .arg(versionBox_->count() > 1
                         ? QStringLiteral(": ") + versionBox_->currentText().toHtmlEscaped()
                         : QString());
    for (const PairRow& row : pairRows(chartFiles())) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(versionLabel(row.fingerprint).toHtmlEscaped(),
                         pairText(row.left, row.right).toHtmlEscaped(), qs(percentText(row.share)))
                    .arg(row.asked);
    }
    return html + QStringLiteral("</table>");
}

QDialog* ResultsWindow::openAnswers(int viewRow) {
    const QModelIndex source = filter_->mapToSource(filter_->index(viewRow, Class));
    const int file = model_->data(source, kFileRole).toInt();
    auto* dialog =
        new AnswersDialog(watch_.results().attempts.at(static_cast<std::size_t>(file)), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

QString ResultsWindow::csvStartPath() {
    // In the teacher's documents: the results folder is the learners' (often a share).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).filePath(QStringLiteral("резултати.csv"));
}

void ResultsWindow::exportCsv() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Запиши като CSV"), csvStartPath(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty()) return;
    QFile out(path);
    const std::string text = csv();
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !out.flush()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Файлът „%1“ не може да се запише: %2")
                                 .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
}

void ResultsWindow::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Печат на резултатите"));
    if (dialog.exec() != QDialog::Accepted) return;
    printTo(printer);
}

void ResultsWindow::printTo(QPrinter& printer) const {
    QTextDocument document;
    document.setHtml(printedHtml());
    document.print(&printer);
}

AnswersDialog::AnswersDialog(const ResultFile& file, QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)), steps_(new QTableWidget(this)) {
    const AttemptRecord& r = file.record;
    setWindowTitle(
        QStringLiteral("%1, %2 — %3").arg(qs(r.learnerName), qs(r.learnerClass), qs(r.title)));
    auto* about =
        new QLabel(QStringLiteral("%1, %2. Начало %3, %4. %5")
                       .arg(qs(r.learnerName), qs(r.learnerClass), qs(localDateTimeText(r.started)),
                            qs(durationText(r.ended.unixSeconds - r.started.unixSeconds)),
                            r.finished() ? qs(r.grade) : QStringLiteral("Незавършен.")),
                   this);
    about->setWordWrap(true);
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Ляв израз"), QStringLiteral("Отговор"),
                                       QStringLiteral("Вярно ли е"),
                                       QStringLiteral("Верният отговор")});
    const std::vector<Answer> answers = finalAnswers(r);
    // Each left expression's standing answer, found at once: a test may have 16,383 pairs.
    std::unordered_map<std::string_view, const Answer*> byLeft;
    for (const Answer& answer : answers)
        byLeft[answer.left] = &answer;
    const auto addRow = [](QTableWidget* table, const QStringList& cells) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            table->setItem(row, c, cell);
        }
    };
    table_->setRowCount(0);
    for (const ShownPair& pair : r.pairs) {
        const auto given = byLeft.find(pair.left);
        if (given == byLeft.end()) {
            addRow(table_, {qs(pair.left), QStringLiteral("(без отговор)"), QStringLiteral("—"),
                            qs(pair.right)});
        } else {
            addRow(table_,
                   {qs(pair.left), qs(given->second->right),
                    given->second->correct ? QStringLiteral("вярно") : QStringLiteral("грешно"),
                    qs(pair.right)});
        }
    }
    for (const std::string& left : r.unpaired[0]) {
        const auto given = byLeft.find(left);
        if (given != byLeft.end())
            addRow(table_, {qs(left), qs(given->second->right), QStringLiteral("грешно"),
                            QStringLiteral("(няма двойка)")});
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Отговори"));
    table_->setTabKeyNavigation(false);
    tellCurrentItemOnFocus(table_);

    // Every step as the learner took it: answers taken back, "Обясни", the time of each.
    steps_->setColumnCount(5);
    steps_->setHorizontalHeaderLabels({QStringLiteral("Време"), QStringLiteral("Стъпка"),
                                       QStringLiteral("Ляв израз"), QStringLiteral("Десен израз"),
                                       QStringLiteral("Вярно ли е")});
    for (const Step& step : r.steps) {
        const QString kind = step.kind == StepKind::TakenBack ? QStringLiteral("върнат")
                             : step.button == StepButton::Explain
                                 ? QStringLiteral("избран с „Обясни“")
                                 : QStringLiteral("избран");
        addRow(steps_,
               {qs(durationText(step.at.unixSeconds - r.started.unixSeconds)), kind, qs(step.left),
                qs(step.right), step.correct ? QStringLiteral("вярно") : QStringLiteral("грешно")});
    }
    steps_->verticalHeader()->hide();
    steps_->resizeColumnsToContents();
    steps_->horizontalHeader()->setStretchLastSection(true);
    steps_->setAccessibleName(QStringLiteral("Стъпки"));
    steps_->setTabKeyNavigation(false);
    tellCurrentItemOnFocus(steps_);
    const auto taken = std::count_if(r.steps.begin(), r.steps.end(),
                                     [](const Step& s) { return s.kind == StepKind::TakenBack; });
    const auto explained = std::count_if(r.steps.begin(), r.steps.end(), [](const Step& s) {
        return s.kind == StepKind::Recorded && s.button == StepButton::Explain;
    });
    auto* stepsLabel =
        new QLabel(QStringLiteral("&Стъпки (%1; върнати отговори: %2; „Обясни“: %3):")
                       .arg(r.steps.size())
                       .arg(taken)
                       .arg(explained),
                   this);
    stepsLabel->setBuddy(steps_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(table_, 3);
    layout->addWidget(stepsLabel);
    layout->addWidget(steps_, 2);
    layout->addWidget(buttons);
    resize(760, 640);
}

namespace {

std::vector<std::filesystem::path> pathsOf(const QStringList& files) {
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files)
        paths.push_back(pathOf(file));
    return paths;
}

}  // namespace

int showResults(const QString& folder, const QStringList& testFiles) {
    ClassWatch watch(pathOf(folder), pathsOf(testFiles));
    watch.refresh();
    if (!watch.results().error.empty()) {
        launch::writeText(launch::Stream::Error, "zor-test: " + watch.results().error + "\n");
        return kExitResultsUnreadable;
    }
    ResultsWindow window(folder, std::move(watch));
    window.show();
    return QApplication::exec();
}

int resultsToCsv(const QString& folder, const QString& csvFile, const QStringList& testFiles) {
    const auto tell = [](const std::string& problem) {
        launch::writeText(launch::Stream::Error, "zor-test: " + problem + "\n");
    };
    switch (exportResultsCsv(pathOf(folder), csvFile.toStdString(), tell, pathsOf(testFiles))) {
        case ResultsCsvOutcome::Written:
            return 0;
        case ResultsCsvOutcome::FolderUnreadable:
            return kExitResultsUnreadable;
        case ResultsCsvOutcome::NotWritten:
            break;
    }
    return kExitResultsNotWritten;
}

}  // namespace zor::ui
