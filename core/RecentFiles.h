#pragma once
// The five most recent category files, kept in the options FRecent1 (most recent) to FRecent5,
// and the recent-file menu items that show them in the main window and every category window.
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// The five slots, slot 1 first; an empty text is an empty slot.
QStringList FichiersRecents();

// Moves the path to the head; the entries before its old place move down by one, and a path
// that was not among the first four pushes the fifth out.
void AjouterFichierRecent(const QString &path);
// Removes the last slot holding the path; the later slots move up and slot 5 becomes empty.
void SupprimerFichierRecent(const QString &path);

// Shows the recent files in a window's menu items "mRecent" 0 to 4 (caption = path, the path
// also kept as the action's data and "Tag" property) and its separator "mBarRecent", found by
// name, so the main window and every category window share it. The item's index is read from
// its "index" property, else from the order of the items.
void MajMenuRecent(QObject *window);

// Called after every change of the list (the main window refreshes its own menu and the active
// category window's); nothing by default.
void setFichiersRecentsChangedHandler(std::function<void()> handler);
