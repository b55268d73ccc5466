#pragma once
// The language a process starts in, and the messages that count.
#include <QLocale>
#include <QString>
#include <QStringList>

// The name of the language to start in (for ChangeLangue): the one the user chose (option
// KVLLangue) once there is one; until then the language file of the desktop's language
// (LangueDuBureau) when the program has one, else "default", the built-in French texts.
QString LangueDeDepart();
// The name of a language file in `langue` (the first in ListeLangues' order, the per-user
// files first), "" when there is none; French needs none.
QString LangueDisponible(QLocale::Language langue);

// A message that counts `n` (FormeSinguliere): message `pluriel`, or `singulier` when the number
// takes the singular, its placeholders filled by the values (the number among them).
QString MsgNombre(int pluriel, int singulier, qint64 n, const QStringList &valeurs);
