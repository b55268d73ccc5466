#pragma once
// A long import keeps the program alive: the reader (widget-free, feeding a TableSink) runs on a
// worker thread into a bounded queue of rows, while the interface thread hands those rows to the
// category's sink in short batches, so that the windows keep painting. A modal progress window,
// the plug-in's own, shows the entries read and offers "Arrêter"; it comes up only when the
// import lasts, and the user's input elsewhere is dropped until the import ends.
//
// The host's objects are touched only on the interface thread: the destination sink sees every
// call there, in the reader's order.
#include "RemiseCategorie.h"

#include <functional>

struct BilanSuivi
{
    bool arrete = false;      // the user stopped the import: the rows handed over so far stay
    qint64 lignesLues = 0;    // rows the reader produced (titles aside)
};

// Runs `lire` on a worker thread with a sink that queues; `destination` receives the titles and
// rows on the calling thread. A refusal by the destination stops the reader at its next row.
// An exception thrown on either side (a failed allocation, for one) ends the import and is thrown
// again from here once the reader has stopped.
BilanSuivi SuivreImport(const QString &fichier, TableSink &destination, const std::function<void(TableSink &)> &lire);
