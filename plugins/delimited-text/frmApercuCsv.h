#pragma once
// The preview of a delimited text file before it is imported: the first rows as they will be
// read, the delimiter, the encoding and the names row, each of which the user may change (the
// preview follows at once), and the number of entries once the whole file is counted (on a
// worker thread, started again after each change; a file that cannot be imported says why
// there). The plug-in's own window, its texts in the [PlainRows] section of the language file.
#include "LectureCsv.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QThread;

class frmApercuCsv : public QDialog
{
    Q_OBJECT
public:
    // The rows shown.
    static constexpr int Rangs = 20;

    frmApercuCsv(const QString &fichier, const OptionsCsv &depart, QWidget *parent = nullptr);
    ~frmApercuCsv() override;

    QLabel *Label1;
    QComboBox *cbSeparateur;
    QComboBox *cbEncodage;
    QCheckBox *chkEntete;
    QTableWidget *ListView1;
    QLabel *lblCompte;
    QPushButton *btOK;
    QPushButton *btAnnuler;

    // The choices as they stand.
    OptionsCsv options() const;

    // Shows the preview modally; the options chosen, nothing when the user cancelled.
    static std::optional<OptionsCsv> Demander(const QString &fichier, const OptionsCsv &depart);

private:
    void actualiser();
    void compter();
    void arreterCompte();
    void compte(const BilanCsv &bilan, int generation);

    QString m_fichier;
    OptionsCsv m_depart;
    QThread *m_compteur = nullptr;
    std::shared_ptr<std::atomic_bool> m_arret;
    int m_generation = 0;
    // The encoding the preview was read in, and the one the count found for the whole file
    // when the choice is automatic: the preview then follows the count.
    EncodageCsv m_apercu = EncodageCsv::Detecte;
    std::optional<EncodageCsv> m_trouve;
};
