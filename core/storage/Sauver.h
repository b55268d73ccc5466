#pragma once
// The road of a save: confirmation, read-only files, the save-as dialog with its two formats,
// the backup copy, the writer of the chosen format and the recent-files entry.
#include <QString>
#include <functional>

class KvlClass;

// The filter of the save-as dialog: index 1 every file, 2 the archive format, 3 format 1.4.
QString FiltreSauvegarde();

// How a save shows itself. The interface side implements it (core/ui); without one a save runs
// silently on the calling thread.
class SaveFeedback
{
public:
    virtual ~SaveFeedback() = default;
    virtual void show(KvlClass *category) = 0;
    virtual void hide(KvlClass *category) = 0;
    // Runs the writer and returns its result. The writer touches only the category's data, so it
    // may run on another thread while the caller keeps the windows painted; `progress` is then
    // called from that thread with the share of the archive written (0 to 1).
    virtual bool write(KvlClass *category, const std::function<bool()> &writer) = 0;
    virtual void progress(double fraction) = 0;
    // A save ended with commands held back (ApresEnregistrement): run ExecuterDifferes once the
    // caller of the save has returned.
    virtual void finished() = 0;
};
void setSaveFeedback(SaveFeedback *feedback);

// Runs a command now, or once the running save has finished (a hand-over from a second start,
// any queued command that may open or change a category).
void ApresEnregistrement(std::function<void()> command);
// Runs the commands held back during the last save.
void ExecuterDifferes();

// True while a save runs. A save cannot start inside another, and category windows refuse to
// close meanwhile.
bool EnregistrementEnCours();

// Whether path is the file of a category open in a window other than category's; the windows
// install it. A save-as onto such a file is refused (msg48 and the path) and the dialog asks again.
void setFichierOuvertAilleurs(std::function<bool(const KvlClass *category, const QString &path)> check);

// saveAs asks for a new file name; noConfirmation skips the "save changes?" question and saves
// even an unchanged category. True when saved, when there was nothing to save or when the user
// chose not to save; false when cancelled or failed. A failed save tells the user why (msg62 and
// the cause); a cancelled or failed save keeps the category's file path, format and unsaved flag
// as they were.
bool SauverCategorie(KvlClass *category, bool saveAs, bool noConfirmation);

// ---- backups
// "<file>.bak" beside the category file (FaireSauvegarde passes the file a link names).
QString CheminSauvegarde(const QString &categoryFile);
// Whether a plain save of this category makes a backup first: option SauvegardeLBK is "1" and
// either SauvegardeLBK_1 reads as true or no backup was made since the category was opened.
bool SauvegardeDue(const KvlClass &category);
// Makes the backup when it is due (counting it in NbSauv). A category file reached through a
// link is copied from the file the link names, and its backup lies beside that file. A missing
// file or a failed copy is ignored: a backup never stops a save. True when a copy was written.
bool FaireSauvegarde(KvlClass *category);

// A file the user cannot write to (the owner's write permission is off).
bool EstEnLectureSeule(const QString &path);
bool RetirerLectureSeule(const QString &path);
