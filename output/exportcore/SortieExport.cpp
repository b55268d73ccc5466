#include "SortieExport.h"

#include "TextCodec.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>

namespace {

// Large enough that a write costs little beside its bytes, small enough to stay in the caches.
constexpr qsizetype kBloc = 1 << 20;

} // namespace

SortieExport::SortieExport(QIODevice *device, Codage codage) : m_device(device), m_codage(codage)
{
    if (m_codage == Codage::Utf8AvecMarque) m_bloc.append("\xEF\xBB\xBF", 3);
}

void SortieExport::texte(const QString &text)
{
    ajouter(text);
}

void SortieExport::ligne(const QString &text)
{
    ajouter(text);
    m_bloc.append("\r\n", 2);
    if (m_bloc.size() >= kBloc) finir();
}

void SortieExport::finLigne()
{
    m_bloc.append("\r\n", 2);
    if (m_bloc.size() >= kBloc) finir();
}

void SortieExport::ajouter(const QString &text)
{
    if (m_codage == Codage::Html)
        m_bloc.append(TextCodec::encodeWindows1252(TextCodec::fitsWindows1252(text) ? text : referencesNumeriques(text)));
    else
        m_bloc.append(text.toUtf8());
}

bool SortieExport::finir()
{
    if (!m_bloc.isEmpty() && m_device) {
        if (m_ok) {
            // The cause is kept at once: the calls after a failed write may change errno.
            errno = 0;
            auto *file = qobject_cast<QFileDevice *>(m_device);
            m_ok = m_device->write(m_bloc) == m_bloc.size() && (!file || file->flush());
            if (!m_ok) m_errno = errno;
        }
        m_bloc.clear();
    }
    return m_ok;
}

QString SortieExport::referencesNumeriques(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (TextCodec::fitsWindows1252(QStringView(&c, 1))) {
            out.append(c);
            continue;
        }
        char32_t code = 0xFFFD;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(c, text.at(++i));
        else if (!c.isSurrogate())
            code = c.unicode();
        out += QStringLiteral("&#%1;").arg(uint(code));
    }
    return out;
}
