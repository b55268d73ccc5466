#pragma once
// The plug-ins window: the plug-ins of the plug-in folder that work on an open category in a
// window of their own ("other"), the description of the chosen one and the button that starts it
// on the category the window was opened from. Discovery runs at every opening.
#include <QDialog>
#include <QPointer>
#include <memory>

class KvlClass;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmPlugins : public QDialog
{
    Q_OBJECT
public:
    explicit frmPlugins(QWidget *parent = nullptr);
    ~frmPlugins() override;

    // Set by the opener before the window is shown.
    QPointer<KvlClass> Categorie;
    qint32 FenetreHwnd = 0;
    // The object made for the last choice; null before a choice or when it could not be made.
    std::unique_ptr<QObject> Plugin;

    QListWidget *List1;
    QGroupBox *Frame1;
    QLabel *Label1;
    QPushButton *btLancePlugin;
    QPushButton *btFermer;

    // Lists the plug-ins and chooses the first (run once, when the window is first shown).
    void Form_Load();
    void List1_Click();
    void btLancePlugin_Click();

    // The description text of a plug-in object, from its text members.
    static QString Description(QObject *plugin, const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void liberer();

    QString m_nom;   // the plug-in Plugin was made for
    bool m_charge = false;
};

// Opening from a category window: the window over that category, modal.
void AfficherPlugins(KvlClass *category, qint32 hwnd);
// Installs AfficherPlugins and Importer into the command registry.
void InstallerFenetrePlugins();
