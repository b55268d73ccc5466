#pragma once
// The choice of a sheet when a workbook has several that hold a table: each sheet's name and its
// rows, the default one chosen (the first holding a table), a sheet without one greyed. The
// plug-in's own window, its texts in the [GridBook] section of the language file.
#include "FeuillesClasseur.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

class frmFeuilles : public QDialog
{
    Q_OBJECT
public:
    // `defaut`: the sheet chosen at first, numbered from 1.
    frmFeuilles(const QString &fichier, const std::vector<FeuilleClasseur> &feuilles, int defaut,
                QWidget *parent = nullptr);

    QLabel *Label1;
    QListWidget *ListFeuilles;
    QPushButton *btOK;
    QPushButton *btAnnuler;

    // The sheet chosen, numbered from 1.
    int feuille() const;

    // Shows the choice modally; the sheet chosen, nothing when the user cancelled.
    static std::optional<int> Demander(const QString &fichier, const std::vector<FeuilleClasseur> &feuilles, int defaut);
};
