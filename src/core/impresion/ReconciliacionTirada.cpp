// What became of a run's parts, asked of the queue after the program that
// sent them is gone: the parts found by the run's tag (the first included),
// counted only when they are the run's, and what they printed.
#include "CorridaTirada.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

std::optional<RegistroTirada> ReconciliarYAnotar(RegistroTiradas& registro, const RegistroTirada& r,
                                                 Prensa& prensa, bool retirar, QString& error,
                                                 std::optional<QString>* sinAnotar) {
    auto c = ReconciliarTirada(r, prensa, retirar, error);
    if (c && (c->confirmadas != r.confirmadas || c->enviadas != r.enviadas ||
              c->partes.size() != r.partes.size())) {
        const auto e = registro.anotar(*c);
        if (sinAnotar)
            *sinAnotar = e;
    }
    return c;
}

namespace {
// Every part of run `r` that may hold sheets not yet confirmed: the logged
// ones, and any the log never heard of (a program killed as the server took
// it, the run's first part too), found by the run's tag in `etiquetados`.
std::vector<ParteTirada> PartesPorSaber(const RegistroTirada& r, const QString& cola,
                                        const std::vector<TrabajoPrensa>& etiquetados) {
    std::vector<ParteTirada> partes;
    for (const ParteTirada& p : r.partes)
        if (!p.retirada && p.primera + p.hojas > r.confirmadas)
            partes.push_back(p);
    const auto conocida = [](const std::vector<ParteTirada>& v, int id) {
        return std::any_of(v.begin(), v.end(), [&](const ParteTirada& p) { return p.id == id; });
    };
    for (const TrabajoPrensa& t : etiquetados) {
        const auto e = LeerEtiqueta(t.nombre, r.id);
        if (!e || e->primera + e->hojas <= r.confirmadas || e->primera + e->hojas > r.total() ||
            !EsParteDe(t, r, cola, e->primera) || conocida(r.partes, t.id) ||
            conocida(partes, t.id))
            continue;
        partes.push_back({t.id, e->primera, e->hojas, t.copias, false, false});
    }
    std::sort(partes.begin(), partes.end(),
              [](const ParteTirada& a, const ParteTirada& b) { return a.primera < b.primera; });
    return partes;
}

// The jobs of `partes` as the server tells them, only those that are the
// run's parts indeed; nothing when the server does not answer.
std::optional<std::vector<TrabajoPrensa>> EstadosDe(Prensa& prensa, const RegistroTirada& r,
                                                    const QString& cola,
                                                    const std::vector<ParteTirada>& partes) {
    QList<int> ids;
    for (const ParteTirada& p : partes)
        ids.append(p.id);
    auto estados = prensa.trabajos(cola, ids);
    if (estados)
        std::erase_if(*estados, [&](const TrabajoPrensa& t) {
            const auto p = std::find_if(partes.begin(), partes.end(),
                                        [&](const ParteTirada& q) { return q.id == t.id; });
            return p == partes.end() || !EsParteDe(t, r, cola, p->primera);
        });
    return estados;
}

// Run `r` with the sheets the printer confirmed of `partes` (`estados`, in
// the run's order: they count up to the first not finished).
std::optional<RegistroTirada> ContarConfirmadas(const RegistroTirada& r,
                                                const std::vector<ParteTirada>& partes,
                                                const std::vector<TrabajoPrensa>& estados,
                                                int& olvidado) {
    RegistroTirada c = r;
    for (const ParteTirada& p : partes) {
        if (p.primera > c.confirmadas)
            break; // a part behind one not finished
        const auto it = std::find_if(estados.begin(), estados.end(),
                                     [&](const TrabajoPrensa& t) { return t.id == p.id; });
        if (it == estados.end()) {
            olvidado = p.id;
            return std::nullopt;
        }
        if (it->estado != EstadoTrabajoPrensa::Completado) {
            c.confirmadas = std::max(
                c.confirmadas,
                p.primera + HojasConfirmadas(p.hojas, p.copias, p.intercaladas, it->impresiones));
            break; // not finished: the rest waits behind it
        }
        c.confirmadas = std::max(c.confirmadas, p.primera + p.hojas);
    }
    // The parts the log never heard of join the record, so it says what was sent.
    for (const ParteTirada& p : partes)
        if (std::none_of(c.partes.begin(), c.partes.end(),
                         [&](const ParteTirada& q) { return q.id == p.id; }))
            c.partes.push_back(p);
    c.enviadas = std::max(c.enviadas, c.confirmadas);
    return c;
}
} // namespace

std::optional<RegistroTirada> ReconciliarTirada(const RegistroTirada& r, Prensa& prensa,
                                                bool retirar, QString& error) {
    // A record without parts is asked about too: the run may have been
    // killed as the server took its first.
    if (r.pdf || r.confirmadas >= r.total())
        return r;
    const QString cola = r.destino.section(u'/', 0, 0);
    const auto noSeSabe = [&](const QString& por) {
        error = QStringLiteral("No se sabe si se imprimieron las hojas %1 de la tirada: %2. "
                               "Revise las hojas impresas y elija las que faltan con "
                               "«Reimprimir hojas» (o --desde y --hasta).")
                    .arg(TextoHojas(r.hojaEn(r.confirmadas),
                                    r.hojaEn(r.enEnvio > r.enviadas
                                                 ? r.enEnvio - 1
                                                 : std::max(r.enviadas, r.confirmadas + 1) - 1)))
                    .arg(por);
        return std::nullopt;
    };
    const QString sinRespuesta = QStringLiteral("el servidor de impresión no responde");
    const auto etiquetados = prensa.trabajosConNombre(cola, EtiquetaTirada(r.id));
    if (!etiquetados)
        return noSeSabe(sinRespuesta);
    const std::vector<ParteTirada> partes = PartesPorSaber(r, cola, *etiquetados);
    auto estados = EstadosDe(prensa, r, cola, partes);
    if (!estados)
        return noSeSabe(sinRespuesta);
    if (retirar && std::any_of(estados->begin(), estados->end(),
                               [](const TrabajoPrensa& t) { return !t.terminado(); })) {
        // Later parts first: withdrawing the one being printed lets the
        // server start the next at once.
        for (auto t = estados->rbegin(); t != estados->rend(); ++t)
            if (!t->terminado() && !prensa.cancelar(cola, t->id))
                return noSeSabe(
                    QStringLiteral("el servidor de impresión no retiró el trabajo Nº %1")
                        .arg(t->id));
        estados = EstadosDe(prensa, r, cola, partes);
        if (!estados)
            return noSeSabe(sinRespuesta);
    }
    int olvidado = 0;
    auto c = ContarConfirmadas(r, partes, *estados, olvidado);
    if (!c)
        return noSeSabe(
            QStringLiteral("el servidor de impresión ya no tiene el trabajo Nº %1").arg(olvidado));
    if (retirar) {
        for (ParteTirada& p : c->partes)
            if (p.primera + p.hojas > c->confirmadas)
                p.retirada = true;
        c->enviadas = c->enEnvio = c->confirmadas;
    }
    if (c->confirmadas >= c->total())
        c->estado = EstadoTirada::Completa;
    return c;
}
