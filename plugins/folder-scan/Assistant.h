#pragma once
// One run of the folder scan's wizard (ShowForm): the values its pages share, the stop
// question, and the order of the pages — start folder, contents of the columns, summary, then
// the walk and its results, and back to the first page until the user leaves. Each run starts
// afresh on the category it was handed: nothing is carried over from another run.
#include <QObject>
#include <QPointer>
#include <QString>

#include <QWidget>

class Assistant
{
public:
    // What a page's close leads to (QDialog result codes; 0 is a cancel).
    enum Suite { Quitter = 0, Suivant = 10, Precedent = 11, Go = 12 };

    explicit Assistant(QObject *aKvl, QWidget *owner = nullptr);
    // Runs the wizard until no page is left; returns at once on a category without columns.
    void Executer();

    QObject *kvl() const { return m_kvl; }
    QWidget *owner() const { return m_owner; }
    QString reglages() const { return m_reglages; }

    QString dossierDepart;
    bool sousDossiers = true;
    QString nomDuCd;

    // The stop question of the first and summary pages: 1 keeps the asking page open, 0 lets
    // every page close. Once confirmed, later closes ask nothing.
    int DemanderInterruption(QWidget *page);
    bool interrompu() const { return m_fermeture == ConfirmedStop; }

private:
    static constexpr int ConfirmedStop = 1983;
    // The walk and its results; false when the user closed the results to leave.
    bool rechercher();

    QPointer<QObject> m_kvl;
    QPointer<QWidget> m_owner;
    QString m_reglages;
    int m_fermeture = 0;
};
