#include "frmCommentaires.h"

#include "Commentaires.h"
#include "MDIForm1.h"
#include "MessageBoxes.h"
#include "Options.h"
#include "WindowTranslator.h"
#include "modLang.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

frmCommentaires::frmCommentaires(QWidget *parent) : TwoStepDialog(parent, "frmCommentaires")
{
    setWindowTitle(QStringLiteral("Commentaires"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, false);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Comic Sans MS where the system has it; else its free metric-compatible face, rather than
    // whatever script face the font configuration would put in its place.
    const QString police = QFontDatabase::hasFamily(QStringLiteral("Comic Sans MS")) ? QStringLiteral("Comic Sans MS")
                                                                                    : QStringLiteral("Comic Neue");
    Text1->setFont(QFont(police, 9));
    Check1 = new QCheckBox(QStringLiteral("Afficher les commentaires lors de l'ouverture."), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    btFermer = addButton("btFermer", QStringLiteral("Fermer"));

    auto *bas = new QHBoxLayout;
    bas->addWidget(Check1, 1);
    bas->addWidget(btFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Text1, 1);
    layout->addLayout(bas);

    connect(Text1, &QPlainTextEdit::textChanged, this, [this] { m_modifie = true; });
    // Stored at once, whatever happens to the window afterwards.
    connect(Check1, &QCheckBox::toggled, this,
            [](bool on) { EcrireOption(QStringLiteral("commentAtStartup"), on ? 1 : 0); });
    connect(btFermer, &QPushButton::clicked, this, &QWidget::close);
    // Before the text is loaded: the comment is the user's own.
    AppliqueLangue(this);
    Form_Load();
    resize(480, 360);
}

void frmCommentaires::Form_Load()
{
    // Setting the box counts as a click: an option that is on is stored as "1" at once.
    Check1->setChecked(CommentairesALOuverture());
}

void frmCommentaires::showEvent(QShowEvent *event)
{
    TwoStepDialog::showEvent(event);
    m_modifie = false;
}

void frmCommentaires::LoadTexte(const QString &path)
{
    Text1->setPlainText(Commentaires::Lire(path));
    m_modifie = false;
}

bool frmCommentaires::SaveTexte(const QString &path, bool overwrite)
{
    if (!m_modifie) return false;
    if (!Commentaires::Ecrire(path, Text1->toPlainText(), overwrite)) {
        AfficheMessage(Msg(3), 0, QString());
        return false;
    }
    return true;
}

bool AfficherCommentaires(const QString &path, const QString &caption)
{
    frmCommentaires window(MDIForm1::instance());
    if (!caption.isEmpty()) window.setWindowTitle(caption);
    window.LoadTexte(path);
    window.exec();
    return window.SaveTexte(path, true);
}

#include "moc_frmCommentaires.cpp"
