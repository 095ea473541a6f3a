#pragma once

// The teacher's view of a results folder: one row per attempt, sortable and filtered by
// class and by test, with its marks and copies; a chart of the share of right answers per
// pair of one version of a test, hardest first; a learner's answers and steps on opening a
// row; the files that could not be read or do not match their test, with the reason; CSV and
// printing. The window follows the folder while the class works (results/class_watch.h). The
// rows and shares come from results/summary.h, so the window and `--csv` always agree.

#include <QDialog>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "results/class_watch.h"
#include "results/summary.h"
#include "ui/results_window/share_chart.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QTimer;

namespace zor::ui {
class Announcer;
}
class QHBoxLayout;
class QListWidget;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTableWidget;

namespace zor::ui {

// Attempts of one class and one test (each empty for all).
class AttemptFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setFilters(const QString& learnerClass, const QString& fingerprint);

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

  private:
    QString class_;
    QString fingerprint_;
};

class ResultsWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum Column { Class, Name, Test, Started, Duration, Grade, Finished, Marks, Columns };

    // `watch` has looked at the folder once; the window follows it from then on.
    ResultsWindow(const QString& folder, ClassWatch watch, QWidget* parent = nullptr);

    QTableView* attemptsView() const { return view_; }
    AttemptFilter* attempts() const { return filter_; }
    QComboBox* classFilter() const { return classBox_; }
    QComboBox* testFilter() const { return testBox_; }
    // The version of a test the chart and the print show, when the rows span several.
    QComboBox* versionFilter() const { return versionBox_; }
    QListWidget* unreadableList() const { return unreadable_; }
    // Above the table: what could not be checked; and how far the class is.
    QLabel* checkNote() const { return checkNote_; }
    QLabel* progressLine() const { return progress_; }
    // The chart of right answers per pair, the hardest pair first.
    ShareChart* chart() const { return chart_; }
    QPushButton* moreBars() const { return more_; }
    // The chart's figures as a table beside it, every pair.
    QTableView* figures() const { return figures_; }
    // Says what a filter leaves, for a screen reader.
    Announcer* announcer() const { return announcer_; }
    // The attempts the filters let through, in file order.
    std::vector<ResultFile> shownFiles() const;
    // Both tables as CSV, and as a document to print, for the shown attempts.
    std::string csv() const;
    QString printedHtml() const;
    void printTo(QPrinter& printer) const;
    // Where "Запиши като CSV…" starts: the teacher's documents, not the learners' folder.
    static QString csvStartPath();
    // The answers of the attempt on the view's row.
    QDialog* openAnswers(int viewRow);
    // Looks at the folder now, as the window does by itself when the folder changes and
    // every pollMilliseconds (a network share tells of no change). True when it changed.
    bool refresh();
    static constexpr int kPollMilliseconds = 2000;

  private:
    void fillAttempts();
    void fillFilters();
    void setUpAttemptsView();
    QHBoxLayout* buildFilters();
    void buildCentral(QHBoxLayout* filters);
    void buildFigures();
    void buildMenu();
    void showProblems();
    void filtersChanged();
    void fillVersions();
    void showChart();
    void showMoreButton();
    void showProgress();
    const std::vector<ResultFile>& shown() const;
    void updateShown();
    const std::vector<ResultFile>& chartFiles() const;
    void updateChartFiles();
    QString versionLabel(const std::string& fingerprint) const;
    void exportCsv();
    void print();

    QString folder_;
    ClassWatch watch_;
    std::vector<TestVersion> versions_;  // of every attempt, the newest first
    std::vector<ResultFile> shown_;      // the attempts the filters let through, when filtered
    bool filtered_ = false;
    std::vector<ResultFile> chartOnly_;  // of these, the chart's version, when there are more
    QString chosenVersion_;              // the fingerprint the teacher chose for the chart
    QStandardItemModel* model_;
    AttemptFilter* filter_;
    QTableView* view_;
    QComboBox* classBox_;
    QComboBox* testBox_;
    QComboBox* versionBox_;
    QLabel* versionLabel_;
    QLabel* checkNote_;
    QLabel* progress_;
    Announcer* announcer_;
    ShareChart* chart_;
    ShareFigures* figuresModel_;
    QTableView* figures_;
    QPushButton* more_;
    QLabel* unreadableLabel_;
    QListWidget* unreadable_;
    QFileSystemWatcher* watcher_;
    QTimer* poll_;
    QTimer* soon_;
};

// One learner's answers, right and wrong, beside each pair's right answer; and every step
// the learner took.
class AnswersDialog : public QDialog {
    Q_OBJECT
  public:
    AnswersDialog(const ResultFile& file, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }
    // Every step: its time from the start, what it was, its pair and verdict.
    QTableWidget* steps() const { return steps_; }

  private:
    QTableWidget* table_;
    QTableWidget* steps_;
};

// zor-test --results FOLDER [--test FILE]...: the window, or with csvFile (or no display) the CSV.
// The exit status.
int showResults(const QString& folder, const QStringList& testFiles = {});
int resultsToCsv(const QString& folder, const QString& csvFile, const QStringList& testFiles = {});

}  // namespace zor::ui
