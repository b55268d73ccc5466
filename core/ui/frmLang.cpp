/*
 * Runs the language dialog: the list shows Français first, then the other names from ListeLangues,
 * a clicked language is applied to this dialog alone as a preview, and OK stores it and has it
 * applied to the program. m_ancienFichierLangue holds the file that done restores; accept and
 * reject both end in done, so a preview never outlives the dialog.
 */
#include "frmLang.h"
#include "DialogFrame.h"
#include "Options.h"
#include "modLang.h"
#include "WindowTranslator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The built-in texts' row, and the language name it is stored as.
const QString kFrancais = QStringLiteral("Français");
const QString kDefaut = QStringLiteral("default");

} // namespace

frmLang::frmLang(QWidget *parent) : QDialog(parent, DialogFrameFlags)
{
    setObjectName(QStringLiteral("frmLang"));
    setWindowTitle(QStringLiteral("Change Langue"));

    Label1 = new QLabel(QStringLiteral("Selectionnez une langue"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lstLang = new QListWidget(this);
    lstLang->setObjectName(QStringLiteral("lstLang"));
    lstLang->setSelectionMode(QAbstractItemView::SingleSelection);
    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(lstLang);
    layout->addLayout(buttons);
    resize(260, 300);

    // Load
    m_ancienFichierLangue = FichierLangue();
    AppliqueLangue(this);
    lstLang->addItem(kFrancais);
    for (const QString &name : ListeLangues())
        if (name != kDefaut && name != kFrancais) lstLang->addItem(name);
    lstLang->clearSelection();

    connect(lstLang, &QListWidget::itemSelectionChanged, this, &frmLang::lstLang_Click);
    connect(btOK, &QPushButton::clicked, this, &frmLang::btOK_Click);
    connect(btAnnuler, &QPushButton::clicked, this, &frmLang::btAnnuler_Click);
}

QString frmLang::selectedName() const
{
    const QList<QListWidgetItem *> items = lstLang->selectedItems();
    if (items.isEmpty()) return QString();
    // The Français row maps back to the stored name default; with nothing selected the result is
    // empty.
    return items.first()->text() == kFrancais ? kDefaut : items.first()->text();
}

// Called with a row selected; default clears the language file rather than loading one.
void frmLang::choisirLangue()
{
    // default.ini only records the French defaults: it may be missing, and it translates nothing.
    if (selectedName() == kDefaut) setFichierLangue(QString());
    else ChangeLangue(selectedName());
}

void frmLang::lstLang_Click()
{
    if (lstLang->selectedItems().isEmpty()) return;
    // Preview: only this dialog changes until OK.
    choisirLangue();
    AppliqueLangue(this);
}

void frmLang::btOK_Click()
{
    // With no row selected the option is written empty and the current language file is kept.
    EcrireOption(QStringLiteral("KVLLangue"), selectedName());
    if (!lstLang->selectedItems().isEmpty()) choisirLangue();
    // Recorded before done runs, so done keeps the file chosen by OK instead of the one from
    // before the dialog.
    m_ancienFichierLangue = FichierLangue();
    ChargerTraductionsQt();
    LangChange();
    accept();
}

void frmLang::btAnnuler_Click()
{
    reject();
}

void frmLang::done(int result)
{
    // Unload: undoes a preview, keeps the language chosen by OK.
    setFichierLangue(m_ancienFichierLangue);
    QDialog::done(result);
}

void frmLangShow(QWidget *parent)
{
    // A stack object, destroyed as soon as exec returns.
    frmLang dialog(parent);
    dialog.exec();
}

#include "moc_frmLang.cpp"
