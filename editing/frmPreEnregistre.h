#pragma once
// The editor of a category's pre-recorded texts: one tab per column holding a copy of the
// column's header tag; adds, removes and pastes change only those copies, which reach the
// columns when EditerPreenregistres sees OK. Copy and paste carry the texts between categories
// through the clipboard (TextesPreenregistres); the copy asks which columns in the column chooser,
// the paste maps the copied columns onto this category's in the column-mapping dialog.
#include "TwoStepDialog.h"

#include <QStringList>
#include <functional>
#include <optional>

class KvlClass;
class QGroupBox;
class QListWidget;
class QTabBar;
class QToolBar;
class QAction;

class frmPreEnregistre : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmPreEnregistre(QWidget *parent = nullptr);

    // True once the dialog was closed with OK.
    bool OK = false;

    QTabBar *TabStrip1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QListWidget *List1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QAction *btAdd = nullptr;      // toolbar button keyed "add"
    QAction *btRemove = nullptr;   // toolbar button keyed "remove"
    QPushButton *btCopy = nullptr;
    QPushButton *btPaste = nullptr;
    QPushButton *btOK = nullptr;
    QPushButton *btAnnuler = nullptr;

    // One tab per column: caption the column's name, tag its texts.
    void ajouterOnglet(const QString &caption, const QString &tag);
    QStringList tags() const;
    // The tabs' captions, as given (the tab strip shows a "&" doubled).
    QStringList captions() const { return m_noms; }
    // Refills List1 from the selected tab.
    void RedrawList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void ExecuteAction(const QString &key);
    void ajouter();
    void retirer();
    void btCopy_Click();
    void btPaste_Click();
    QString tagCourant() const;
    void setTagCourant(const QString &tag);

    QStringList m_noms;
};

// Opens the editor on a category's columns; OK writes every tab's texts back to its column and
// marks the category modified.
void EditerPreenregistres(KvlClass *category);
