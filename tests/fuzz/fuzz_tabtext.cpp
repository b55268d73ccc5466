// The tab-text import: titles, then rows, as the plug-in hands them to the category (each value
// made safe for the table file on the way).
#include "CelluleSure.h"
#include "FuzzSupport.h"
#include "LectureTexte.h"

namespace {

class Sink : public TableSink
{
public:
    bool titres(const QStringList &t) override
    {
        if (t.isEmpty() || m_titres >= 0) __builtin_trap();
        m_titres = t.size();
        for (const QString &v : t) CelluleSure(v);
        return true;
    }
    bool ligne(const QStringList &valeurs) override
    {
        if (m_titres < 0 || valeurs.isEmpty() || valeurs.size() > m_titres) __builtin_trap();
        for (const QString &v : valeurs) CelluleSure(v);
        return true;
    }

private:
    qsizetype m_titres = -1;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = Fuzz::emptyFolder(QStringLiteral("tab")) + QStringLiteral("import.txt");
    Fuzz::writeInput(path, data, size);
    Sink sink;
    const BilanTexte bilan = LireTexteTabule(path, sink);
    if (bilan.lignesCoupees < 0 || (bilan.lignesCoupees > 0) != (bilan.premiereCoupee > 1)) __builtin_trap();
    return 0;
}
