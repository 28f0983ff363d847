/*
 * Gives what each sheet of a run printed in its checked boxes, recomputed on demand from the boxes
 * and an optional sheet order instead of stored. The constructor picks the checked boxes and sizes
 * each from the texts at the range's two ends. It also indexes every sheet's key per box, so
 * conValor can turn a read back into places. hoja and casilla recompute one sheet through EnHoja.
 */
#include "EsperadoTirada.h"

#include "core/codigos/DibujoCodigo.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/trabajo/Numeracion.h"

#include <algorithm>

namespace {
bool EsNumerico(TipoCuadro t) {
    return t == TipoCuadro::Numero || t == TipoCuadro::NumeroTalonario ||
           t == TipoCuadro::TapaTalonario || t == TipoCuadro::TapaDesde ||
           t == TipoCuadro::TapaHasta;
}

struct Impreso {
    QString texto;
    std::optional<qint64> numero;
};

// Without a sequence the box numbers itself from the place; with one, the place is first mapped to
// the printed sheet.
Impreso EnHoja(const std::vector<Cuadro>& cuadros, int slot, const SecuenciaHojas* s,
               qint64 lugar) {
    if (!s) {
        const Cuadro& c = cuadros[static_cast<size_t>(slot)];
        const auto k = static_cast<qint32>(lugar);
        return {TextoCuadroHoja(c, k), NumeroCuadroHoja(c, k)};
    }
    const HojaImpresa h = s->en(lugar);
    return {TextoEnHoja(cuadros, slot, *s, h), NumeroEnHoja(cuadros, slot, *s, h)};
}
} // namespace

// Example: the text "Nº 00123-K" keys as "00123-K"; a barcode's content keys unchanged.
QString TiradaEsperada::Clave(const QString& texto, bool codigo) {
    if (codigo)
        return texto;
    QString clave;
    for (const QChar ch : texto)
        if (ch.isDigit() || ch == u'-' || ch == u'K' || ch == u'X')
            clave.append(ch);
    return clave;
}

TiradaEsperada::TiradaEsperada(const std::vector<Cuadro>& cuadros, const SecuenciaHojas* secuencia,
                               qint64 desde, qint64 hasta, const MedidaCuadro& medir)
    : m_cuadros(cuadros), m_desde(desde), m_hasta(hasta) {
    // Held by value, so the caller's sequence need not outlive this object.
    if (secuencia)
        m_secuencia = *secuencia;
    for (int slot = 0; slot < static_cast<int>(cuadros.size()); ++slot) {
        const Cuadro& c = cuadros[static_cast<size_t>(slot)];
        // A turned box is left to the eye: its crop would need its own turn.
        if (c.EnUso && EsNumerico(c.Tipo) && c.Rotacion == 0)
            m_lugares.push_back({slot, QRectF(c.PosX, c.PosY, 0, 0), c.Codigo.activo()});
    }
    m_indice.resize(m_lugares.size());
    for (size_t i = 0; i < m_lugares.size(); ++i) {
        LugarCasilla& l = m_lugares[i];
        const Cuadro& c = cuadros[static_cast<size_t>(l.slot)];
        // The box's size (a symbol drawn) at the range's ends: a number
        // gains digits toward one of them.
        for (const qint64 lugar : {desde, hasta}) {
            const CasillaEsperada e = casilla(i, lugar);
            if (e.texto.isEmpty())
                continue;
            QSizeF tamano = medir(c, e.texto);
            // The drawn symbol's size replaces the text's, and its bars, moved to the box's
            // position, widen simbolo.
            if (l.codigo && e.numero) {
                const FiguraCodigo f = FigurarCodigo(c, e.texto, *e.numero,
                                                     [&](const QString& t) { return medir(c, t); });
                tamano = f.tamano;
                for (const QRectF& b : f.barras)
                    l.simbolo |= b.translated(c.PosX, c.PosY);
            }
            l.rect.setWidth(std::max(l.rect.width(), tamano.width()));
            l.rect.setHeight(std::max(l.rect.height(), tamano.height()));
        }
        m_indice[i].reserve(static_cast<qsizetype>(std::max<qint64>(0, hasta - desde + 1)));
        // One computation per box per sheet of the range. Empty keys are skipped, so a blank box
        // never matches a read, and a key printed on several sheets keeps all its places.
        for (qint64 lugar = desde; lugar <= hasta; ++lugar) {
            const CasillaEsperada e = casilla(i, lugar);
            const QString clave = Clave(l.codigo ? e.codigo : e.texto, l.codigo);
            if (!clave.isEmpty())
                m_indice[i].insert(clave, lugar);
        }
    }
}

CasillaEsperada TiradaEsperada::casilla(size_t i, qint64 lugar) const {
    const LugarCasilla& l = m_lugares[i];
    const Impreso p = EnHoja(m_cuadros, l.slot, m_secuencia ? &*m_secuencia : nullptr, lugar);
    CasillaEsperada e{p.texto, {}, p.numero};
    if (l.codigo && !p.texto.isEmpty() && p.numero)
        e.codigo = ContenidoHoja(m_cuadros[static_cast<size_t>(l.slot)], p.texto, *p.numero).texto;
    return e;
}

// An index out of range gives no places; sorting gives an ascending order that is independent of
// the hash.
QList<qint64> TiradaEsperada::conValor(int i, const QString& clave) const {
    if (i < 0 || i >= static_cast<int>(m_indice.size()))
        return {};
    QList<qint64> lugares = m_indice[static_cast<size_t>(i)].values(clave);
    std::sort(lugares.begin(), lugares.end());
    return lugares;
}

std::optional<HojaEsperada> TiradaEsperada::hoja(qint64 lugar) const {
    if (!contiene(lugar))
        return std::nullopt;
    // casillas follows m_lugares' order, the index readers and the account pair reads with.
    HojaEsperada h{lugar, {}};
    for (size_t i = 0; i < m_lugares.size(); ++i)
        h.casillas.push_back(casilla(i, lugar));
    return h;
}
