/*
 * Asks the learner for a name and class before a test whose result is recorded. Both fields are
 * read back through learnerText with their own length limits. checkFields runs on every edit of
 * either field and once in the constructor, so OK starts disabled and is enabled only while both
 * cleaned values are non-empty.
 */
#include "ui/learner_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "results/attempt_record.h"

namespace zor::ui {
namespace {

// The current text is cleaned on every call and nothing is cached, so the accessors and
// checkFields always agree with what is on screen.
std::string cleaned(const QLineEdit* field, int maxLength) {
    return learnerText(field->text().toStdString(), maxLength);
}

}  // namespace

LearnerDialog::LearnerDialog(const QString& testTitle, QWidget* parent)
    : QDialog(parent),
      name_(new QLineEdit(this)),
      class_(new QLineEdit(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
    setWindowTitle(testTitle);
    auto* intro = new QLabel(QStringLiteral("Резултатът от този тест се записва за учителя.\n"
                                            "Напишете името и класа си."),
                             this);
    intro->setWordWrap(true);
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
    // The buddies let the "&" mnemonics in the labels move the focus to their fields.
    nameLabel->setBuddy(name_);
    classLabel->setBuddy(class_);
    buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Започни теста"));
    buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));

    auto* form = new QFormLayout;
    form->addRow(nameLabel, name_);
    form->addRow(classLabel, class_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons_);
    setMinimumWidth(420);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(name_, &QLineEdit::textChanged, this, &LearnerDialog::checkFields);
    connect(class_, &QLineEdit::textChanged, this, &LearnerDialog::checkFields);
    // This first call runs with both fields empty, so OK is disabled before the dialog is shown.
    checkFields();
    name_->setFocus();
}

std::string LearnerDialog::learnerName() const {
    return cleaned(name_, kMaxLearnerNameLength);
}

std::string LearnerDialog::learnerClass() const {
    return cleaned(class_, kMaxClassLength);
}

void LearnerDialog::checkFields() {
    // Both values are cleaned again on each keystroke, so text that is only spaces or cleaned away
    // entirely keeps OK disabled.
    buttons_->button(QDialogButtonBox::Ok)
        ->setEnabled(!learnerName().empty() && !learnerClass().empty());
}

}  // namespace zor::ui
