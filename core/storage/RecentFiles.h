#pragma once
// The five most recent category files, kept in the options FRecent1 (most recent) to FRecent5.
// RecentFilesMenu.h shows them in the windows' menus.
#include <QString>
#include <QStringList>
#include <functional>

// The five slots, slot 1 first; an empty text is an empty slot.
QStringList FichiersRecents();

// Moves the path to the head; the entries before its old place move down by one, and a path
// that was not among the first four pushes the fifth out.
void AjouterFichierRecent(const QString &path);
// Removes the last slot holding the path; the later slots move up and slot 5 becomes empty.
void SupprimerFichierRecent(const QString &path);

// Called after every change of the list (the main window refreshes its own menu and the active
// category window's); nothing by default.
void setFichiersRecentsChangedHandler(std::function<void()> handler);
