#pragma once

// Where a window opens and how large: as large as it asks for where the screen has room,
// never past the screen's available area (the desktop without its panels), frame included.

#include <optional>

namespace zor::editing {

struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const WindowRect&) const = default;
};

// What the window manager's frame adds around the window's own area.
struct FrameMargins {
    int left = 0;
    int top = 0;  // the title bar
    int right = 0;
    int bottom = 0;
};

// The window's own area (without its frame) for a window that wants `width` × `height`
// pixels on a screen whose available area is `available`. It is made smaller where the
// screen is, frame included, and centred; when `opener` (the window's own area of the
// window that opened it, on the same screen) is given, it opens a title bar's height right
// and down from it, kept inside the available area.
WindowRect fitWindow(int width, int height, const WindowRect& available, const FrameMargins& frame,
                     const std::optional<WindowRect>& opener = {});

}  // namespace zor::editing
