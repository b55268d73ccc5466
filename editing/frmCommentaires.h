#pragma once
// The comments window: shows a category's comment file for editing and writes it back only when
// the text was changed; its check box decides whether comments are shown right after opening a
// category. The first close only hides it, so the caller can still call SaveTexte.
#include "TwoStepDialog.h"

class QCheckBox;
class QPlainTextEdit;

class frmCommentaires : public TwoStepDialog
{
    Q_OBJECT
public:
    explicit frmCommentaires(QWidget *parent = nullptr);

    QPlainTextEdit *Text1 = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *btFermer = nullptr;

    // Loads the comment file at path (empty text when it is missing); the text counts as unchanged.
    void LoadTexte(const QString &path);
    // Writes the text to path when it was changed (an empty text as one empty line); true when it
    // wrote. A failure shows message 3 and gives false.
    bool SaveTexte(const QString &path, bool overwrite);
    bool modifie() const { return m_modifie; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Form_Load();
    bool m_modifie = false;
};

// Shows the comment file at path in a new comments window under `caption` (the window's own when
// empty), then writes it back; true when the comment was changed and written.
bool AfficherCommentaires(const QString &path, const QString &caption = QString());
