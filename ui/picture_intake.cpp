// Interim: replaced by the real intake.
#include "ui/picture_intake.h"

#include <QFileInfo>

namespace zor::ui {

std::optional<std::string> bringPictureIn(QWidget*, const QString& source, const QString&) {
    return source.toStdString();
}

GatheredPictures gatherPictures(const TestDraft& draft, const QString&, const QString&) {
    return {draft, {}};
}

}  // namespace zor::ui
