#pragma once

// The teacher's view of a results folder: one row per attempt, sortable and filtered by
// class and by test; a chart of the share of right answers per pair, hardest first; a
// learner's answers on opening a row; the files that could not be read, with the reason;
// CSV and printing. The rows and shares come from results/summary.h, so the window and
// `--csv` always agree.

#include <QDialog>
#include <QMainWindow>
#include <QSortFilterProxyModel>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "results/summary.h"
#include "ui/results_window/share_chart.h"

class QComboBox;
class QHBoxLayout;
class QListWidget;
class QPrinter;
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
    enum Column { Class, Name, Test, Started, Duration, Grade, Finished, Columns };

    ResultsWindow(const QString& folder, ResultsFolder results, QWidget* parent = nullptr);

    QTableView* attemptsView() const { return view_; }
    AttemptFilter* attempts() const { return filter_; }
    QComboBox* classFilter() const { return classBox_; }
    QComboBox* testFilter() const { return testBox_; }
    QListWidget* unreadableList() const { return unreadable_; }
    // The chart of right answers per pair, the hardest pair first.
    ShareChart* chart() const { return chart_; }
    // The attempts the filters let through, in file order.
    std::vector<ResultFile> shownFiles() const;
    // Both tables as CSV, and as a document to print, for the shown attempts.
    std::string csv() const;
    QString printedHtml() const;
    void printTo(QPrinter& printer) const;
    // The answers of the attempt on the view's row.
    QDialog* openAnswers(int viewRow);

  private:
    void fillAttempts(std::set<std::string>& classes,
                      std::vector<std::pair<std::string, std::string>>& tests);
    void setUpAttemptsView();
    QHBoxLayout* buildFilters(const std::set<std::string>& classes,
                              const std::vector<std::pair<std::string, std::string>>& tests);
    void buildCentral(QHBoxLayout* filters);
    void buildMenu();
    void filtersChanged();
    void showChart(const std::vector<PairRow>& rows);
    void exportCsv();
    void print();

    QString folder_;
    ResultsFolder results_;
    QStandardItemModel* model_;
    AttemptFilter* filter_;
    QTableView* view_;
    QComboBox* classBox_;
    QComboBox* testBox_;
    ShareChart* chart_;
    QListWidget* unreadable_;
};

// One learner's answers, right and wrong, beside each pair's right answer.
class AnswersDialog : public QDialog {
    Q_OBJECT
  public:
    AnswersDialog(const ResultFile& file, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }

  private:
    QTableWidget* table_;
};

// zor-test --results FOLDER: the window, or with csvFile (or no display) the CSV. The exit
// status.
int showResults(const QString& folder);
int resultsToCsv(const QString& folder, const QString& csvFile);

}  // namespace zor::ui
