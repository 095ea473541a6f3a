#pragma once

// "Внеси…" in the editor: a file of another program read by the importers (import/), after
// the teacher has chosen what the file leaves open (a sheet's heading and columns, a Moodle
// XML question, a vocabulary's two languages).

#include <QString>
#include <optional>

#include "import/importers.h"
#include "ui/editor/editor_dialogs.h"

class QWidget;

namespace zor::ui {

// The draft imported from `file`, its pictures taken by their full paths and a note for
// each left out. Nothing when the teacher cancelled or the file could not be imported
// (the teacher has been told why).
std::optional<importing::ImportResult> importForEditor(const QString& file,
                                                       const EditorDialogs& dialogs,
                                                       QWidget* parent);

}  // namespace zor::ui
