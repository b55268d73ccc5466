#pragma once
// The program's two image lists, shared by the toolbars, the category windows and the dialogs of
// every part of the program. Pictures come from the desktop's freedesktop icon theme (Breeze when
// the desktop names none); a name the theme lacks falls back on the style's standard picture, so
// no button is ever blank.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QStyle>

namespace IconRegistry {

// Keys of ImageList1 (small pictures) and ImageList2 (large toolbar pictures), in list order.
const QStringList &ImageList1Keys();
const QStringList &ImageList2Keys();

// Picture of a key; a key that is not in the list gives a null icon.
QIcon ImageList1(const QString &key);
QIcon ImageList2(const QString &key);
// 1-based position of a key in its list, 0 when absent.
int ImageList1Index(const QString &key);
int ImageList2Index(const QString &key);

// The category list's small pictures: "noico", "ico", "icoerror"; and the header's "up"/"down".
QIcon SmallIcon(const QString &key);

// The dialogs' own pictures outside the two lists: "ajouter", "enlever", "premier",
// "precedent", "suivant", "dernier", "inverser"; any key of either list works too.
QIcon Image(const QString &key);

// The first of the theme's pictures named so, else the style's standard picture.
QIcon ThemeIcon(const QStringList &names, QStyle::StandardPixmap fallback);

// Pixel sizes of the two lists.
constexpr int SmallSize = 16;
constexpr int LargeSize = 32;

// Selects the Breeze theme when the platform names no usable theme; called by every look-up.
void ensureTheme();

} // namespace IconRegistry
