#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "test_window/zor.h"
#include "ui/test_window_view.h"

namespace {

// Without a display Qt would end with a toolkit trace; say plainly what to do instead.
bool hasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        std::fputs(
            "zor-test: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "Start it from a desktop session, or on a machine without one under a virtual\n"
            "display:  xvfb-run -a zor-test\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zor-test"));

    zor::ZOR core;
    zor::ui::TestWindowView window(core);
    if (!window.load()) return 2;
    window.show();
    return app.exec();
}
