#pragma once

// The current item of a list or a table, told to a screen reader as the focused one
// wherever Qt tells only the view: when the view takes the focus back (Tab, the end of a
// cell's edit, a command that focuses it) and when a key that moves the current item finds
// it already there (Down or Home in a list of one entry, End on the last row). Without it,
// a screen reader reads such a view as "list with 1 item" and never its entry.

class QAbstractItemView;

namespace zor::ui {

// Tells the view's current item as focused, when the view has the focus; `again`: after
// the view itself, so that a screen reader already at the item reads it once more.
void tellCurrentItem(QAbstractItemView* view, bool again = false);

// Keeps `view`'s current item told as above, for as long as the view lives.
void tellCurrentItemOnFocus(QAbstractItemView* view);

}  // namespace zor::ui
