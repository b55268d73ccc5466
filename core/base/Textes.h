#pragma once
// The one text service of the program and of its plug-ins: every text a user reads that is not
// a control's own caption comes from `Texte(section, key, French)`, looked up in the chosen
// language file, parsed once and parsed again only when it changed on disk. A text the file does
// not give (or no file: the built-in French texts) is the French one given at the call.
//
// The program chooses the language (modLang); each plug-in library compiles this file in and is
// told the same file by the host (SetLanguageFile). Texts may be asked from any thread.
//
// Translated files follow one rule: the translation of `<folder>/<name>` in a language is
// `<folder>/<language code>/<name>` (AideKvl/en/index.html, en/astuces.txt), `FichierTraduit`.
#include <QLocale>
#include <QString>
#include <memory>

class IniFile;

// The language file chosen ("" for the built-in French texts).
void ChoisirLangue(const QString &fichier);
QString LangueChoisie();

// The text of `cle` in `section` of the chosen language file, else `francais`. While the file
// is `default.ini` (which only records the French defaults), the French text given.
QString Texte(const QString &section, const QString &cle, const QString &francais);
QString Texte(const char *section, const char *cle, const QString &francais);
// The file's own text, "" when it has none.
QString TexteDuFichier(const QString &section, const QString &cle);

// The language files' escapes: "\\" a backslash, "\r" a carriage return, "\f" a line feed.
QString CodeTexteIni(const QString &text);
// Undoes CodeTexteIni in one pass from left to right; any other backslash stays as it is.
QString DecodeTexteIni(const QString &text);

// Whether `path` is default.ini, the file of the French defaults.
bool EstFichierDefaut(const QString &path);

// The language of Qt's own texts (standard buttons, file dialogs, window menus) that goes with a
// language file: French for the built-in texts (no file) and for default.ini; otherwise the
// language the file's name names, in English, in that language or as a code ("English",
// "Deutsch", "pt_BR"); QLocale::C when the name names none.
QLocale LocaleDeLangue(const QString &languageFile);

// The translation of the French file `francais` in the chosen language when there is one
// (`<folder>/<code>/<name>`), else `francais`.
QString FichierTraduit(const QString &francais);

// An INI file as last read (empty when missing), parsed again only when it changed on disk
// (another inode after an atomic replace, another size or time); nullptr with *error set when it
// exists but cannot be read.
std::shared_ptr<const IniFile> IniLue(const QString &path, QString *error = nullptr);
// After a write of `path`: the next IniLue reads it again.
void OublierIni(const QString &path);
