#include "Questions.h"

namespace {


Questions *&installed()
{
    static Questions *q = nullptr;
    return q;
}

Questions *&fallback()
{
    static Questions *q = nullptr;
    return q;
}

} // namespace

int QuestionsAnnulees::message(const QString &, int kind, const QString &)
{
    return kind == 0 ? 1 : 2;
}

int QuestionsAnnulees::platformMessage(const QString &, int flags, const QString &)
{
    return (flags & 0x0F) == MsgBox::OkOnly ? MsgBox::Ok : MsgBox::Cancel;
}

Questions &questions()
{
    static QuestionsAnnulees none;
    if (installed()) return *installed();
    return fallback() ? *fallback() : none;
}

void setQuestions(Questions *q)
{
    installed() = q;
}

void setDefaultQuestions(Questions *q)
{
    fallback() = q;
}

QStringList nameFiltersFromPairs(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(u'|');
    // Patterns as the dialog reads them: separated by blanks alone.
    const auto motifs = [](QString m) { return m.replace(u';', u' ').simplified(); };
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = motifs(parts[i + 1]);
        const QString suffix = u'(' + patterns + u')';
        QString description = parts[i];
        // A description that already ends with its pattern ("Texte (*.txt)", "Excel (*.xls;*.xlsx)")
        // shows it once, with blanks between the patterns: the dialog reads the pattern from the
        // text's last parentheses.
        const qsizetype ouvrante = description.endsWith(u')') ? description.lastIndexOf(u'(') : -1;
        const bool tientSonMotif = ouvrante >= 0 && motifs(description.mid(ouvrante + 1).chopped(1)) == patterns;
        if (tientSonMotif) description.truncate(ouvrante);
        else description += u' ';
        QString text = description + suffix;
        // A dialog reports the chosen filter by its text: two plug-ins with the same filter get
        // texts of their own, so that each is found again at its place.
        for (int n = 2; out.contains(text); ++n)
            text = description.trimmed() + QStringLiteral(" [%1] ").arg(n) + suffix;
        out.append(text);
    }
    return out;
}
