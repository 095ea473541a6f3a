#pragma once

#include <string>
#include <vector>

namespace zor {

// What only the toolkit knows about fonts. The appearance window asks it for the fonts
// that the display offers and for the size a font really renders at; tests give a fake.
class FontSystem {
  public:
    virtual ~FontSystem() = default;
    // Family names of the fonts available on the display, in the toolkit's order.
    virtual std::vector<std::string> families() const = 0;
    // The point size that a font of this family receives when asked for pointSize.
    virtual float renderedSize(const std::string& family, float pointSize) const = 0;
};

}  // namespace zor
