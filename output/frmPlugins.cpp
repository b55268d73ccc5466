#include "frmPlugins.h"

#include "DialogFrame.h"
#include "IconRegistry.h"
#include "KvlClass.h"
#include "KvlRoutines.h"
#include "LateBinding.h"
#include "PluginHost.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

frmPlugins::frmPlugins(QWidget *parent) : QDialog(parent, DialogFrameFlags)
{
    setObjectName(QStringLiteral("frmPlugins"));
    setWindowTitle(QStringLiteral("Korvalo - Plugins"));
    setModal(true);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    Frame1 = new QGroupBox(QStringLiteral("A propos"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The texts come from the plug-in: shown as they are, never as markup or links.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btLancePlugin = new QPushButton(QStringLiteral("Demarrer le plugin"), this);
    btLancePlugin->setObjectName(QStringLiteral("btLancePlugin"));
    btLancePlugin->setEnabled(false);
    btFermer = new QPushButton(QStringLiteral("Fermer"), this);
    btFermer->setObjectName(QStringLiteral("btFermer"));
    btFermer->setIcon(IconRegistry::ImageList1(QStringLiteral("annuler")));

    auto *cadre = new QVBoxLayout(Frame1);
    cadre->addWidget(Label1, 1);
    auto *haut = new QHBoxLayout;
    haut->addWidget(List1, 1);
    haut->addWidget(Frame1, 2);
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(btLancePlugin);
    bas->addWidget(btFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addLayout(bas);
    resize(520, 300);

    connect(List1, &QListWidget::currentRowChanged, this, &frmPlugins::List1_Click);
    connect(btLancePlugin, &QPushButton::clicked, this, &frmPlugins::btLancePlugin_Click);
    connect(btFermer, &QPushButton::clicked, this, &QDialog::close);
    AppliqueLangue(this);
}

frmPlugins::~frmPlugins() { liberer(); }

void frmPlugins::liberer()
{
    if (!Plugin) return;
    Plugin.reset();
    // The entry objects handed to the plug-in go with it.
    LibererFacePlugins(Categorie);
}

void frmPlugins::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void frmPlugins::Form_Load()
{
    if (m_charge) return;
    m_charge = true;
    for (const PluginInfo &p : PluginsAutres()) {
        auto *item = new QListWidgetItem(p.libelle, List1);
        item->setData(Qt::UserRole, p.name);
    }
    if (List1->count() > 0) List1->setCurrentRow(0);
}

QString frmPlugins::Description(QObject *plugin, const QString &name)
{
    // A member a plug-in lacks reads as empty: the texts only describe it.
    auto t = [&](const char *membre) { return LateBinding::LireTexte(plugin, name, QLatin1String(membre), false); };
    // Filled in one pass: a plug-in's own "%2" stays as it is.
    return Msg(256, {t("Name"), t("Description"),
                     t("VersionMajor") + u'.' + t("VersionMinor") + u'.' + t("VersionRevision"), t("Author"),
                     t("AuthorUrl"), t("EMail")});
}

void frmPlugins::List1_Click()
{
    liberer();
    Label1->clear();
    QListWidgetItem *item = List1->currentItem();
    m_nom = item ? item->data(Qt::UserRole).toString() : QString();
    if (!m_nom.isEmpty()) {
        // Each choice makes a fresh object; one that cannot be made or refuses initme is
        // reported there and cannot be started.
        std::unique_ptr<QObject> obj(CreerPlugin(m_nom));
        if (obj && InitPlugin(obj.get(), m_nom, FenetreHwnd, Categorie)) {
            Plugin = std::move(obj);
            Label1->setText(Description(Plugin.get(), m_nom));
        } else if (obj) {
            obj.reset();
            LibererFacePlugins(Categorie);
        }
    }
    btLancePlugin->setEnabled(bool(Plugin));
}

void frmPlugins::btLancePlugin_Click()
{
    if (!Plugin) return;
    // The plug-in's own window comes after this one has gone.
    hide();
    EtapePlugin etape(Categorie, m_nom);
    LateBinding::Appeler(Plugin.get(), m_nom, QStringLiteral("ShowForm"));
    // Its rows take their sorted places, then every entry gets its key: it adds them without.
    liberer();
    if (Categorie) RenumeroterCles(Categorie->MyLV());
    done(QDialog::Accepted);
}

void AfficherPlugins(KvlClass *category, qint32 hwnd)
{
    frmPlugins f(QApplication::activeWindow());
    f.Categorie = category;
    f.FenetreHwnd = hwnd;
    f.exec();
}

void InstallerFenetrePlugins()
{
    Routines().AfficherPlugins = &AfficherPlugins;
}

#include "moc_frmPlugins.cpp"
