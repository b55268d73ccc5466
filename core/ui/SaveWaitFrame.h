#pragma once
// The interface side of a save: the category window's wait frame with the share of the archive
// written, the user's input dropped while the category is written, and the writer run off the
// interface thread so that the windows stay painted.
#include "Sauver.h"

class SaveWaitFrame : public SaveFeedback
{
public:
    // Installs the one instance as the save's feedback.
    static void install();

    void show(KvlClass *category) override;
    void hide(KvlClass *category) override;
    bool write(KvlClass *category, const std::function<bool()> &writer) override;
    void progress(double fraction) override;
    void finished() override;
};
