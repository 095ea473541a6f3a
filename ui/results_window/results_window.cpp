#include "ui/results_window/results_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cstdio>
#include <filesystem>
#include <set>

#include "results/timestamp.h"
#include "ui/common/exit_statuses.h"
#include "ui/common/program_identity.h"
#include "ui/common/units.h"
#include "ui/results_window/workbook_saving.h"

namespace zor::ui {
namespace {

constexpr int kSortRole = Qt::UserRole;
constexpr int kKeyRole = Qt::UserRole + 1;  // the class, or the test's fingerprint

std::filesystem::path pathOf(const QString& text) {
    return std::filesystem::path(text.toStdU16String());
}

QString percentText(double share) {
    return QStringLiteral("%1%").arg(qRound(share * 100));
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

QString escaped(const std::string& text) {
    return qs(text).toHtmlEscaped();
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

ResultsWindow::ResultsWindow(const QString& folder, ResultsFolder results, QWidget* parent)
    : QMainWindow(parent),
      folder_(folder),
      results_(std::move(results)),
      model_(new QStandardItemModel(0, Columns, this)),
      filter_(new AttemptFilter(this)),
      view_(new QTableView(this)),
      classBox_(new QComboBox(this)),
      testBox_(new QComboBox(this)),
      chart_(new ShareChart(this)),
      unreadable_(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Резултати — %1").arg(QDir::toNativeSeparators(folder)));
    setWindowIcon(programIcon());
    std::set<std::string> classes;
    std::vector<std::pair<std::string, std::string>> tests;  // fingerprint, title
    fillAttempts(classes, tests);
    setUpAttemptsView();
    QHBoxLayout* filters = buildFilters(classes, tests);
    buildCentral(filters);
    buildMenu();
    filtersChanged();
    resize(1000, 800);
}

// A row a record, and the classes and tests (fingerprint, title) they name.
void ResultsWindow::fillAttempts(std::set<std::string>& classes,
                                 std::vector<std::pair<std::string, std::string>>& tests) {
    model_->setHorizontalHeaderLabels({QStringLiteral("Клас"), QStringLiteral("Име"),
                                       QStringLiteral("Тест"), QStringLiteral("Начало"),
                                       QStringLiteral("Време"), QStringLiteral("Оценка"),
                                       QStringLiteral("Завършен")});
    const std::vector<AttemptRow> rows = attemptRows(results_.records);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const AttemptRow& row = rows[i];
        QList<QStandardItem*> cells{
            item(qs(row.learnerClass), qs(row.learnerClass)),
            item(qs(row.learnerName), qs(row.learnerName)),
            item(qs(row.title), qs(row.title)),
            item(qs(localDateTimeText(row.started)), QVariant::fromValue(row.started.unixSeconds)),
            item(qs(durationText(row.seconds)), QVariant::fromValue(row.seconds)),
            item(row.finished ? qs(row.grade) : QStringLiteral("незавършен"),
                 row.percent ? *row.percent : -1),
            item(row.finished ? QStringLiteral("да") : QStringLiteral("не"), row.finished)};
        cells[Class]->setData(qs(row.learnerClass), kKeyRole);
        cells[Test]->setData(qs(row.fingerprint), kKeyRole);
        cells[Class]->setData(static_cast<int>(i), kKeyRole + 1);  // the file's index
        model_->appendRow(cells);
        classes.insert(row.learnerClass);
        if (std::none_of(tests.begin(), tests.end(),
                         [&](const auto& t) { return t.first == row.fingerprint; }))
            tests.emplace_back(row.fingerprint, row.title);
    }
}

void ResultsWindow::setUpAttemptsView() {
    filter_->setSourceModel(model_);
    filter_->setSortRole(kSortRole);
    filter_->setSortLocaleAware(true);
    view_->setModel(filter_);
    view_->setSortingEnabled(true);
    view_->sortByColumn(Started, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->resizeColumnsToContents();
    view_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    view_->setAccessibleName(QStringLiteral("Опити"));
    view_->setToolTip(QStringLiteral("Enter или двойно щракване показва отговорите"));
    connect(view_, &QTableView::activated, this,
            [this](const QModelIndex& index) { openAnswers(index.row())->open(); });
}

// The filters by class and by test, above the table.
QHBoxLayout* ResultsWindow::buildFilters(
    const std::set<std::string>& classes,
    const std::vector<std::pair<std::string, std::string>>& tests) {
    classBox_->addItem(QStringLiteral("Всички"), QString());
    for (const std::string& c : classes)
        classBox_->addItem(qs(c), qs(c));
    testBox_->addItem(QStringLiteral("Всички"), QString());
    for (const auto& [fingerprint, title] : tests) {
        // Two versions of a test share a title: the fingerprint's start tells them apart.
        const bool twice = std::count_if(tests.begin(), tests.end(),
                                         [&](const auto& t) { return t.second == title; }) > 1;
        testBox_->addItem(
            twice ? QStringLiteral("%1 (%2)").arg(qs(title), qs(fingerprint.substr(0, 8)))
                  : qs(title),
            qs(fingerprint));
    }
    auto* classLabel = new QLabel(QStringLiteral("&Клас:"), this);
    auto* testLabel = new QLabel(QStringLiteral("&Тест:"), this);
    classLabel->setBuddy(classBox_);
    testLabel->setBuddy(testBox_);
    classBox_->setAccessibleName(QStringLiteral("Клас"));
    testBox_->setAccessibleName(QStringLiteral("Тест"));
    connect(classBox_, &QComboBox::currentIndexChanged, this, &ResultsWindow::filtersChanged);
    connect(testBox_, &QComboBox::currentIndexChanged, this, &ResultsWindow::filtersChanged);
    auto* filters = new QHBoxLayout;
    filters->addWidget(classLabel);
    filters->addWidget(classBox_, 1);
    filters->addSpacing(12);
    filters->addWidget(testLabel);
    filters->addWidget(testBox_, 2);

    return filters;
}

// The table and the chart one above the other, the unreadable files under them.
void ResultsWindow::buildCentral(QHBoxLayout* filters) {
    chart_->setAccessibleName(QStringLiteral("Верни отговори по двойки"));
    auto* chartArea = new QScrollArea(this);
    chartArea->setWidget(chart_);
    chartArea->setWidgetResizable(true);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(view_);
    splitter->addWidget(chartArea);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({280, 420});

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addLayout(filters);
    layout->addWidget(splitter, 1);
    for (const UnreadableFile& file : results_.unreadable)
        unreadable_->addItem(QStringLiteral("%1: %2").arg(qs(file.fileName), qs(file.reason)));
    if (!results_.error.empty()) unreadable_->addItem(qs(results_.error));
    auto* unreadableLabel = new QLabel(
        QStringLiteral("Файлове, които не могат да се прочетат (%1):").arg(unreadable_->count()),
        this);
    unreadableLabel->setBuddy(unreadable_);
    unreadable_->setAccessibleName(QStringLiteral("Непрочетени файлове"));
    unreadable_->setMaximumHeight(110);
    layout->addWidget(unreadableLabel);
    layout->addWidget(unreadable_);
    unreadableLabel->setVisible(unreadable_->count() > 0);
    unreadable_->setVisible(unreadable_->count() > 0);
    setCentralWidget(central);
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
    std::vector<ResultFile> shown = results_.records;
    const QString c = classBox_->currentData().toString();
    const QString t = testBox_->currentData().toString();
    if (!c.isEmpty()) shown = ofClass(shown, c.toStdString());
    if (!t.isEmpty()) shown = ofTest(shown, t.toStdString());
    return shown;
}

void ResultsWindow::filtersChanged() {
    filter_->setFilters(classBox_->currentData().toString(), testBox_->currentData().toString());
    showChart(pairRows(shownFiles()));
}

void ResultsWindow::showChart(const std::vector<PairRow>& rows) {
    std::vector<ShareChart::Bar> bars;
    for (const PairRow& row : rows)
        bars.push_back({pairText(row.left, row.right), row.share * 100});
    chart_->setBars(rows.empty()
                        ? QStringLiteral("Няма завършени опити за диаграмата")
                        : QStringLiteral("Верни отговори по двойки (завършени опити), най-трудните "
                                         "отгоре"),
                    std::move(bars));
}

std::string ResultsWindow::csv() const {
    return resultsCsv(shownFiles());
}

QString ResultsWindow::printedHtml() const {
    const std::vector<ResultFile> files = shownFiles();
    QString html = QStringLiteral(
                       "<h2>Резултати: %1</h2><table border=1 cellspacing=0 "
                       "cellpadding=3><tr><th>Клас</th><th>Име</th><th>Тест</th>"
                       "<th>Начало</th><th>Време</th><th>Оценка</th></tr>")
                       .arg(QDir::toNativeSeparators(folder_).toHtmlEscaped());
    for (const AttemptRow& row : attemptRows(files)) {
        html += QStringLiteral(
                    "<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td>"
                    "<td>%6</td></tr>")
                    .arg(escaped(row.learnerClass), escaped(row.learnerName), escaped(row.title),
                         qs(localDateTimeText(row.started)), qs(durationText(row.seconds)),
                         row.finished ? escaped(row.grade) : QStringLiteral("незавършен"));
    }
    html += QStringLiteral(
        "</table><h3>Верни отговори по двойки, най-трудните първи</h3>"
        "<table border=1 cellspacing=0 cellpadding=3><tr><th>Тест</th>"
        "<th>Двойка</th><th>Верни</th><th>Зададена</th></tr>");
    for (const PairRow& row : pairRows(files)) {
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                    .arg(escaped(row.title), pairText(row.left, row.right).toHtmlEscaped(),
                         percentText(row.share))
                    .arg(row.asked);
    }
    return html + QStringLiteral("</table>");
}

QDialog* ResultsWindow::openAnswers(int viewRow) {
    const QModelIndex source = filter_->mapToSource(filter_->index(viewRow, Class));
    const int file = model_->data(source, kKeyRole + 1).toInt();
    auto* dialog = new AnswersDialog(results_.records.at(static_cast<std::size_t>(file)), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

void ResultsWindow::exportCsv() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Запиши като CSV"),
        QDir(folder_).filePath(QStringLiteral("резултати.csv")), QStringLiteral("CSV (*.csv)"));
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
    : QDialog(parent), table_(new QTableWidget(this)) {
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
    const auto addRow = [&](const std::string& left, const QString& answer, const QString& verdict,
                            const std::string& right) {
        const int row = table_->rowCount();
        table_->insertRow(row);
        const QStringList cells{qs(left), answer, verdict, qs(right)};
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            table_->setItem(row, c, cell);
        }
    };
    for (const ShownPair& pair : r.pairs) {
        const auto given = std::find_if(answers.begin(), answers.end(),
                                        [&](const Answer& a) { return a.left == pair.left; });
        if (given == answers.end()) {
            addRow(pair.left, QStringLiteral("(без отговор)"), QStringLiteral("—"), pair.right);
        } else {
            addRow(pair.left, qs(given->right),
                   given->correct ? QStringLiteral("вярно") : QStringLiteral("грешно"), pair.right);
        }
    }
    for (const std::string& left : r.unpaired[0]) {
        const auto given = std::find_if(answers.begin(), answers.end(),
                                        [&](const Answer& a) { return a.left == left; });
        if (given != answers.end())
            addRow(left, qs(given->right), QStringLiteral("грешно"), "(няма двойка)");
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setAccessibleName(QStringLiteral("Отговори"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(table_, 1);
    layout->addWidget(buttons);
    resize(720, 480);
}

int showResults(const QString& folder) {
    ResultsFolder results = readResultsFolder(pathOf(folder));
    if (!results.error.empty()) {
        std::fputs(("zor-test: " + results.error + "\n").c_str(), stderr);
        return kExitResultsUnreadable;
    }
    ResultsWindow window(folder, std::move(results));
    window.show();
    return QApplication::exec();
}

int resultsToCsv(const QString& folder, const QString& csvFile) {
    const auto tell = [](const std::string& problem) {
        std::fputs(("zor-test: " + problem + "\n").c_str(), stderr);
    };
    switch (exportResultsCsv(pathOf(folder), csvFile.toStdString(), tell)) {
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
