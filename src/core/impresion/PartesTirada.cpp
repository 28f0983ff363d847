/*
 * Works out which parts of a part-by-part run of books are printed now, and whether a logged run
 * still matches the job. OfertaPartes builds the print dialog's choice, and its sheet count calls
 * ConPartes to cut the run to the chosen parts. LeerPartes turns the operator's list, counted from
 * 1, into sorted indices from 0. For a logged run, SecuenciaConPartes rebuilds the order with the
 * parts the run recorded; TextoTiradaDistinta compares its sheet count with the log's, and
 * SecuenciaDeTirada hands it back for continuing or reprinting by sheet.
 */
#include "PartesTirada.h"

#include "core/fallas/Falla.h"

#include <QStringList>
#include <algorithm>

namespace {
// A part with an empty caption is named by its number counted from 1: part 0 becomes "Parte 1".
QString NombreParte(const Talonario& t, int parte) {
    const QString leyenda = t.leyenda(parte);
    return leyenda.isEmpty() ? QStringLiteral("Parte %1").arg(parte + 1) : leyenda;
}

// The job's run of books with the parts run `r` printed (all of them for a
// run that named none); nothing for one that cannot be printed as it asks
// (said when printing).
std::optional<SecuenciaHojas> SecuenciaConPartes(const RegistroTirada& r, const Talonario& t,
                                                 const std::vector<Cuadro>& cuadros) {
    // A Falla thrown while preparing and a preparation that is not valid both end in nothing; the
    // reason is left for the printing path to report.
    try {
        PreparacionSecuencia p = PrepararSecuencia(t, cuadros, r.partesImpresas);
        if (p.valida())
            return std::move(p.secuencia);
    } catch (const Falla&) {
    }
    return std::nullopt;
}

// Its sheets; 0 also for a plain job (its run follows its boxes, which the
// run log compares).
qint64 HojasTiradaEntera(const RegistroTirada& r, const Talonario& t,
                         const std::vector<Cuadro>& cuadros) {
    if (!UsaTalonarios(t, cuadros))
        return 0;
    const auto s = SecuenciaConPartes(r, t, cuadros);
    return s ? s->total() : 0;
}
} // namespace

std::optional<PartesImpresion> OfertaPartes(const SecuenciaHojas& s) {
    const Talonario& t = s.talonario;
    // Nothing for a run whose parts are not printed one after another, for a single part, or for a
    // run already cut to a selection of sheets.
    if (t.orden != OrdenPartes::PartePorParte || t.partes < 2 || s.seleccion)
        return std::nullopt;
    PartesImpresion p;
    for (int i = 0; i < t.partes; ++i)
        p.nombres.append(NombreParte(t, i));
    p.elegidas = s.partes;
    // The lambda holds its own copy of the run, so the dialog can recount sheets for any choice
    // after `s` is gone.
    p.hojas = [s](const QList<int>& partes) {
        return static_cast<qint32>(ConPartes(s, partes).total());
    };
    return p;
}

SecuenciaHojas ConPartes(SecuenciaHojas s, QList<int> partes) {
    // Parts the run lacks are dropped, then the rest are sorted and made unique: {3,1,1} over a
    // run of parts {0,1,2} becomes {1}.
    partes.removeIf([&](int p) { return !s.partes.contains(p); });
    std::sort(partes.begin(), partes.end());
    partes.erase(std::unique(partes.begin(), partes.end()), partes.end());
    // An empty result keeps the run's own parts, so a choice of none never yields a run with
    // nothing to print.
    if (!partes.isEmpty())
        s.partes = partes;
    return s;
}

std::optional<QList<int>> LeerPartes(const QString& texto) {
    QList<int> partes;
    // An empty text splits into one empty piece, which fails toInt, so it gives nothing rather
    // than an empty list.
    for (const QString& parte : texto.split(u',')) {
        bool ok = false;
        const int p = parte.trimmed().toInt(&ok);
        // One bad piece rejects the whole list: "1,x" or "0" gives nothing, while "3,1,3" gives
        // {0,2}.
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
    // A reprint by number is reported before any sheet count is made.
    if (!r.reimprime.isEmpty())
        return TextoReimpresion(r);
    // Only a positive count is compared, so a plain job or a run that cannot be rebuilt (both 0)
    // is not called different. Example: the log says 40 sheets and the rebuilt run has 60, so the
    // text names 40 and 60.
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
    // A run that printed every part needs no order of its own, so it gets null.
    if (r.partesImpresas.isEmpty())
        return {};
    auto s = SecuenciaConPartes(r, t, cuadros);
    // Also null when the recorded parts no longer give a valid run for the current boxes.
    return s ? std::make_shared<const SecuenciaHojas>(std::move(*s)) : nullptr;
}
