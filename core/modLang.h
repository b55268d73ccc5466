#pragma once
// Languages and messages: the current language file, window translation and message look-up.
#include <QString>
#include <QStringList>

class QWidget;

// Full path of the current language file; empty for the built-in French texts.
QString FichierLangue();
void setFichierLangue(const QString &path);

bool ChangeLangue(const QString &name);
void AppliqueLangue(QWidget *form);
QString GetMsg(const QString &key, const QString &defaultText);
// GetMsg with the French default of the message table ("msg" + number). A key used with two
// defaults takes variant 1 for its second one.
QString Msg(int number, int variant = 0);
void EcritTexteDefaut(const QString &key, const QString &text);
QStringList ListeLangues();
QString CodeTexteIni(const QString &text);
QString DecodeTexteIni(const QString &text);

// modProfile
QString INIProfileRead(const QString &key, const QString &defaultText, const QString &section, const QString &file);
void INIProfileWrite(const QString &key, const QString &value, const QString &section, const QString &file);
