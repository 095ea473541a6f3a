#pragma once

#include "appearance/font_system.h"

namespace zor::ui {

// The display's fonts as Qt's font database knows them.
class QtFontSystem : public FontSystem {
  public:
    std::vector<std::string> families() const override;
    float renderedSize(const std::string& family, float pointSize) const override;
};

}  // namespace zor::ui
