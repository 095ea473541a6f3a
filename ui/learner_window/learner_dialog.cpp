#include "ui/learner_window/learner_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "results/attempt_record.h"
#include "ui/common/accessible_interfaces.h"

namespace zor::ui {
namespace {

std::string cleaned(const QLineEdit* field, int maxLength) {
    return learnerText(field->text().toStdString(), maxLength);
}

}  // namespace

LearnerDialog::LearnerDialog(const QString& testTitle, const QString& writtenFolder,
                             const QString& resolvedFolder, QWidget* parent)
    : QDialog(parent),
      name_(new QLineEdit(this)),
      class_(new QLineEdit(this)),
      folder_(new QLabel(resolvedFolder, this)),
      folderNote_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    installAccessibleInterfaces();  // its fields read whole, as every window's
    setWindowTitle(testTitle);
    auto* intro = new QLabel(QStringLiteral("Резултатът от този тест се записва за учителя.\n"
                                            "Напишете името и класа си."),
                             this);
    intro->setWordWrap(true);
    QFormLayout* form = buildFields();
    QVBoxLayout* where = buildFolder(writtenFolder, resolvedFolder);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(where);
    layout->addWidget(buttons_);
    setMinimumWidth(460);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, &LearnerDialog::checkFields);
    connect(class_, &QLineEdit::textChanged, this, &LearnerDialog::checkFields);
    checkFields();
    name_->setFocus();
}

// The learner's name and class, with their labels, and the buttons' words.
QFormLayout* LearnerDialog::buildFields() {
    // The limits are in characters; a field holds UTF-16 units, so it allows a little more
    // and the record's cleaning cuts at characters.
    name_->setMaxLength(2 * kMaxLearnerNameLength);
    class_->setMaxLength(2 * kMaxClassLength);
    name_->setAccessibleName(QStringLiteral("Име и фамилия"));
    class_->setAccessibleName(QStringLiteral("Клас"));
    name_->setAccessibleDescription(QStringLiteral("Задължително"));
    class_->setAccessibleDescription(QStringLiteral("Задължително, например 7а"));
    class_->setPlaceholderText(QStringLiteral("например 7а"));
    auto* nameLabel = new QLabel(QStringLiteral("&Име и фамилия:"), this);
    auto* classLabel = new QLabel(QStringLiteral("&Клас:"), this);
    nameLabel->setBuddy(name_);
    classLabel->setBuddy(class_);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Започни теста"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));
    auto* form = new QFormLayout;
    form->addRow(nameLabel, name_);
    form->addRow(classLabel, class_);
    return form;
}

// Where the results go: the folder's whole path, and how the test file names it when that
// differs.
QVBoxLayout* LearnerDialog::buildFolder(const QString& writtenFolder,
                                        const QString& resolvedFolder) {
    // The whole path, wrapped at its separators rather than cut, and selectable to copy.
    folder_->setWordWrap(true);
    folder_->setTextFormat(Qt::PlainText);
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    folder_->setAccessibleName(QStringLiteral("Папка за резултатите"));
    folder_->setIndent(16);
    folderNote_->setIndent(16);
    auto* folderLabel = new QLabel(QStringLiteral("Резултатите се записват в папката:"), this);
    folderLabel->setBuddy(folder_);
    // A path in a test may be relative, go up with "..", or pass a symbolic link.
    if (QDir::toNativeSeparators(writtenFolder) != resolvedFolder) {
        folderNote_->setText(
            QStringLiteral("Във файла на теста папката е „%1“.").arg(writtenFolder));
        folderNote_->setWordWrap(true);
        folderNote_->setTextFormat(Qt::PlainText);
        folder_->setAccessibleDescription(folderNote_->text());
    } else {
        folderNote_->hide();
    }
    // Below the fields, across the whole width: a path is long.
    auto* where = new QVBoxLayout;
    where->setSpacing(2);
    where->addWidget(folderLabel);
    where->addWidget(folder_);
    where->addWidget(folderNote_);
    return where;
}

std::string LearnerDialog::learnerName() const {
    return cleaned(name_, kMaxLearnerNameLength);
}

std::string LearnerDialog::learnerClass() const {
    return cleaned(class_, kMaxClassLength);
}

void LearnerDialog::checkFields() {
    buttons_->button(QDialogButtonBox::Ok)
        ->setEnabled(!learnerName().empty() && !learnerClass().empty());
}

}  // namespace zor::ui
