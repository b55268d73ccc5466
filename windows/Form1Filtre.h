#pragma once
// The filter box above a category's list and the groups panel beside it. Both narrow what the
// list shows, never the category: the list's rows become the entries kept (KvlTableAdapter's
// rows), the list model is untouched, nothing is an undo step or a change to save. While the
// filter is on, no hidden entry is ever selected (a filter change deselects them, select-all and
// any other road selects the rows shown only), so every command that works on the selection —
// copy, delete, lend, print or export "Sélection" — works on entries the user sees.
//
// Typing runs the filter over the index of folded texts (IndexReplie), built again when the list
// has changed. A long list is filtered on a worker thread: a newer keystroke stops the run in
// progress (a generation number), and a text that narrows the last one looks only at the
// entries that one kept. A reset of the list (a sort, an undo) filters it again at once; entries
// added since the text last changed stay in sight until it changes again, and an edited entry
// keeps its row until then.
#include "CategoryListView.h"
#include "FiltreEntrees.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class Form1;
class KvlClass;
class KvlListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QWidget;
class ModeleGroupes;

class FiltreFenetre : public QObject
{
    Q_OBJECT
public:
    // Lists at least this long are filtered on a worker thread; shorter ones at once.
    static constexpr int kSeuilTravailleur = 20000;

    FiltreFenetre(Form1 *fenetre, QWidget *client);
    ~FiltreFenetre() override;

    // The box, the panel, its column chooser and its list (named after their controls).
    QLineEdit *txtFiltre = nullptr;
    QWidget *fraGroupes = nullptr;
    QLabel *lblGroupes = nullptr;
    QComboBox *cboGroupes = nullptr;
    QListView *lstGroupes = nullptr;

    // Whether the list shows only some entries, and how many it shows.
    bool actif() const;
    int affichees() const;
    // "12 entrées sur 36 affichées" while filtered, else empty.
    QString texteCompte() const;
    // The typed text changes run the filter; a run still under way on a worker has not yet
    // changed the rows (enAttente).
    bool enAttente() const { return m_enCours; }

    // Ctrl+L: the box takes the focus, its text selected.
    void allerAuFiltre();
    // Shows or hides the groups panel, and remembers it.
    void montrerGroupes(bool visible);
    bool groupesVisibles() const;
    // Picks the column whose values the panel lists (0-based), and a value by its row (0: all).
    void grouperPar(int colonne);
    void choisirGroupe(int ligne);
    // The panel's rows as shown ("Daft Punk (4)"), the first being every entry.
    QStringList lignesGroupes() const;

    // Places the box above the list and the panel to its right, within the list's rectangle,
    // which becomes what remains for the list.
    void disposer(QRect &liste);

    // The texts of the language chosen since.
    void retraduire();

signals:
    // The rows shown changed (the status bar's count).
    void filtreChange();

protected:
    // Esc empties the box; Down or Enter goes on to the list.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lancer();
    void appliquer(const RequeteFiltre &requete, std::vector<int> lignes, quint64 version);
    std::vector<int> refiltrer();
    void deselectionnerCachees(const std::vector<int> &lignes);
    void invalider();
    // Makes the index follow a change of the list (suivre answers whether it could), or drops it.
    void suivreIndex(const std::function<bool(IndexReplie &)> &suivre);
    std::shared_ptr<const IndexReplie> index();
    RequeteFiltre requeteDemandee() const;
    void remplirColonnes();
    void planifierGroupes();
    void recompterGroupes();

    Form1 *m_fenetre;
    KvlListModel *m_list = nullptr;
    QPointer<KvlTableAdapter> m_adapter;
    ModeleGroupes *m_groupes = nullptr;

    std::shared_ptr<IndexReplie> m_index;         // nullptr once the list has changed
    quint64 m_version = 0;                          // one more at every change of the list
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    RequeteFiltre m_demandee;                       // the request of the last run started
    RequeteFiltre m_appliquee;                      // the request the rows shown answer
    std::shared_ptr<const std::vector<int>> m_resultat;   // its entries, at m_versionAppliquee
    quint64 m_versionAppliquee = 0;
    quint64 m_idsVus = 0;                           // entries numbered above it came since the text changed
    bool m_enCours = false;

    int m_colonneGroupes = 0;
    std::string m_groupe;          // the folded value chosen in the panel
    bool m_groupeChoisi = false;
    bool m_groupesEnAttente = false;
    bool m_groupesPerimes = true;

    QThreadPool m_travailleurs;
};
