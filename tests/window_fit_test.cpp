// Where the editor's window opens and how large, on screens large and small.

#include <gtest/gtest.h>

#include <ostream>

#include "editing/window_fit.h"

namespace zor::editing {

void PrintTo(const WindowRect& r, std::ostream* out) {
    *out << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
}

namespace {

struct FitCase {
    const char* name;
    int width;
    int height;
    WindowRect available;
    FrameMargins frame;
    std::optional<WindowRect> opener;
    WindowRect expected;
};

const FitCase kFitCases[] = {
    // Room enough: as wanted, centred with its frame.
    {"RoomyScreen", 1040, 760, {0, 0, 1920, 1050}, {}, {}, {440, 145, 1040, 760}},
    // A laptop's 1366 × 768 less a 32-pixel panel, a 30-pixel title bar and 1-pixel
    // borders: the height shrinks so that the bottom (the status line) is on the screen.
    {"LaptopWithPanel", 1040, 760, {0, 32, 1366, 736}, {1, 30, 1, 1}, {}, {163, 62, 1040, 705}},
    // A screen narrower and lower than wanted: both shrink, the frame inside the screen.
    {"SmallScreen", 1040, 760, {0, 0, 800, 600}, {4, 24, 4, 4}, {}, {4, 24, 792, 572}},
    // A second screen right of the first, its panel on the left.
    {"SecondScreen",
     1040,
     760,
     {1920 + 48, 0, 1280 - 48, 1024},
     {},
     {},
     {1920 + 48 + 96, 132, 1040, 760}},
    // Opened from a window: a title bar's height right and down from it.
    {"BesideItsOpener",
     800,
     600,
     {0, 0, 1920, 1050},
     {1, 30, 1, 1},
     WindowRect{100, 80, 800, 600},
     {130, 110, 800, 600}},
    // An opener near the bottom right corner: the new window is kept on the screen.
    {"OpenerInTheCorner",
     1040,
     760,
     {0, 32, 1366, 736},
     {1, 30, 1, 1},
     WindowRect{300, 62, 1040, 705},
     {325, 62, 1040, 705}},
    // No frame known and no room to speak of: never a size below one pixel.
    {"NoRoom", 1040, 760, {0, 0, 0, 0}, {}, {}, {0, 0, 1, 1}},
};

class FitWindow : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitWindow, FitsTheAvailableArea) {
    const FitCase& c = GetParam();
    const WindowRect fitted = fitWindow(c.width, c.height, c.available, c.frame, c.opener);
    EXPECT_EQ(fitted, c.expected);
    if (c.available.width > 0) {
        // The frame, too, is inside the available area.
        EXPECT_GE(fitted.x - c.frame.left, c.available.x);
        EXPECT_GE(fitted.y - c.frame.top, c.available.y);
        EXPECT_LE(fitted.x + fitted.width + c.frame.right, c.available.x + c.available.width);
        EXPECT_LE(fitted.y + fitted.height + c.frame.bottom, c.available.y + c.available.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FitWindow, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zor::editing
