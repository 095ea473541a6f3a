#pragma once

// What every window of the program shares in the desktop's eyes: its icon, and a terminal
// kept free of the toolkit's notes that a user cannot act on.

#include <QIcon>

namespace zor::ui {

// The program's icon, in the sizes of a title bar and a task bar.
QIcon programIcon();

// Drops the toolkit's messages that only say how the session was set up (no runtime
// folder outside a desktop session, ...); every other message passes on as before.
// Called before the application is made, which is when the first of them come.
void quietenToolkitNotes();

}  // namespace zor::ui
