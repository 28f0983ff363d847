/*
 * Answers whether a family, in bold or italic, has a character, using one cached `QFontMetricsF`
 * per family-and-style key, built on first use.
 */
#include "GlifosQt.h"

#include <QFont>

bool GlifosQt::tiene(const QString& familia, bool negrita, bool cursiva, char32_t u) const {
    const QString clave = familia + QChar(u'0' + negrita) + QChar(u'0' + cursiva);
    auto l = m_letras.find(clave);
    if (l == m_letras.end()) {
        QFont letra(familia);
        letra.setBold(negrita);
        letra.setItalic(cursiva);
        l = m_letras.emplace(clave, QFontMetricsF(letra)).first;
    }
    return l->second.inFontUcs4(u);
}
