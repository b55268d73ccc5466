#pragma once
// The recent-file menu items of the main window and every category window.

class QObject;

// Shows the recent files in a window's menu items "mRecent" 0 to 4 (caption = the path, cut in
// the middle to 60 characters when longer; the whole path in the status tip, the action's data
// and its "Tag" property) and its separator "mBarRecent", found by
// name, so the main window and every category window share it. The item's index is read from
// its "index" property, else from the order of the items.
void MajMenuRecent(QObject *window);

