/*
 * Builds and runs the import preview of a delimited text file. The constructor lays out the
 * delimiter, encoding and names-row choices and seeds them from DetecterCsv and the caller's
 * options. It connects every change to a refresh of the preview table (actualiser) followed by a
 * fresh count of the whole file (compter). The count runs on a QThread that polls a shared stop
 * flag. Its result comes back to the GUI thread through a queued call and is dropped unless its
 * generation is still current. When the encoding is automatic and the count finds another encoding
 * than the preview used, the preview is read again in the count's encoding.
 */
#include "frmApercuCsv.h"
#include "TexteLignes.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QThread>

namespace {

// The order matches the four items added to cbSeparateur, so a combo index is an index into this
// array; options() clamps it to 0..3 for that reason.
const char16_t Separateurs[] = {u',', u';', u'\t', u'|'};
// The order matches cbEncodage's items; index 0, Detecte, is the automatic item whose text
// compte() later rewrites, and options() clamps to 0..4.
const EncodageCsv Encodages[] = {EncodageCsv::Detecte, EncodageCsv::Utf8, EncodageCsv::Utf16LE, EncodageCsv::Utf16BE,
                                 EncodageCsv::Windows1252};

QString nomEncodage(EncodageCsv e)
{
    switch (e) {
    case EncodageCsv::Utf8: return QStringLiteral("UTF-8");
    case EncodageCsv::Utf16LE: return QStringLiteral("UTF-16 LE");
    case EncodageCsv::Utf16BE: return QStringLiteral("UTF-16 BE");
    case EncodageCsv::Windows1252: return QStringLiteral("Windows-1252");
    // Detecte leaves the switch so that it gets the translated automatic label below.
    case EncodageCsv::Detecte: break;
    }
    return TexteLignes("apercuAuto", QStringLiteral("Automatique"));
}

// The rows of the preview as the category would receive them.
struct Tableau : TableSink
{
    // Neither override ever refuses, so this sink never ends a read early itself.
    QStringList noms;
    QList<QStringList> rangs;
    bool titres(const QStringList &t) override
    {
        noms = t;
        return true;
    }
    bool ligne(const QStringList &v) override
    {
        rangs << v;
        return true;
    }
};

} // namespace

// The dialog's widgets are created with this as parent; the first preview and count run before the
// constructor returns.
frmApercuCsv::frmApercuCsv(const QString &fichier, const OptionsCsv &depart, QWidget *parent)
    : QDialog(parent), m_fichier(fichier), m_depart(depart)
{
    setObjectName(QStringLiteral("frmApercuCsv"));
    setWindowTitle(TexteLignes("apercuTitre", QStringLiteral("Importer un fichier texte")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Label1 = new QLabel(TexteLignes("apercuFichier", QStringLiteral("Fichier : %1")).arg(QFileInfo(fichier).fileName()), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    cbSeparateur = new QComboBox(this);
    cbSeparateur->setObjectName(QStringLiteral("cbSeparateur"));
    cbSeparateur->addItems({TexteLignes("apercuVirgule", QStringLiteral("Virgule ( , )")),
                            TexteLignes("apercuPointVirgule", QStringLiteral("Point-virgule ( ; )")),
                            TexteLignes("apercuTabulation", QStringLiteral("Tabulation")),
                            TexteLignes("apercuBarre", QStringLiteral("Barre verticale ( | )"))});
    cbEncodage = new QComboBox(this);
    cbEncodage->setObjectName(QStringLiteral("cbEncodage"));
    for (EncodageCsv e : Encodages) cbEncodage->addItem(nomEncodage(e));
    chkEntete = new QCheckBox(TexteLignes("apercuEntete", QStringLiteral("La première ligne donne les noms des colonnes")), this);
    chkEntete->setObjectName(QStringLiteral("chkEntete"));
    ListView1 = new QTableWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::NoSelection);
    ListView1->verticalHeader()->setVisible(false);
    ListView1->setMinimumSize(560, 300);
    lblCompte = new QLabel(this);
    lblCompte->setObjectName(QStringLiteral("lblCompte"));
    lblCompte->setTextFormat(Qt::PlainText);
    lblCompte->setWordWrap(true);
    btOK = new QPushButton(TexteLignes("apercuImporter", QStringLiteral("Importer")), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setDefault(true);
    btAnnuler = new QPushButton(TexteLignes("apercuAnnuler", QStringLiteral("Annuler")), this);
    btAnnuler->setObjectName(QStringLiteral("btAnnuler"));

    auto *choix = new QFormLayout;
    choix->addRow(TexteLignes("apercuSeparateur", QStringLiteral("Séparateur :")), cbSeparateur);
    choix->addRow(TexteLignes("apercuEncodage", QStringLiteral("Encodage :")), cbEncodage);
    choix->addRow(chkEntete);
    auto *boutons = new QHBoxLayout;
    boutons->addWidget(lblCompte, 1);
    boutons->addWidget(btOK);
    boutons->addWidget(btAnnuler);
    auto *tout = new QVBoxLayout(this);
    tout->addWidget(Label1);
    tout->addLayout(choix);
    tout->addWidget(ListView1, 1);
    tout->addLayout(boutons);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    // The detected choices first; the user's changes from then on.
    const BilanCsv trouve = DetecterCsv(fichier, depart);
    // std::find returns the end, index 4, when the detected delimiter is none of the four, and the
    // comma is then chosen.
    const int s = int(std::find(std::begin(Separateurs), std::end(Separateurs), trouve.delimiteur) - std::begin(Separateurs));
    cbSeparateur->setCurrentIndex(s < 4 ? s : 0);
    // The encoding index comes from the caller's starting option, not from detection, so an
    // automatic start keeps the automatic item selected.
    cbEncodage->setCurrentIndex(int(std::find(std::begin(Encodages), std::end(Encodages), depart.encodage) - std::begin(Encodages)));
    // With a detected names row the detection decides the box; otherwise the caller's Oui checks
    // it and Non leaves it clear.
    chkEntete->setChecked(depart.entete == EnteteCsv::Detectee ? trouve.entete : depart.entete == EnteteCsv::Oui);
    // Every change first refreshes the preview, then restarts the count, which stops and joins any
    // count still running.
    const auto change = [this] {
        actualiser();
        compter();
    };
    connect(cbSeparateur, &QComboBox::currentIndexChanged, this, change);
    connect(cbEncodage, &QComboBox::currentIndexChanged, this, change);
    connect(chkEntete, &QCheckBox::toggled, this, change);
    // Run once here so the dialog opens with a preview and a count already under way.
    change();
}

// Stops and joins a running count before the widgets go, since the worker captured this.
frmApercuCsv::~frmApercuCsv() { arreterCompte(); }

OptionsCsv frmApercuCsv::options() const
{
    // Starting from the caller's options keeps every field the dialog does not show unchanged;
    // only the three shown ones are overwritten.
    OptionsCsv o = m_depart;
    o.delimiteur = Separateurs[qBound(0, cbSeparateur->currentIndex(), 3)];
    o.encodage = Encodages[qBound(0, cbEncodage->currentIndex(), 4)];
    o.entete = chkEntete->isChecked() ? EnteteCsv::Oui : EnteteCsv::Non;
    return o;
}

void frmApercuCsv::actualiser()
{
    Tableau t;
    OptionsCsv o = options();
    // When automatic and the count has found the whole file's encoding, the preview is read in
    // that encoding instead of being left to ApercuCsv.
    if (o.encodage == EncodageCsv::Detecte && m_trouve) o.encodage = *m_trouve;
    const BilanCsv b = ApercuCsv(m_fichier, o, Rangs, t);
    // The encoding the preview was actually read in, which compte() compares with the count's.
    m_apercu = b.encodage;
    ListView1->clear();
    ListView1->setColumnCount(int(t.noms.size()));
    ListView1->setHorizontalHeaderLabels(t.noms);
    ListView1->setRowCount(int(t.rangs.size()));
    for (int r = 0; r < t.rangs.size(); ++r)
        for (int c = 0; c < t.rangs.at(r).size(); ++c) ListView1->setItem(r, c, new QTableWidgetItem(t.rangs.at(r).at(c)));
    ListView1->resizeColumnsToContents();
    // Only an error is written here; otherwise lblCompte keeps whatever compter() or compte() put
    // there.
    if (!b.erreur.isEmpty()) lblCompte->setText(b.erreur);
}

void frmApercuCsv::compter()
{
    // The previous worker is stopped and deleted first, so at most one count exists at a time.
    arreterCompte();
    lblCompte->setText(TexteLignes("apercuComptage", QStringLiteral("Comptage des entrées...")));
    // Tags this count: a result of an older count already queued is ignored by compte().
    const int generation = ++m_generation;
    // The worker holds its own share of the flag, so the flag stays alive whatever m_arret points
    // to later.
    auto arret = std::make_shared<std::atomic_bool>(false);
    m_arret = arret;
    // Copied into the lambda so the worker reads no widget and no member that the GUI thread may
    // change.
    const QString fichier = m_fichier;
    const OptionsCsv o = options();
    m_compteur = QThread::create([this, arret, fichier, o, generation] {
        const BilanCsv b = CompterCsv(fichier, o, [arret] { return arret->load(); });
        // A count stopped by arreterCompte posts nothing.
        if (arret->load()) return;
        // Queued with the dialog as context, so compte() runs on the GUI thread.
        QMetaObject::invokeMethod(this, [this, b, generation] { compte(b, generation); }, Qt::QueuedConnection);
    });
    m_compteur->start();
}

void frmApercuCsv::arreterCompte()
{
    if (!m_compteur) return;
    // Sets the flag CompterCsv's callback polls; wait() then blocks until the thread function
    // returns.
    m_arret->store(true);
    m_compteur->wait();
    delete m_compteur;
    m_compteur = nullptr;
}

void frmApercuCsv::compte(const BilanCsv &bilan, int generation)
{
    if (generation != m_generation) return;
    if (!bilan.erreur.isEmpty()) {
        lblCompte->setText(TexteLignes("apercuRefus", QStringLiteral("Ce fichier ne peut pas être importé : %1.")).arg(bilan.erreur));
        return;
    }
    // With the names box checked the first row holds titles, not an entry: 10 rows give 9 entries,
    // and 0 rows stay 0.
    const qint64 entrees = bilan.rangs - (chkEntete->isChecked() && bilan.rangs > 0 ? 1 : 0);
    lblCompte->setText(TexteLignesNombre("apercuCompte", entrees, QStringLiteral("%1 entrées à importer"),
                                         QStringLiteral("%1 entrée à importer"))
                           .arg(entrees));
    // What the whole file showed of its encoding, beside the automatic choice.
    cbEncodage->setItemText(0, nomEncodage(EncodageCsv::Detecte) + QStringLiteral(" (") + nomEncodage(bilan.encodage)
                                   + QStringLiteral(")"));
    // m_trouve makes the next actualiser() use the count's encoding; only the preview is refreshed
    // here, the count is not started again.
    if (options().encodage == EncodageCsv::Detecte && bilan.encodage != m_apercu) {
        m_trouve = bilan.encodage;
        actualiser();
    }
}

std::optional<OptionsCsv> frmApercuCsv::Demander(const QString &fichier, const OptionsCsv &depart)
{
    // The options are read after exec() returns, while the dialog and its widgets still exist.
    frmApercuCsv dlg(fichier, depart, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return dlg.options();
}

#include "moc_frmApercuCsv.cpp"
