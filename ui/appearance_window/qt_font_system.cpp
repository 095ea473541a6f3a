#include "ui/appearance_window/qt_font_system.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "ui/common/units.h"

namespace zor::ui {

std::vector<std::string> QtFontSystem::families() const {
    std::vector<std::string> names;
    for (const QString& family : QFontDatabase::families())
        names.push_back(family.toStdString());
    return names;
}

float QtFontSystem::renderedSize(const std::string& family, float pointSize) const {
    QFont font = programFont(pointSize);
    font.setFamily(qs(family));
    // QFontInfo tells the size of the face that the font really matched.
    return static_cast<float>(QFontInfo(font).pointSizeF());
}

}  // namespace zor::ui
