#pragma once
// The category object: one per category window. It does not copy the table; the entries and
// columns live in the window's list model (MyLV). Plug-ins reach the members declared as
// properties by name.
#include "EtapeCategorie.h"
#include "ColonnePretee.h"
#include "KvlListModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <future>
#include <memory>

class KvlClass : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString TmpFolder READ TmpFolder WRITE setTmpFolder)
    Q_PROPERTY(int ColCount READ ColCount)
    Q_PROPERTY(int ItemsCount READ ItemsCount)
    Q_PROPERTY(QObject *MyLV READ myLVObject)
    Q_PROPERTY(bool IlFautSauver READ IlFautSauver WRITE setIlFautSauver)
    Q_PROPERTY(QObject *wait READ wait)
    Q_PROPERTY(QString CheminReel READ CheminReel WRITE setCheminReel)
    Q_PROPERTY(QString filename READ filename)

public:
    explicit KvlClass(QObject *parent = nullptr);
    ~KvlClass() override;

    QString ScriptChemin;
    QString FileType;            // "2" archive format, "1" plain format 1.4
    bool ScriptEdition = false;

    // The lent column (1-based, -1 none, 0 not yet known) and the dependent column (1-based, 0
    // none) are part of the category's content: a change goes into the step open, and one made
    // while none is open trips the guard, as a change of the list does.
    qint32 IndexColPrete() const { return m_indexColPrete; }
    void setIndexColPrete(qint32 col);
    qint32 dependantcol() const { return m_dependantcol; }
    void setDependantcol(qint32 col);

    // Whoever reaches the working folder through TmpFolder (saving, closing, plug-ins) first
    // waits for the table's working copy while it is being written after opening.
    QString TmpFolder() const
    {
        AttendreCopieTable();
        return m_tmpFolder;
    }
    void setTmpFolder(const QString &f) { m_tmpFolder = f; }
    // The folder without waiting: for what reads only the files that are already there.
    QString DossierTravailSansAttendre() const { return m_tmpFolder; }

    // The working copy of the table, written on another thread after opening: the future gives
    // the cause of a failure, "" on success. copieTableTerminee tells it from that thread.
    void setCopieTable(std::shared_future<QString> copy) { m_copieTable = std::move(copy); }
    // Waits for the working copy under way, if any; the cause of its failure, "" when none.
    QString AttendreCopieTable() const;

    bool IlFautSauver() const { return m_ilFautSauver; }
    void setIlFautSauver(bool v)
    {
        m_ilFautSauver = v;
        emit ilFautSauverChange(v);
    }

    // ---- the undo history's steps. Every change of the list, of the lent and dependent
    // columns and of the working folder's files made from DebutEtape to the matching FinEtape
    // is one step, given to the window by etapeTerminee when something changed. Steps nest:
    // the outermost counts, and its type stands unless the work inside tells it better
    // (PreciserEtape: a merge names its columns).
    void DebutEtape(TypeEtape type, const QStringList &arguments = {});
    void PreciserEtape(TypeEtape type, const QStringList &arguments = {});
    void FinEtape();
    bool EtapeEnCours() const { return bool(m_etape); }
    // The step in progress changed what the history cannot give back.
    void EtapeIrreversible()
    {
        if (m_etape) m_etape->irreversible = true;
    }
    // Takes a step back, or does it again; the number of entries it touched that are in the
    // list (selected). When a file of the step cannot be moved, nothing of the category changes
    // and `echec` receives that file's name.
    int Rejouer(EtapeCategorie &etape, bool arriere, QString *echec = nullptr);
    // A file the step in progress created that it could not see coming (a plug-in wrote it):
    // the step takes it away when undone.
    void FichierCree(const QString &nom);
    // A file the step in progress kept (AvantChangementFichier) in case it changed, and that is
    // the same now: the step forgets it.
    void FichierInchange(const QString &nom);

    // The guard of the history, armed once the category is in its window with its history: from
    // then on a change made while no step is open is told by changementHorsEtape (once until the
    // next step); a debug build stops there, as such a change is a fault of the program.
    // It covers every change of the content: the entries and columns (the model's methods; no
    // accessor hands out a mutable entry or column), the lent and dependent columns (their
    // setters), and the working folder's files changed after AvantChangementFichier.
    // It does not cover:
    // - a file written into the working folder without AvantChangementFichier first (a plug-in's
    //   run compares the folder before and after instead: EtapePlugin);
    // - the views (sort, widths, grid, selection), which are no part of a step.
    void ArmerGarde();
    bool GardeArmee() const { return m_garde; }
    // During a step, before a file of the working folder is written over (by a new file renamed
    // over it), created or removed: the step records the file and keeps its version until now
    // in the private folder (a second name of the same file, so a failed change loses
    // nothing). Once per file and step; outside a step it does nothing.
    void AvantChangementFichier(const QString &nom);

    QString CheminReel() const { return m_cheminReel; }
    void setCheminReel(const QString &path);
    QString filename() const { return m_filename; }

    QString KorvaloIni() const { return m_korvaloIni; }

    // Text outside, 16-bit inside. setNbSauv returns false (and keeps the old value) for a
    // text that is not a 16-bit number.
    QString NbSauv() const { return QString::number(m_nbSauv); }
    bool setNbSauv(const QString &text);

    KvlListModel *MyLV() const { return m_lv; }
    void setMyLV(KvlListModel *lv) { m_lv = lv; }
    QObject *myLVObject() const;
    // The wait and opening panels are widgets of the window; the object keeps them untyped.
    QObject *wait() const { return m_wait; }
    void setWait(QObject *w) { m_wait = w; }
    QObject *Ouvrir() const { return m_ouvrir; }
    void setOuvrir(QObject *o) { m_ouvrir = o; }
    // The window's widget that shows MyLV: its position and size are the list's for plug-ins.
    QObject *ListView() const { return m_listView; }
    void setListView(QObject *v) { m_listView = v; }

    int ItemsCount() const { return m_lv ? m_lv->count() : 0; }
    int ColCount() const { return m_lv ? m_lv->columnCount() : 0; }
    int SelItemsCount() const { return m_lv ? m_lv->selectedCount() : 0; }
    void ClearLV();

    // The by-name face of MyLV that plug-ins see (ColumnHeaders, ListItems); created on demand.
    void setLVFacade(QObject *facade) { m_lvFacade = facade; }

signals:
    // Emitted on the thread that wrote the working copy of the table: "" once it is complete,
    // else the cause, for the user. The copy counts as done only after it, so a slot run on that
    // thread must not wait for it (TmpFolder): connect with the receiver on the interface thread.
    void copieTableTerminee(const QString &erreur);
    // Every write of IlFautSauver, with the value written.
    void ilFautSauverChange(bool value);
    // A step has ended that changed the category.
    void etapeTerminee(std::shared_ptr<EtapeCategorie> etape);
    // The category changed while no step was open (see ArmerGarde).
    void changementHorsEtape();

private:
    QString m_tmpFolder;
    QString m_cheminReel;
    QString m_filename;
    QString m_korvaloIni;
    qint32 m_indexColPrete = 0;
    qint32 m_dependantcol = 0;
    bool m_ilFautSauver = false;
    qint16 m_nbSauv = 0;
    QPointer<KvlListModel> m_lv;
    QPointer<QObject> m_wait;
    QPointer<QObject> m_ouvrir;
    QPointer<QObject> m_listView;
    QPointer<QObject> m_lvFacade;
    std::shared_future<QString> m_copieTable;
    std::shared_ptr<EtapeCategorie> m_etape;
    int m_profondeurEtape = 0;
    bool m_garde = false;
    bool m_gardeSignalee = false;
    void horsEtape();
};

// One step of a category's undo history for as long as it lives; nothing for no category. The
// category may go meanwhile (a command closing its window).
class EtapeAnnulable
{
public:
    EtapeAnnulable(KvlClass *category, TypeEtape type, const QStringList &arguments = {}) : m_category(category)
    {
        if (category) category->DebutEtape(type, arguments);
    }
    ~EtapeAnnulable()
    {
        if (m_category) m_category->FinEtape();
    }
    EtapeAnnulable(const EtapeAnnulable &) = delete;
    EtapeAnnulable &operator=(const EtapeAnnulable &) = delete;

private:
    QPointer<KvlClass> m_category;
};

// Before a file is written over, created or removed: when it lies in the working folder of a
// category recording a step, that category records it (KvlClass::AvantChangementFichier); a
// category whose guard is armed and that records no step is told of a change outside its history.
void AvantChangementFichier(const QString &chemin);

// Gives every entry its key again ("k" + position), passing through temporary "z" keys.
void RenumeroterCles(KvlListModel *list);

// The first selected entry's 1-based position, 0 when none is selected.
int IndexSelectionne(const KvlListModel *list);

// The header of the lent column, exactly as written (case and accents count).
inline const QString &NomColonnePrete()
{
    return ColonnePretee::NomStocke();
}
// The lent column: the 1-based position of the last column headed exactly "Prêté", -1 when none.
int ColonnePrete(const KvlListModel &list);
