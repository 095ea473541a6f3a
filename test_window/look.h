#pragma once

#include <cstdint>
#include <string>

namespace zor {

// A colour value laid out 0x00BBGGRR (red is the low byte). Values with the top bit set
// stand for a colour of the desktop's own scheme, as controls without a colour of their
// own use.
using Colour = std::uint32_t;

namespace system_colour {
constexpr Colour kWindowBackground = 0x80000005;
constexpr Colour kWindowText = 0x80000008;
constexpr Colour kButtonFace = 0x8000000F;
constexpr Colour kButtonText = 0x80000012;
}  // namespace system_colour

constexpr bool isSystemColour(Colour c) {
    return (c & 0x80000000u) != 0;
}

struct Font {
    std::string name = "Times New Roman";
    float size = 12;  // points
    bool operator==(const Font&) const = default;
};

// The colours and font of a control that the appearance window can restyle.
struct Look {
    Colour back = system_colour::kWindowBackground;
    Colour fore = system_colour::kWindowText;
    Font font;
    bool operator==(const Look&) const = default;
};

}  // namespace zor
