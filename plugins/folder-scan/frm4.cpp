/*
 * Shows a read-only summary of the walk about to run, rebuilt from the assistant's start folder,
 * sub-folder choice and stored extensions each time the page is shown. Finish is enabled only when
 * extensions exist; otherwise an error message is posted to appear once the page is on screen.
 * Previous and Finish close with the assistant's result codes, while cancelling asks the assistant
 * first.
 */
#include "frm4.h"
#include "Assistant.h"
#include "Cadre.h"
#include "TexteViz.h"
#include "Reglages.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

frm4::frm4(Assistant &assistant) : QDialog(assistant.owner()), m_assistant(assistant)
{
    setObjectName(QStringLiteral("frm4"));
    setWindowTitle(TexteViz("frm4.Caption", QStringLiteral("Analyse de dossiers - 3")));
    auto *Label1 = new QLabel(TexteViz("frm4.Label1_C",
                                          QStringLiteral("Verifiez les informations que vous avez fournies. S'il y a "
                                                         "une erreur revenez à l'écran precedent sinon cliquer sur "
                                                         "Terminer")),
                                 this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    QPushButton *btPrecedent = Cadre::BoutonImage(this, "btPrecedent", QStyle::SP_ArrowBack);
    btGO = Cadre::BoutonImage(this, "btGO", QStyle::SP_DialogApplyButton,
                              TexteViz("frm4.btGO_TT", QStringLiteral("Terminer")));
    QPushButton *btAnnuler = Cadre::BoutonImage(this, "btAnnuler", QStyle::SP_DialogCancelButton);

    auto *content = new QVBoxLayout;
    content->addWidget(Label1);
    content->addWidget(Text1, 1);
    Cadre::Page(this, content, {btPrecedent, btGO, btAnnuler});
    resize(560, 320);

    connect(btGO, &QPushButton::clicked, this, [this] { done(Assistant::Go); });
    connect(btPrecedent, &QPushButton::clicked, this, [this] { done(Assistant::Precedent); });
    connect(btAnnuler, &QPushButton::clicked, this, &frm4::reject);
}

void frm4::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Filled on every show rather than once in the constructor, so the summary follows the
    // settings as they are when the page appears.
    Form_Activate();
}

void frm4::Form_Activate()
{
    const QString extensions = Reglages::Extensions(m_assistant.reglages());
    Text1->setPlainText(Reglages::Resume(m_assistant.dossierDepart, m_assistant.sousDossiers, extensions)
                            .replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // An empty extension list would find no file, so Finish cannot start the walk.
    btGO->setEnabled(!extensions.isEmpty());
    // Once the page is on screen, so that the complaint shows over it.
    if (extensions.isEmpty())
        QTimer::singleShot(0, this, [this] {
            Cadre::Message(this, TexteViz("msgSansExtension", QStringLiteral("Erreur! Veuillez revenir en arrière pour "
                                                                             "saisir au moins une extention")));
        });
}

void frm4::reject()
{
    // An answer of 1 to the stop question keeps the page open; any other answer closes it as
    // rejected.
    if (m_assistant.DemanderInterruption(this) == 1) return;
    QDialog::reject();
}

#include "moc_frm4.cpp"
