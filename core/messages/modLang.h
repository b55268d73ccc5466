#pragma once
// Languages and messages: the current language file and message look-up (WindowTranslator.h
// applies a language file to a window).
//
// A language file is an INI file `lang/<name>.ini`, looked for in the per-user data folder first,
// then in the program folder. Its sections:
//   - one per window, named after the window's objectName(): "Caption" for the window title and
//     one key per control (below);
//   - "other": the messages, "msg" + number;
//   - "Traducteur": Nom and Email of the translator.
// Every value is stored escaped by CodeTexteIni.
//
// Keys of a window's controls (AppliqueLangue): objectName() + kind + index suffix, where kind is
//   "_C"  caption: text of QLabel, QAbstractButton (push, check, radio and tool buttons), title of
//         QGroupBox and QMenu, text of a menu QAction;
//   "_T"  text: QLineEdit, editable QComboBox, QPlainTextEdit, QTextEdit (plain text);
//   "_TT" tool tip of any widget;
// and a QToolBar also gives `<toolbar>_TT<suffix>_<n>` to the tool tip of its action n, counted
// from 1 over toolBar->actions() in order, separators included. In the same way a QTabBar gives
// `<bar>_C<suffix>_<n>` and `<bar>_TT<suffix>_<n>` to the caption and tool tip of its tab n, and a
// QTreeWidget `<list>_C<suffix>_<n>` to the header of its column n.
// Control arrays: every element keeps the array's objectName and carries its index in the
// dynamic property "index" (int), e.g. setProperty("index", 3). The suffix is "_<index>" for an
// index other than 0 and empty otherwise (no property, or index 0): mRecent_C_3, btAnnuler_C.
// A property whose built-in text is empty is never looked up; a missing or empty value (or no
// language file at all) shows the built-in text, which the translator keeps on the control when
// a language first replaces it. Objects with an empty objectName, or one starting with "qt_"
// (Qt's own inner widgets), are not translated themselves, but their children are. The walk
// does not enter other windows (dialogs, MDI sub-windows): they translate themselves.
#include "Textes.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>

// Name of the dynamic property that carries a control-array element's index.
inline constexpr const char *kIndexProperty = "index";

// Full path of the current language file; empty for the built-in French texts.
QString FichierLangue();
void setFichierLangue(const QString &path);

// Makes lang/<name>.ini (per-user folder first, then the program folder) the current language
// file when it exists and returns true. Otherwise returns false; the current file becomes empty
// when name is empty and is kept otherwise.
bool ChangeLangue(const QString &name);
// The text of a message key in section "other" of the current language file; when it has none,
// the default given (recorded into lang/default.ini when that file lacks the key). While
// default.ini itself is the current file, the default given at the call is returned, so a key
// with two defaults shows each call site's own text.
QString GetMsg(const QString &key, const QString &defaultText);
// GetMsg with the French default of the message table ("msg" + number). A key used with two
// defaults takes variant 1 for its second one.
QString Msg(int number, int variant = 0);
// A message's "%1" to "%9" replaced in one pass by the values, in order: a value's own "%2" stays
// as it is, and so does a placeholder without a value.
QString RemplirMessage(const QString &modele, const QStringList &valeurs);
// Msg with its placeholders filled by RemplirMessage.
QString Msg(int number, const QStringList &valeurs);
// Writes a message's default into section "other" of the per-user lang/default.ini (folder
// created when missing).
void EcritTexteDefaut(const QString &key, const QString &text);
// Names of the available languages (file names less ".ini"): the per-user folder's first, then
// the program folder's that are not already listed; each folder's names in alphabetical order.
QStringList ListeLangues();

// Installs Qt's translations for the current language file in place of the ones installed
// before; true when there is one. Without one Qt speaks English.
bool ChargerTraductionsQt();

// The user guide's first page in the current language: AideKvl/<language code>/index.html in the
// program folder when the program has a guide in the language its language file names (English:
// AideKvl/en/), otherwise the French guide AideKvl/index.html.
QString PageGuide();

// Full path of lang/default.ini in the per-user data folder.
QString FichierLangueDefaut();

// The main window's langChange (re-translate every loaded window), installed by the main window;
// the language dialog calls it on OK. Without a handler LangChange does nothing.
void setLangChangeHandler(std::function<void()> handler);
void LangChange();

// modProfile
// One INI value (at most 1023 characters), or the default when the key is missing or empty. An
// empty section stands for "Korvalo2", an empty file for the program folder's Korvalo2.ini. A
// file that exists but cannot be read is reported ("ERREUR INIProfileRead " + description) and
// gives the default; when it is the current language file, the built-in French texts take its
// place (FichierLangue becomes empty) before the report, so it is reported once.
QString INIProfileRead(const QString &key, const QString &defaultText, const QString &section, const QString &file);
// Writes one INI value in place (same defaults); failures are not reported.
void INIProfileWrite(const QString &key, const QString &value, const QString &section, const QString &file);
