#include "EsperadoTirada.h"

#include "core/impresion/DibujoCodigo.h"
#include "core/impresion/SecuenciaHojas.h"
#include "core/trabajo/Numeracion.h"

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
    : m_cuadros(cuadros) {
    for (int slot = 0; slot < static_cast<int>(cuadros.size()); ++slot) {
        const Cuadro& c = cuadros[static_cast<size_t>(slot)];
        // A turned box is left to the eye: its crop would need its own turn.
        if (c.EnUso && EsNumerico(c.Tipo) && c.Rotacion == 0)
            m_lugares.push_back({slot, QRectF(c.PosX, c.PosY, 0, 0), c.Codigo.activo()});
    }
    m_indice.resize(m_lugares.size());
    for (qint64 lugar = desde; lugar <= hasta; ++lugar) {
        HojaEsperada h{lugar, {}};
        for (size_t i = 0; i < m_lugares.size(); ++i) {
            LugarCasilla& l = m_lugares[i];
            const Cuadro& c = cuadros[static_cast<size_t>(l.slot)];
            const Impreso p = EnHoja(cuadros, l.slot, secuencia, lugar);
            CasillaEsperada e{p.texto, {}, p.numero};
            QSizeF tamano;
            // The symbol is drawn (its size and bars) at the range's ends
            // only: in between its content is enough.
            const bool extremo = lugar == desde || lugar == hasta;
            if (l.codigo && !p.texto.isEmpty() && p.numero && !extremo) {
                e.codigo = ContenidoHoja(c, p.texto, *p.numero).texto;
            } else if (l.codigo && !p.texto.isEmpty() && p.numero) {
                const FiguraCodigo f = FigurarCodigo(c, p.texto, *p.numero,
                                                     [&](const QString& t) { return medir(c, t); });
                e.codigo = f.contenido;
                tamano = f.tamano;
                for (const QRectF& b : f.barras)
                    l.simbolo |= b.translated(c.PosX, c.PosY);
            } else if (!p.texto.isEmpty() && extremo) {
                tamano = medir(c, p.texto);
            }
            l.rect.setWidth(std::max(l.rect.width(), tamano.width()));
            l.rect.setHeight(std::max(l.rect.height(), tamano.height()));
            const QString clave = Clave(l.codigo ? e.codigo : e.texto, l.codigo);
            if (!clave.isEmpty())
                m_indice[i][clave].append(lugar);
            h.casillas.push_back(std::move(e));
        }
        m_hojas.push_back(std::move(h));
    }
}

QList<qint64> TiradaEsperada::conValor(int i, const QString& clave) const {
    if (i < 0 || i >= static_cast<int>(m_indice.size()))
        return {};
    return m_indice[static_cast<size_t>(i)].value(clave);
}

const HojaEsperada* TiradaEsperada::hoja(qint64 lugar) const {
    if (m_hojas.empty())
        return nullptr;
    const qint64 i = lugar - m_hojas.front().lugar;
    return i >= 0 && i < static_cast<qint64>(m_hojas.size()) ? &m_hojas[static_cast<size_t>(i)]
                                                             : nullptr;
}
