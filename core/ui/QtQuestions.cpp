/*
 * Implements the Questions interface with Qt's own dialogs and the program's frmMsg and
 * frmInputText forms. Each dialog is modal and is parented to the active window, or to the owner
 * given to chooseFolder. Each method converts the dialog's answer into the interface's
 * conventions: MsgBox result codes, a FileDialogResult whose filter index is 1-based, or a bool
 * with an output parameter that is written only on acceptance. installRealQuestions hands a
 * function-local static instance to setDefaultQuestions, so the registered object lasts until the
 * program exits.
 */
#include "QtQuestions.h"
#include "Questions.h"
#include "frmInputText.h"
#include "frmMsg.h"
#include "MessageBoxes.h"
#include "modLang.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// The real dialogs.
class QtQuestions : public Questions
{
public:
    int message(const QString &text, int kind, const QString &title) override
    {
        // The form's result is passed back unchanged.
        return frmMsg::Afficher(text, kind, title, QApplication::activeWindow());
    }

    QString inputText(const QString &prompt, const QString &defaultText) override
    {
        return frmInputText::Saisir(prompt, defaultText, QApplication::activeWindow());
    }

    int platformMessage(const QString &text, int flags, const QString &title) override
    {
        QMessageBox box(QApplication::activeWindow());
        // An empty title is replaced by the program's name.
        box.setWindowTitle(title.isEmpty() ? NomProgramme() : title);
        box.setText(text);
        // The high nibble of flags selects the icon; a value not matched here shows no icon.
        switch (flags & 0xF0) {
        case MsgBox::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgBox::Question: box.setIcon(QMessageBox::Question); break;
        case MsgBox::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgBox::Information: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { QMessageBox::StandardButton b; int result; const char *text; };
        std::vector<B> buttons;
        // The low nibble selects the button set; any value not matched here, OkOnly included, gets
        // a single OK button.
        switch (flags & 0x0F) {
        case MsgBox::OkCancel: buttons = {{QMessageBox::Ok, MsgBox::Ok, "OK"}, {QMessageBox::Cancel, MsgBox::Cancel, "Annuler"}}; break;
        case MsgBox::AbortRetryIgnore: buttons = {{QMessageBox::Abort, MsgBox::Abort, "Abandonner"}, {QMessageBox::Retry, MsgBox::Retry, "Réessayer"}, {QMessageBox::Ignore, MsgBox::Ignore, "Ignorer"}}; break;
        case MsgBox::YesNoCancel: buttons = {{QMessageBox::Yes, MsgBox::Yes, "Oui"}, {QMessageBox::No, MsgBox::No, "Non"}, {QMessageBox::Cancel, MsgBox::Cancel, "Annuler"}}; break;
        case MsgBox::YesNo: buttons = {{QMessageBox::Yes, MsgBox::Yes, "Oui"}, {QMessageBox::No, MsgBox::No, "Non"}}; break;
        case MsgBox::RetryCancel: buttons = {{QMessageBox::Retry, MsgBox::Retry, "Réessayer"}, {QMessageBox::Cancel, MsgBox::Cancel, "Annuler"}}; break;
        default: buttons = {{QMessageBox::Ok, MsgBox::Ok, "OK"}}; break;
        }
        // The platform's box speaks the program's language: these words with the built-in French
        // texts, Qt's own (translated along with the language file) with any other.
        const bool francais = LocaleDeLangue(FichierLangue()).language() == QLocale::French;
        for (const B &b : buttons) {
            QPushButton *p = box.addButton(b.b);
            // Only the text is replaced; the button stays a standard button, so box.exec() still
            // returns its StandardButton value.
            if (francais) p->setText(QString::fromUtf8(b.text));
        }
        const auto clicked = QMessageBox::StandardButton(box.exec());
        for (const B &b : buttons)
            if (b.b == clicked) return b.result;
        // When the box closes without any of the listed buttons (for example by the title bar's
        // close button), an OK-only box answers Ok and every other set answers Cancel.
        return (flags & 0x0F) == MsgBox::OkOnly ? MsgBox::Ok : MsgBox::Cancel;
    }

    bool platformInput(const QString &prompt, const QString &title, const QString &defaultText, QString *answer,
                       bool password) override
    {
        bool ok = false;
        const QString t = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                                password ? QLineEdit::Password : QLineEdit::Normal, defaultText, &ok);
        // answer is written only when the dialog is accepted and answer is not null; otherwise it
        // keeps its value.
        if (ok && answer) *answer = t;
        return ok;
    }

    FileDialogResult fileDialog(const FileDialogRequest &r) override
    {
        QFileDialog dlg(QApplication::activeWindow(), r.title, r.initialDir);
        const QStringList filters = nameFiltersFromPairs(r.filter);
        dlg.setNameFilters(filters);
        // filterIndex is 1-based: 2 selects filters[1]. An index outside the list keeps the
        // dialog's default filter.
        if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) dlg.selectNameFilter(filters[r.filterIndex - 1]);
        if (r.mode == FileDialogRequest::Save) {
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setFileMode(QFileDialog::AnyFile);
            if (!r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite);
        } else {
            // multiSelect takes precedence over mustExist. Opening a single file with mustExist
            // false accepts a name that does not exist yet.
            dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles
                                          : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
        }
        if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
        FileDialogResult res;
        // On cancel, the default-constructed result is returned without being filled in.
        if (dlg.exec() != QDialog::Accepted) return res;
        res.accepted = true;
        res.files = dlg.selectedFiles();
        res.filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
        // If the selected filter is not found in the list, indexOf gives -1, which becomes 0 and
        // is then raised to 1.
        if (res.filterIndex < 1) res.filterIndex = 1;
        return res;
    }

    // Opens in the folder above the initial one with the initial one selected, as the folder
    // browser does; only folders can be chosen.
    QString chooseFolder(QWidget *owner, const QString &title, const QString &initialFolder) override
    {
        QFileDialog dlg(owner ? owner : QApplication::activeWindow(), title);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        QString initial = initialFolder;
        while (initial.size() > 1 && initial.endsWith(u'/')) initial.chop(1);
        const QFileInfo fi(initial);
        // An existing folder that is not a root opens its parent with the folder selected; any
        // other non-empty path, including a root or a missing folder, is opened directly.
        if (!initial.isEmpty() && fi.isDir() && !fi.isRoot()) {
            dlg.setDirectory(fi.absolutePath());
            dlg.selectFile(fi.fileName());
        } else if (!initial.isEmpty()) {
            dlg.setDirectory(initial);
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
        return dlg.selectedFiles().first();
    }

    bool chooseFont(QFont *font) override
    {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, *font, QApplication::activeWindow());
        // The font is changed only when the user accepts the dialog.
        if (ok) *font = f;
        return ok;
    }

    bool chooseColor(QColor *color) override
    {
        const QColor c = QColorDialog::getColor(*color, QApplication::activeWindow());
        // QColorDialog::getColor returns an invalid colour when the dialog is cancelled, and the
        // colour is then left unchanged.
        if (!c.isValid()) return false;
        *color = c;
        return true;
    }

    QStringList printers() override { return QPrinterInfo::availablePrinterNames(); }

    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

void installRealQuestions()
{
    // Being static, the instance outlives this call, so setDefaultQuestions is given a pointer
    // that stays valid.
    static QtQuestions real;
    setDefaultQuestions(&real);
}
