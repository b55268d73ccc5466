#include "CellulesFeuille.h"
#include "TexteTableaux.h"

#include <algorithm>

bool TextesPartages::ajouter(QStringView texte)
{
    if (taille() >= kMax) return false;
    // Encoded straight onto the end: no buffer of its own for each of millions of short texts.
    const qsizetype avant = m_octets.size();
    const qsizetype place = avant + 3 * texte.size();
    if (m_octets.capacity() < place) m_octets.reserve(std::max(place, 2 * m_octets.capacity()));
    m_octets.resize(place);
    const char *fin = m_encodeur.appendToBuffer(m_octets.data() + avant, texte);
    m_octets.resize(fin - m_octets.constData());
    m_fins.push_back(quint32(m_octets.size()));
    return true;
}

bool TextesPartages::ajouterUtf8(QByteArrayView octets)
{
    if (taille() >= kMax) return false;
    m_octets.append(octets);
    m_fins.push_back(quint32(m_octets.size()));
    return true;
}

QString TextesPartages::texte(qsizetype i) const
{
    const quint32 d = debut(i);
    return m_decodeur.decode(QByteArrayView(m_octets).sliced(d, m_fins[size_t(i)] - d));
}

bool CellulesFeuille::garder(const Cellule &c)
{
    // No row reaches the table while the sheet is gathered: the user's "Arrêter" is asked after.
    if ((m_cellules.size() & 0xFFFF) == 0xFFFF && m_table.arretDemande()) m_arrete = true;
    m_lignesVues = qMax(m_lignesVues, c.ligne + 1);
    if ((m_cellules.size() & 0x3FF) == 0x3FF) m_table.parcourues(m_lignesVues);
    if (m_arrete || qsizetype(m_cellules.size()) >= TextesPartages::kMax) return false;
    m_cellules.push_back(c);
    return true;
}

bool CellulesFeuille::texte(quint32 ligne, quint32 colonne, QStringView texte)
{
    if (texte.isEmpty()) return true;
    if (qsizetype(m_cellules.size()) >= TextesPartages::kMax || !m_textes.ajouter(texte)) return false;
    return garder({ligne, colonne, 0, quint32(m_textes.taille() - 1)});
}

bool CellulesFeuille::partage(quint32 ligne, quint32 colonne, quint32 index)
{
    return m_partages.vide(index) || garder({ligne, colonne, 1, index});
}

QString CellulesFeuille::trop()
{
    return TexteClasseur("cause05", QStringLiteral("la feuille contient plus de %1 cellules remplies")).arg(TextesPartages::kMax);
}

bool CellulesFeuille::mettreEnTableau(quint32 avant)
{
    const auto ordre = [](const Cellule &a, const Cellule &b) {
        return a.ligne != b.ligne ? a.ligne < b.ligne : a.colonne < b.colonne;
    };
    // Most writers store cells in order; stable, so that of a cell met twice the last stays.
    if (!std::is_sorted(m_cellules.begin(), m_cellules.end(), ordre))
        std::stable_sort(m_cellules.begin(), m_cellules.end(), ordre);
    quint32 suivante = 0;
    for (size_t i = 0; i < m_cellules.size();) {
        const quint32 ligne = m_cellules[i].ligne;
        if (ligne >= avant) break;
        const quint32 voulues = quint32(m_table.colonnesUtiles());
        QStringList cellules;
        for (; i < m_cellules.size() && m_cellules[i].ligne == ligne; ++i) {
            const Cellule &c = m_cellules[i];
            if (c.colonne >= voulues) continue;
            if (quint32(cellules.size()) <= c.colonne) cellules.resize(c.colonne + 1);
            cellules[c.colonne] = c.partagee ? m_partages.texte(c.texte) : m_textes.texte(c.texte);
        }
        if (!m_table.ligne(qint64(ligne) + 1, std::move(cellules))) return true;
        suivante = ligne + 1;
    }
    // The rows before `avant` are whole: when none of them holds a cell, row 1 holds no titles
    // and the sheet is refused for that, whatever lies past the failure.
    return avant != 0xFFFFFFFFu && suivante == 0 && avant > 0 && !m_table.ligne(1, QStringList());
}
