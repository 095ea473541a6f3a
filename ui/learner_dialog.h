#pragma once

// The learner's name and class, asked before a test that keeps its results. Both are
// required: OK is enabled only when each holds something after the record's own cleaning
// (learnerText), so what the learner sees accepted is what the record keeps.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QLineEdit;

namespace zor::ui {

class LearnerDialog : public QDialog {
    Q_OBJECT
  public:
    explicit LearnerDialog(const QString& testTitle, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* classField() const { return class_; }
    QDialogButtonBox* buttons() const { return buttons_; }
    // As the record keeps them (learnerText); empty while not valid.
    std::string learnerName() const;
    std::string learnerClass() const;

  private:
    void checkFields();

    QLineEdit* name_;
    QLineEdit* class_;
    QDialogButtonBox* buttons_;
};

}  // namespace zor::ui
