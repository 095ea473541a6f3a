#include "editing/window_fit.h"

#include <algorithm>

namespace zor::editing {

namespace {

// `at` moved as little as needed to bring [at, at + size) inside [from, from + room); the
// start wins where it cannot be.
int keptInside(int at, int size, int from, int room) {
    return std::max(from, std::min(at, from + room - size));
}

}  // namespace

WindowRect fitWindow(int width, int height, const WindowRect& available, const FrameMargins& frame,
                     const std::optional<WindowRect>& opener) {
    // The room for the window's own area once the frame is counted.
    const int roomWidth = std::max(1, available.width - frame.left - frame.right);
    const int roomHeight = std::max(1, available.height - frame.top - frame.bottom);
    WindowRect fitted;
    fitted.width = std::clamp(width, 1, roomWidth);
    fitted.height = std::clamp(height, 1, roomHeight);
    const int left = available.x + frame.left;
    const int top = available.y + frame.top;
    int x = left + (roomWidth - fitted.width) / 2;
    int y = top + (roomHeight - fitted.height) / 2;
    if (opener) {
        const int step = std::max(frame.top, 24);
        x = opener->x + step;
        y = opener->y + step;
    }
    fitted.x = keptInside(x, fitted.width, left, roomWidth);
    fitted.y = keptInside(y, fitted.height, top, roomHeight);
    return fitted;
}

}  // namespace zor::editing
