#pragma once

// The learner's name and class, asked before a test that keeps its results. Both are
// required: OK is enabled only when each holds something after the record's own cleaning
// (learnerText), so what the learner sees accepted is what the record keeps. The dialog
// also says where the results go, so that a learner (or a teacher trying the test) knows.

#include <QDialog>
#include <string>

class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zor::ui {

class LearnerDialog : public QDialog {
    Q_OBJECT
  public:
    // The results folder as the test file names it, and where that really is.
    LearnerDialog(const QString& testTitle, const QString& writtenFolder,
                  const QString& resolvedFolder, QWidget* parent = nullptr);

    QLineEdit* nameField() const { return name_; }
    QLineEdit* classField() const { return class_; }
    QDialogButtonBox* buttons() const { return buttons_; }
    // Where the results go, and (when the file names it otherwise) as the file names it.
    QLabel* folderLabel() const { return folder_; }
    QLabel* folderNote() const { return folderNote_; }
    // As the record keeps them (learnerText); empty while not valid.
    std::string learnerName() const;
    std::string learnerClass() const;

  private:
    QFormLayout* buildFields();
    QVBoxLayout* buildFolder(const QString& writtenFolder, const QString& resolvedFolder);
    void checkFields();

    QLineEdit* name_;
    QLineEdit* class_;
    QLabel* folder_;
    QLabel* folderNote_;
    QDialogButtonBox* buttons_;
};

}  // namespace zor::ui
