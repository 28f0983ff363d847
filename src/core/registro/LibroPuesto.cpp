/*
 * Keeps two JSON arrays in a workstation's data folder: entries a run still owes the ledger, and
 * blocks of numbers reserved ahead for printing while the ledger is away. Every change goes
 * through Cambiar, which takes a lock file, reads the whole array, lets a callback edit it in
 * memory and writes it back in one replace. Reads filter entries by ledger description and quietly
 * drop malformed ones. PonerAlDia replays owed entries through Anotar, which first subtracts what
 * the ledger already holds for the run.
 */
#include "core/registro/LibroPuesto.h"

#include "core/registro/Libro.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

namespace {
// Both files share one lock named after this one (see Cerrojo), so a change to either file keeps
// out changes to the other.
const QString kArchivo = QStringLiteral("registro-pendiente.json");
const QString kBloques = QStringLiteral("registro-bloques.json");
// A file past this is no file of ours: read as holding nothing.
constexpr qint64 kTamanoMaximo = 16 * 1024 * 1024;

// Each range is stored as a [lo, hi] pair of strings, because JSON numbers in Qt are doubles and
// strings keep every qint64 exact.
QJsonArray AJson(const ConjuntoRangos& c) {
    QJsonArray a;
    for (const Rango& r : c.rangos())
        a.append(QJsonArray{QString::number(r.lo), QString::number(r.hi)});
    return a;
}

// A missing key gives an empty set. Pairs that fail to parse or are inverted are dropped one by
// one, not the whole set.
ConjuntoRangos DeJson(const QJsonValue& v) {
    ConjuntoRangos c;
    for (const QJsonValue& par : v.toArray()) {
        const QJsonArray a = par.toArray();
        bool bienLo = false, bienHi = false;
        const Rango r{a.at(0).toString().toLongLong(&bienLo),
                      a.at(1).toString().toLongLong(&bienHi)};
        if (bienLo && bienHi && !r.vacio())
            c.agregar(r);
    }
    return c;
}

QJsonObject AJson(const PendienteLibro& p) {
    return {{QStringLiteral("registro"), p.registro},
            {QStringLiteral("serie"), p.serie},
            {QStringLiteral("tirada"), p.tirada},
            {QStringLiteral("corrida"), p.corrida},
            {QStringLiteral("reimpresion"), p.reimpresion},
            {QStringLiteral("operador"), p.operador},
            {QStringLiteral("confirmados"), AJson(p.confirmados)},
            {QStringLiteral("enviados"), AJson(p.enviados)},
            {QStringLiteral("libres"), AJson(p.libres)}};
}

PendienteLibro DeJson(const QJsonObject& o) {
    PendienteLibro p;
    p.registro = o.value(QStringLiteral("registro")).toString();
    p.serie = o.value(QStringLiteral("serie")).toString();
    p.tirada = o.value(QStringLiteral("tirada")).toString();
    p.corrida = o.value(QStringLiteral("corrida")).toString();
    p.reimpresion = o.value(QStringLiteral("reimpresion")).toBool();
    p.operador = o.value(QStringLiteral("operador")).toString();
    p.confirmados = DeJson(o.value(QStringLiteral("confirmados")));
    p.enviados = DeJson(o.value(QStringLiteral("enviados")));
    p.libres = DeJson(o.value(QStringLiteral("libres")));
    return p;
}

QJsonObject AJson(const BloquePuesto& b) {
    return {{QStringLiteral("registro"), b.registro},
            {QStringLiteral("serie"), b.serie},
            {QStringLiteral("tirada"), b.tirada},
            {QStringLiteral("numeros"), AJson(ConjuntoRangos{b.numeros})},
            {QStringLiteral("usados"), AJson(b.usados)}};
}

// `numeros` is taken only when the file holds exactly one range; otherwise it keeps its default,
// and LeerBloques keeps the block only if that default is non-empty. Used numbers are clipped to
// the block, so the file cannot mark numbers outside it.
BloquePuesto BloqueDeJson(const QJsonObject& o) {
    BloquePuesto b;
    b.registro = o.value(QStringLiteral("registro")).toString();
    b.serie = o.value(QStringLiteral("serie")).toString();
    b.tirada = o.value(QStringLiteral("tirada")).toString();
    const ConjuntoRangos numeros = DeJson(o.value(QStringLiteral("numeros")));
    if (numeros.rangos().size() == 1)
        b.numeros = numeros.rangos().front();
    b.usados = DeJson(o.value(QStringLiteral("usados"))).comun(numeros);
    return b;
}

// A missing or unreadable file, one past the size limit, or content that is not a JSON array all
// read as an empty array.
QJsonArray LeerArreglo(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kTamanoMaximo)
        return {};
    return QJsonDocument::fromJson(f.readAll()).array();
}

// Entries lacking a series, a run or any numbers are dropped.
std::vector<PendienteLibro> Leer(const QString& ruta) {
    std::vector<PendienteLibro> lista;
    for (const QJsonValue& v : LeerArreglo(ruta)) {
        PendienteLibro p = DeJson(v.toObject());
        if (!p.serie.isEmpty() && !p.tirada.isEmpty() && !p.vacio())
            lista.push_back(std::move(p));
    }
    return lista;
}

std::vector<BloquePuesto> LeerBloques(const QString& ruta) {
    std::vector<BloquePuesto> lista;
    for (const QJsonValue& v : LeerArreglo(ruta)) {
        BloquePuesto b = BloqueDeJson(v.toObject());
        if (!b.serie.isEmpty() && !b.tirada.isEmpty() && !b.numeros.vacio())
            lista.push_back(std::move(b));
    }
    return lista;
}

template <typename T>
bool Escribir(const QString& ruta, const std::vector<T>& lista, QString& error) {
    // An empty list never creates a file, but a list that empties an existing file writes [].
    // QSaveFile writes aside and replaces the file on commit, so a failed write leaves the
    // previous file whole.
    if (lista.empty() && !QFile::exists(ruta))
        return true;
    QJsonArray a;
    for (const T& x : lista)
        a.append(AJson(x));
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(a).toJson()) >= 0 && f.commit())
        return true;
    error = f.errorString();
    return false;
}

// Two programs of one workstation may note at once.
struct Cerrojo {
    // A lock left for 30 s counts as stale and can be taken over; otherwise this waits up to 10 s.
    // The lock is released when the QLockFile member is destroyed.
    explicit Cerrojo(const QString& carpeta) : archivo(carpeta + u'/' + kArchivo + ".lock") {
        archivo.setStaleLockTime(30000);
        tomado = archivo.tryLock(10000);
    }
    QLockFile archivo;
    // Whether the lock was taken; callers must check it before touching the file.
    bool tomado = false;
};

template <typename T> std::vector<T> LeerLista(const QString& ruta);
template <> std::vector<PendienteLibro> LeerLista(const QString& ruta) {
    return Leer(ruta);
}
template <> std::vector<BloquePuesto> LeerLista(const QString& ruta) {
    return LeerBloques(ruta);
}

// What file `archivo` of folder `carpeta` keeps for ledger `registro`.
template <typename T>
std::vector<T> DelRegistro(const QString& carpeta, const QString& archivo,
                           const QString& registro) {
    // Reads without the lock, so a read may see the file just before a concurrent change.
    std::vector<T> lista = LeerLista<T>(carpeta + u'/' + archivo);
    std::erase_if(lista, [&](const T& x) { return x.registro != registro; });
    return lista;
}

// File `archivo` of folder `carpeta` read, changed by `cambio` (false: leave
// it as it was) and written back, with this workstation's other programs
// kept out meanwhile. False, and why, when it could not be.
template <typename T, typename Cambio>
bool Cambiar(const QString& carpeta, const QString& archivo, Cambio cambio, QString& error) {
    // An empty folder, or one that cannot be created, fails before any lock is taken.
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta)) {
        error = QStringLiteral("no hay carpeta de datos donde guardarlo");
        return false;
    }
    Cerrojo cerrojo(carpeta);
    if (!cerrojo.tomado) {
        error = QStringLiteral("otro programa tiene tomado %1").arg(archivo);
        return false;
    }
    const QString ruta = carpeta + u'/' + archivo;
    std::vector<T> lista = LeerLista<T>(ruta);
    // When the callback returns false, nothing is written and the call still succeeds.
    return !cambio(lista) || Escribir(ruta, lista, error);
}

// Notes `p`'s numbers the ledger does not hold yet; why not when it could not.
std::optional<QString> Anotar(Libro& libro, const PendienteLibro& p) {
    // Only owed numbers this run (or its reprint) has not already printed are noted, so an entry
    // whose earlier write did reach the ledger is not doubled.
    bool leidos = false;
    const auto eventos = libro.eventos(p.serie, &leidos);
    if (!leidos)
        return QStringLiteral("no se pudieron leer sus eventos");
    ConjuntoRangos hechos = ImpresosPor(eventos, p.tirada, p.reimpresion);
    // Each missing range becomes its own event in its own transaction. Once noted, it joins
    // `hechos`, so a sent range that overlaps a confirmed one is noted once. After a failure,
    // ranges already noted stay in the ledger and the next attempt subtracts them.
    const auto anotar = [&](const ConjuntoRangos& numeros, TipoEvento tipo) {
        const ConjuntoRangos faltan = numeros.menos(hechos);
        for (const Rango& r : faltan.rangos()) {
            EventoLibro e;
            e.serie = p.serie;
            e.numeros = r;
            e.operador = p.operador;
            e.tipo = p.reimpresion ? TipoEvento::Reimpreso : tipo;
            // A reprint carries no run and is known only by this motive prefix. ImpresosPor
            // matches that prefix, so the two texts must stay in step.
            if (p.reimpresion)
                e.motivo = QStringLiteral("reimpresión (tirada %1)").arg(p.tirada);
            else
                e.tirada = p.tirada;
            // The text is appended after the prefix, so the reprint's motive still starts with it.
            e.motivo += QStringLiteral("%1anotado al volver el registro")
                            .arg(e.motivo.isEmpty() ? QString() : QStringLiteral("; "));
            QString error;
            if (!libro.anotar(e, error))
                return std::optional<QString>(error);
            hechos.agregar(r);
        }
        return std::optional<QString>();
    };
    if (auto error = anotar(p.confirmados, TipoEvento::Confirmado))
        return error;
    if (auto error = anotar(p.enviados, TipoEvento::Enviado))
        return error;
    QString error;
    // Numbers the run never handed over go back to the series, less any the ledger shows as
    // printed. Reprints release nothing.
    if (!p.reimpresion && !p.libres.menos(hechos).vacio() &&
        !libro.liberarTirada(p.tirada, p.libres.menos(hechos), error))
        return error;
    return std::nullopt;
}
} // namespace

// Sent, confirmed and reprinted numbers all count. With an empty run every such event counts.
// Otherwise a normal run matches on its run field, and a reprint matches on a Reimpreso motive
// starting "reimpresión (tirada T7)" for run T7; the closing parenthesis stops run T70 from
// matching.
ConjuntoRangos ImpresosPor(const std::vector<EventoLibro>& eventos, const QString& tirada,
                           bool reimpresion) {
    const QString suya = QStringLiteral("reimpresión (tirada %1)").arg(tirada);
    ConjuntoRangos c;
    for (const EventoLibro& e : eventos) {
        const bool impreso = e.tipo == TipoEvento::Confirmado || e.tipo == TipoEvento::Reimpreso ||
                             e.tipo == TipoEvento::Enviado;
        if (!impreso)
            continue;
        if (tirada.isEmpty() || (!reimpresion && e.tirada == tirada) ||
            (reimpresion && e.tipo == TipoEvento::Reimpreso && e.motivo.startsWith(suya)))
            c.agregar(e.numeros);
    }
    return c;
}

bool GuardarPendiente(const QString& carpeta, const PendienteLibro& p, QString& error) {
    return Cambiar<PendienteLibro>(
        carpeta, kArchivo,
        [&](std::vector<PendienteLibro>& lista) {
            // When a run is named, that run's entry for the same ledger is replaced and the new
            // one goes to the end. With no run named, entries simply accumulate.
            if (!p.corrida.isEmpty())
                std::erase_if(lista, [&](const PendienteLibro& q) {
                    return q.corrida == p.corrida && q.registro == p.registro;
                });
            lista.push_back(p);
            return true;
        },
        error);
}

std::vector<PendienteLibro> Pendientes(const QString& carpeta, const QString& registro) {
    return DelRegistro<PendienteLibro>(carpeta, kArchivo, registro);
}

bool GuardarBloque(const QString& carpeta, const BloquePuesto& b, QString& error) {
    return Cambiar<BloquePuesto>(
        carpeta, kBloques,
        [&](std::vector<BloquePuesto>& lista) {
            // Appended with no check against overlapping blocks.
            lista.push_back(b);
            return true;
        },
        error);
}

std::vector<BloquePuesto> Bloques(const QString& carpeta, const QString& registro) {
    return DelRegistro<BloquePuesto>(carpeta, kBloques, registro);
}

std::optional<BloquePuesto> TomarDeBloque(const QString& carpeta, const QString& registro,
                                          const QString& serie, const ConjuntoRangos& numeros,
                                          QString& error) {
    std::optional<BloquePuesto> tomado;
    // With no folder or nothing to take, nullopt comes back with `error` untouched.
    if (carpeta.isEmpty() || numeros.vacio())
        return tomado;
    const bool escrito = Cambiar<BloquePuesto>(
        carpeta, kBloques,
        [&](std::vector<BloquePuesto>& lista) {
            // The first block of this ledger and series whose free numbers cover the whole request
            // is used. A block 100-199 with 100-149 used can give 150-160 but not 190-210. When no
            // block covers the request, nothing is written and nullopt comes back with `error`
            // untouched; a failed write also returns nullopt.
            for (BloquePuesto& b : lista)
                if (b.registro == registro && b.serie == serie &&
                    numeros.menos(b.libres()).vacio()) {
                    b.usados.agregar(numeros);
                    tomado = b;
                    return true;
                }
            return false;
        },
        error);
    return escrito ? tomado : std::nullopt;
}

bool DevolverABloque(const QString& carpeta, const QString& tirada, const ConjuntoRangos& numeros,
                     QString& error) {
    return Cambiar<BloquePuesto>(
        carpeta, kBloques,
        [&](std::vector<BloquePuesto>& lista) {
            // Blocks are matched by run alone, whatever their ledger or series, and the file is
            // rewritten even when no block matches.
            for (BloquePuesto& b : lista)
                if (b.tirada == tirada)
                    b.usados = b.usados.menos(numeros);
            return true;
        },
        error);
}

QStringList PonerAlDia(Libro& libro, const QString& carpeta) {
    QStringList dicho;
    if (carpeta.isEmpty() || !QFile::exists(carpeta + u'/' + kArchivo))
        return dicho;
    // Entries are owed to the ledger named by this connection's description; entries for other
    // ledgers stay in the file untouched.
    const QString registro = libro.conexion().descripcion();
    const auto alDia = [&](std::vector<PendienteLibro>& lista) {
        std::vector<PendienteLibro> quedan;
        // Each owed entry is noted while the file lock is held. A failed entry stays in the file
        // with a line saying why; a noted one leaves the file with a line saying so.
        for (PendienteLibro& p : lista) {
            if (p.registro != registro) {
                quedan.push_back(std::move(p));
            } else if (const auto error = Anotar(libro, p)) {
                dicho << QStringLiteral("La tirada %1 sigue sin anotar en el registro de "
                                        "numeración (serie %2): %3.")
                             .arg(p.tirada, p.serie, *error);
                quedan.push_back(std::move(p));
            } else {
                dicho << QStringLiteral("Se anotó en el registro de numeración lo que faltaba de "
                                        "la tirada %1 (serie %2), pendiente desde que el "
                                        "registro no respondió.")
                             .arg(p.tirada, p.serie);
            }
        }
        lista = std::move(quedan);
        return true;
    };
    // A failed rewrite is reported only when something was already said, since anything noted will
    // be subtracted on the next attempt.
    QString error;
    // Another program of this workstation at it (the lock) tries again later.
    if (!Cambiar<PendienteLibro>(carpeta, kArchivo, alDia, error) && !dicho.isEmpty())
        dicho << QStringLiteral("No se pudo reescribir %1: %2 (lo ya anotado no se anotará dos "
                                "veces).")
                     .arg(QDir::toNativeSeparators(carpeta + u'/' + kArchivo), error);
    return dicho;
}
