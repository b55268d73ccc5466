#pragma once
// The recent-file menu items of the main window and every category window.

class QObject;

// Shows the recent files in a window's menu items "mRecent" 0 to 4 (the whole path as caption,
// status tip, action data and "Tag" property) and its separator "mBarRecent", found by name, so
// the main window and every category window share it. The item's index is read from
// its "index" property, else from the order of the items.
void MajMenuRecent(QObject *window);

