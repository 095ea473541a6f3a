// Qt's own texts speak Bulgarian like the rest of the program: the error dialog's buttons,
// its "Show Details…", the text boxes' context menus and Qt's file errors.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTranslator>
#include <memory>

#include "ui/common/program_identity.h"
#include "ui/common/toolkit_translation.h"

namespace {

bool bulgarian(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0410 && c.unicode() <= 0x044F) return true;
    }
    return false;
}

class ToolkitTranslation : public ::testing::Test {
  protected:
    void SetUp() override {
        translator_ = zor::ui::installToolkitTranslation(*QCoreApplication::instance());
        ASSERT_NE(translator_, nullptr)
            << "qtbase_bg.qm is not in "
            << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
            << " (Debian: qt6-translations-l10n)";
    }
    void TearDown() override {
        if (translator_ == nullptr) return;
        QCoreApplication::removeTranslator(translator_);
        delete translator_;
    }

    // Every action of a text box's own context menu, separators aside.
    static void expectBulgarianMenu(QMenu* menu) {
        ASSERT_NE(menu, nullptr);
        const std::unique_ptr<QMenu> owned(menu);
        int named = 0;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator()) continue;
            ++named;
            EXPECT_TRUE(bulgarian(action->text())) << action->text().toStdString();
        }
        EXPECT_GE(named, 5);  // undo, redo, cut, copy, paste, delete, select all
    }

  private:
    QTranslator* translator_ = nullptr;
};

TEST_F(ToolkitTranslation, TheErrorDialogWithDetailsSpeaksBulgarian) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("zor-test"),
                    QStringLiteral("Тестът от файла „x.zor“ не може да започне:"));
    box.setInformativeText(QStringLiteral("x.zor:3: грешка"));
    box.setDetailedText(QStringLiteral("x.zor:3: грешка"));
    box.show();
    const QList<QAbstractButton*> buttons = box.findChildren<QAbstractButton*>();
    ASSERT_GE(buttons.size(), 2);  // OK and "Show Details…"
    for (const QAbstractButton* button : buttons) {
        if (button->text().isEmpty()) continue;  // the title bar's close button of some styles
        EXPECT_TRUE(bulgarian(button->text())) << button->text().toStdString();
    }
}

TEST_F(ToolkitTranslation, TextBoxContextMenusSpeakBulgarian) {
    QLineEdit line(QStringLiteral("текст"));
    expectBulgarianMenu(line.createStandardContextMenu());
    QPlainTextEdit box(QStringLiteral("текст"));
    expectBulgarianMenu(box.createStandardContextMenu());
}

TEST_F(ToolkitTranslation, QtsFileErrorsSpeakBulgarian) {
    QFile folder(QDir::tempPath());  // a folder opened as a file
    ASSERT_FALSE(folder.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bulgarian(folder.errorString())) << folder.errorString().toStdString();
}

}  // namespace

// A console or container session has no runtime folder, and Windows (Wine always) may refuse
// the toolkit's way of following a monitor's scale; its notes about them mean nothing to a
// teacher, while its other warnings still reach the terminal.
TEST(ToolkitNotes, SessionSetUpNotesAreDroppedOtherWarningsKept) {
    zor::ui::quietenToolkitNotes();
    testing::internal::CaptureStderr();
    qWarning("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-x'");
    qWarning("QStandardPaths: runtime directory '/tmp/runtime-x' is not owned by UID 1");
    qWarning(
        "SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) failed: "
        "COM error 0x57  (Invalid parameter.)");
    qWarning("QFile::open: a warning the user may act on");
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("XDG_RUNTIME_DIR"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("is not owned"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("DpiAwareness"), std::string::npos) << printed;
    EXPECT_NE(printed.find("a warning the user may act on"), std::string::npos) << printed;
}
