#pragma once

// What the widget tests of the windows share: the test window loaded, shown and active with
// its controls found by object name, and fonts that do not depend on the display.

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <ostream>

#include "appearance/font_system.h"
#include "test_window/zor.h"
#include "ui/common/run_time_errors.h"
#include "ui/learner_window/zor_window_view.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace zor::ui::support {

// Under the tests a run-time error fails the running test at once; the program's modal
// dialog would wait for an answer that never comes.
inline void failOnRunTimeError(const RunTimeError& error) {
    ADD_FAILURE() << runTimeErrorMessage(error).toStdString();
}

// A window shown and made active, as its user meets it; false when it never got on screen.
inline bool showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowExposed(&window);
}

class ShownTestWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(view.load());
        ASSERT_TRUE(showActive(view));
    }

    template <typename T = QWidget>
    T* control(const char* name) {
        T* widget = view.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    ZOR zor;
    ZorWindowView view{zor};
};

// Only "Times New Roman", rendered at the size asked for.
class FixedFonts : public FontSystem {
  public:
    std::vector<std::string> families() const override { return {"Times New Roman"}; }
    float renderedSize(const std::string&, float pointSize) const override { return pointSize; }
};

}  // namespace zor::ui::support
