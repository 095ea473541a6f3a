// Widget tests need one QApplication for the whole run; they use the offscreen platform
// (set by CMake), so no display is needed.
#include <gtest/gtest.h>

#include <QApplication>

#include "window_test_support.h"

int main(int argc, char** argv) {
    // Listing the tests at build time runs this too, without the tests' environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zor::ui::setRunTimeErrorReporter(zor::ui::support::failOnRunTimeError);
    return RUN_ALL_TESTS();
}
