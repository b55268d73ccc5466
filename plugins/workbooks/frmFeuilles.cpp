/*
 * A modal dialog that asks which sheet of a workbook to open. Each sheet is listed with its name
 * and row count, and sheets with no rows are shown greyed out. Demander returns the chosen sheet
 * numbered from 1, or nothing when the dialog is cancelled. The default is also numbered from 1,
 * so list row and sheet number differ by one in both directions.
 */
#include "frmFeuilles.h"
#include "TexteTableaux.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Zero rows read as "vide", one as "1 ligne", more as the count; e.g. 1200 gives "1200 lignes".
QString texteLignes(qint64 lignes)
{
    if (lignes == 0) return TexteClasseur("feuillesVide", QStringLiteral("vide"));
    if (lignes == 1) return TexteClasseur("feuillesLigne", QStringLiteral("1 ligne"));
    return TexteClasseur("feuillesLignes", QStringLiteral("%1 lignes")).arg(lignes);
}

} // namespace

frmFeuilles::frmFeuilles(const QString &fichier, const std::vector<FeuilleClasseur> &feuilles, int defaut, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFeuilles"));
    setWindowTitle(TexteClasseur("feuillesTitre", QStringLiteral("Choisir une feuille")));
    // Drops the help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Label1 = new QLabel(TexteClasseur("feuillesQuestion", QStringLiteral("Le classeur « %1 » a plusieurs feuilles. "
                                                                         "Laquelle voulez-vous ouvrir ?"))
                            .arg(QFileInfo(fichier).fileName()),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Plain text, so a file name holding markup is shown as typed.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    ListFeuilles = new QListWidget(this);
    ListFeuilles->setObjectName(QStringLiteral("ListFeuilles"));
    for (const FeuilleClasseur &f : feuilles) {
        auto *item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(f.nom, texteLignes(f.lignes)), ListFeuilles);
        // A sheet that gives no table cannot be opened: it is shown, not offered.
        if (f.lignes == 0) item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    }
    // defaut counts from 1; a defaut of 0 gives row -1, which leaves no current row.
    ListFeuilles->setCurrentRow(defaut - 1);
    btOK = new QPushButton(TexteClasseur("feuillesOK", QStringLiteral("OK")), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btAnnuler = new QPushButton(TexteClasseur("feuillesAnnuler", QStringLiteral("Annuler")), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a sheet in the list accepts the dialog, as OK does.
    connect(ListFeuilles, &QListWidget::itemActivated, this, &QDialog::accept);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(btOK);
    boutons->addWidget(btAnnuler);
    auto *page = new QVBoxLayout(this);
    page->addWidget(Label1);
    page->addWidget(ListFeuilles);
    page->addLayout(boutons);
    // A small list: a row per sheet, up to a dozen before it scrolls.
    const int rangs = int(qMin<size_t>(feuilles.size(), 12));
    // Room for up to twelve rows, plus both frame edges and a small margin; e.g. 20-pixel rows and
    // 3 sheets give 60 plus the frames plus 4.
    ListFeuilles->setMinimumHeight(ListFeuilles->sizeHintForRow(0) * rangs + 2 * ListFeuilles->frameWidth() + 4);
    // At least 360 pixels wide.
    resize(qMax(360, sizeHint().width()), sizeHint().height());
}

int frmFeuilles::feuille() const
{
    // Back to a sheet number from 1; with no current row this gives 0.
    return ListFeuilles->currentRow() + 1;
}

std::optional<int> frmFeuilles::Demander(const QString &fichier, const std::vector<FeuilleClasseur> &feuilles, int defaut)
{
    frmFeuilles dlg(fichier, feuilles, defaut, QApplication::activeWindow());
    // A cancel, or OK with no row chosen (0), answers nothing.
    if (dlg.exec() != QDialog::Accepted || dlg.feuille() < 1) return std::nullopt;
    return dlg.feuille();
}

#include "moc_frmFeuilles.cpp"
