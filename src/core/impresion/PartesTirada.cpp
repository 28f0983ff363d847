#include "PartesTirada.h"

#include "core/fallas/Falla.h"

#include <QStringList>
#include <algorithm>

namespace {
QString NombreParte(const Talonario& t, int parte) {
    const QString leyenda = t.leyenda(parte);
    return leyenda.isEmpty() ? QStringLiteral("Parte %1").arg(parte + 1) : leyenda;
}

// The sheets of the job's run of books with the parts run `r` printed (all
// of them for a run that named none); 0 for a plain job (its run follows
// its boxes, which the run log compares) or one that cannot be printed as
// it asks (said when printing).
qint64 HojasTiradaEntera(const RegistroTirada& r, const Talonario& t,
                         const std::vector<Cuadro>& cuadros) {
    if (!UsaTalonarios(t, cuadros))
        return 0;
    try {
        const PreparacionSecuencia p = PrepararSecuencia(t, cuadros, r.partesImpresas);
        return p.valida() ? p.secuencia.total() : 0;
    } catch (const Falla&) {
        return 0;
    }
}
} // namespace

std::optional<PartesImpresion> OfertaPartes(const SecuenciaHojas& s) {
    const Talonario& t = s.talonario;
    if (t.orden != OrdenPartes::PartePorParte || t.partes < 2 || s.seleccion)
        return std::nullopt;
    PartesImpresion p;
    for (int i = 0; i < t.partes; ++i)
        p.nombres.append(NombreParte(t, i));
    p.elegidas = s.partes;
    p.hojas = [s](const QList<int>& partes) {
        return static_cast<qint32>(ConPartes(s, partes).total());
    };
    return p;
}

SecuenciaHojas ConPartes(SecuenciaHojas s, QList<int> partes) {
    partes.removeIf([&](int p) { return !s.partes.contains(p); });
    std::sort(partes.begin(), partes.end());
    partes.erase(std::unique(partes.begin(), partes.end()), partes.end());
    if (!partes.isEmpty())
        s.partes = partes;
    return s;
}

std::optional<QList<int>> LeerPartes(const QString& texto) {
    QList<int> partes;
    for (const QString& parte : texto.split(u',')) {
        bool ok = false;
        const int p = parte.trimmed().toInt(&ok);
        if (!ok || p < 1 || p > kMaxPartes)
            return std::nullopt;
        if (!partes.contains(p - 1))
            partes.append(p - 1);
    }
    std::sort(partes.begin(), partes.end());
    return partes;
}

std::optional<QString> TextoTiradaDistinta(const RegistroTirada& r, const Talonario& t,
                                           const std::vector<Cuadro>& cuadros) {
    if (!r.reimprime.isEmpty())
        return TextoReimpresion(r);
    if (const qint64 hojas = HojasTiradaEntera(r, t, cuadros); hojas > 0 && hojas != r.hojasTirada)
        return QStringLiteral("Esa tirada tenía %1 hojas y la del trabajo tiene %2 (se imprimieron "
                              "sólo algunas partes, o cambiaron los talonarios): sus hojas no "
                              "son las de la tirada. Elija en «Imprimir» las partes y las hojas.")
            .arg(r.hojasTirada)
            .arg(hojas);
    return std::nullopt;
}

std::shared_ptr<const SecuenciaHojas> SecuenciaDeTirada(const RegistroTirada& r, const Talonario& t,
                                                        const std::vector<Cuadro>& cuadros) {
    if (r.partesImpresas.isEmpty())
        return {};
    try {
        PreparacionSecuencia p = PrepararSecuencia(t, cuadros, r.partesImpresas);
        if (p.valida())
            return std::make_shared<const SecuenciaHojas>(std::move(p.secuencia));
    } catch (const Falla&) {
    }
    return {};
}
