#pragma once
// The progress window of the walk. The walk runs on a worker thread while this window stays
// modal, so the category cannot be closed underneath it; Cancel stops the walk after the folder
// being read, and the window closes once the walk has ended.
#include "FolderWalk.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QThread;
class QTimer;

class frmSearch : public QDialog
{
    Q_OBJECT
public:
    frmSearch(const FolderWalk::Choix &choix, QWidget *parent);
    ~frmSearch() override;
    // The rows and counts; read once the window has closed.
    FolderWalk::Resultat resultat() const { return m_resultat; }
    void reject() override;

private:
    void montrerProgression();

    FolderWalk::Choix m_choix;
    FolderWalk::Progression m_progression;
    FolderWalk::Resultat m_resultat;
    QThread *m_thread = nullptr;
    QTimer *m_timer;
    QLabel *Label1;
    QPushButton *btAnnuler;
    bool m_fini = false;
};
