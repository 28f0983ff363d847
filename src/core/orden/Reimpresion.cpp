#include "Reimpresion.h"

#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Valores.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The sheets of the sets (from 0) that carry number n, and the sheet the
// cover of its book goes before (-1: none), in a stacked run.
std::optional<std::pair<qint32, qint32>> HojaDeNumero(const SecuenciaHojas& s, qint64 n) {
    const DisposicionTalonario& d = s.disposicion;
    const qint64 desvio = n - static_cast<qint64>(d.inicio);
    if (desvio % d.paso != 0 || desvio / d.paso < 0 || desvio / d.paso >= d.juegos)
        return std::nullopt;
    const qint64 g = desvio / d.paso;
    const qint64 porPila = static_cast<qint64>(d.montones) * d.hojasPila;
    const qint32 p = static_cast<qint32>(std::min<qint64>(g / porPila, d.pilasEnteras));
    const qint64 a = d.inicioPila(p);
    const qint64 r = g - d.montones * a;
    const qint64 i = r % d.hojasDePila(p);
    const qint64 b = s.talonario.juegosPorTalonario;
    const qint32 tapa = s.conTapas() ? static_cast<qint32>(a + i - i % b) : -1;
    return std::pair{static_cast<qint32>(a + i), tapa};
}

} // namespace

std::optional<std::pair<qint64, qint64>> NumerosDeTirada(const SecuenciaHojas& s,
                                                         const std::vector<Cuadro>& cuadros) {
    const DisposicionTalonario& d = s.disposicion;
    if (d.apilada) {
        if (d.juegos <= 0)
            return std::nullopt;
        const qint64 primero = static_cast<qint64>(d.inicio);
        const qint64 ultimo = primero + (d.juegos - 1) * d.paso;
        return std::pair{std::min(primero, ultimo), std::max(primero, ultimo)};
    }
    std::optional<std::pair<qint64, qint64>> r;
    for (const Cuadro& c : cuadros) {
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero || c.Salto <= 0)
            continue;
        // Every box prints its whole series: the run lasts as its longest one.
        const auto bajo = static_cast<qint64>(std::min(c.Inicio, c.Fin));
        const auto alto = static_cast<qint64>(std::max(c.Inicio, c.Fin));
        r = r ? std::pair{std::min(r->first, bajo), std::max(r->second, alto)}
              : std::pair{bajo, alto};
    }
    return r;
}

namespace {

// The sheets of the sets (from 0) that carry number n (one of the run's
// numbers); in a stacked run with covers, the sheet its book's cover goes
// before in `tapa`.
QList<qint32> HojasDeNumero(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros, qint64 n,
                            std::optional<qint32>* tapa) {
    QList<qint32> hojas;
    if (s.disposicion.apilada) {
        if (const auto h = HojaDeNumero(s, n)) {
            hojas.append(h->first);
            if (h->second >= 0)
                *tapa = h->second;
        }
        return hojas;
    }
    // Each box its own series: the sheets where one of them prints n.
    for (const Cuadro& c : cuadros) {
        if (!c.EnUso || c.Tipo != TipoCuadro::Numero || c.Salto <= 0)
            continue;
        const double paso = c.Inicio <= c.Fin ? c.Salto : -c.Salto;
        const double k = (static_cast<double>(n) - c.Inicio) / paso;
        if (k >= 0 && k == std::floor(k) && k < s.disposicion.hojas &&
            !TextoCuadroHoja(c, static_cast<qint32>(k)).isEmpty())
            hojas.append(static_cast<qint32>(k));
    }
    return hojas;
}

// Numbers `desde` to `hasta` (desde <= hasta) into `fuera`, at most up to
// kMaxFuera of them in all; counted without overflow at the ends of 64 bits.
void AgregarFuera(qint64 desde, qint64 hasta, QList<qint64>* fuera) {
    if (!fuera)
        return;
    for (qint64 n = desde; fuera->size() < kMaxFuera; ++n) {
        fuera->append(n);
        if (n == hasta)
            break;
    }
}

} // namespace

QList<qint64> HojasConNumeros(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              qint64 desde, qint64 hasta, bool tapas, QList<qint64>* fuera) {
    std::set<qint64> lugares;
    const auto agregar = [&](const HojaImpresa& h) {
        if (const qint64 l = s.lugar(h); l >= 0)
            lugares.insert(l);
    };
    const auto numeros = NumerosDeTirada(s, cuadros);
    if (!numeros || hasta < numeros->first || desde > numeros->second || desde > hasta) {
        if (desde <= hasta)
            AgregarFuera(desde, hasta, fuera);
        return {};
    }
    // Only the numbers the run carries are looked for, one by one.
    if (desde < numeros->first)
        AgregarFuera(desde, numeros->first - 1, fuera);
    const qint64 primero = std::max(desde, numeros->first);
    const qint64 ultimo = std::min(hasta, numeros->second);
    for (qint64 n = primero;; ++n) {
        std::optional<qint32> tapa;
        const QList<qint32> hojas = HojasDeNumero(s, cuadros, n, &tapa);
        if (hojas.isEmpty() && fuera)
            fuera->append(n);
        if (tapas && tapa)
            agregar({ClaseHoja::Tapa, *tapa, 0});
        for (const qint32 k : hojas)
            for (const int p : s.partes)
                agregar({ClaseHoja::Juego, k, p});
        if (n == ultimo)
            break; // never past it: `ultimo` may be the largest qint64
    }
    if (hasta > numeros->second)
        AgregarFuera(numeros->second + 1, hasta, fuera);
    return QList<qint64>(lugares.begin(), lugares.end());
}

std::optional<QList<std::pair<qint64, qint64>>> LeerNumeros(const QString& texto, qint64 maximo) {
    QList<std::pair<qint64, qint64>> tramos;
    qint64 cuantos = 0;
    for (const QString& parte : texto.split(u',')) {
        const QStringList extremos = parte.trimmed().split(u'-');
        if (extremos.size() > 2)
            return std::nullopt;
        bool ok1 = false, ok2 = false;
        const qint64 desde = extremos[0].trimmed().toLongLong(&ok1);
        const qint64 hasta = extremos.size() == 2 ? extremos[1].trimmed().toLongLong(&ok2) : desde;
        if (!ok1 || (extremos.size() == 2 && !ok2) || desde > hasta || desde < 0)
            return std::nullopt;
        // Both ends are 0 or more: hasta - desde cannot overflow, the + 1 may.
        if (hasta - desde >= maximo - cuantos)
            return std::nullopt;
        cuantos += hasta - desde + 1;
        tramos.append({desde, hasta});
    }
    return tramos;
}

namespace {

QString Tramo(const std::pair<qint64, qint64>& t) {
    return t.first == t.second ? QString::number(t.first)
                               : QStringLiteral("%1-%2").arg(t.first).arg(t.second);
}

// A list naming numbers past the run's is refused before anything is built:
// a range far outside it would otherwise be walked number by number.
QString ErrorFueraDeTirada(const std::optional<std::pair<qint64, qint64>>& numeros,
                           const QList<std::pair<qint64, qint64>>& tramos) {
    if (!numeros)
        return QStringLiteral("La tirada no lleva números que reimprimir.");
    for (const auto& t : tramos)
        if (t.first < numeros->first || t.second > numeros->second)
            return QStringLiteral("La tirada lleva los números del %1 al %2: %3 no está en ella.")
                .arg(numeros->first)
                .arg(numeros->second)
                .arg(Tramo(t));
    return {};
}

// The numbers of `tramos` (within the run's) that are not in `fuera`.
QList<qint64> NumerosHallados(const QList<std::pair<qint64, qint64>>& tramos,
                              const QList<qint64>& fuera) {
    std::set<qint64> n;
    for (const auto& [desde, hasta] : tramos)
        for (qint64 i = desde;; ++i) {
            n.insert(i);
            if (i == hasta)
                break; // never past it, even at the end of 64 bits
        }
    for (const qint64 f : fuera)
        n.erase(f);
    return QList<qint64>(n.begin(), n.end());
}

} // namespace

Reimpresion BuscarReimpresion(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                              const QList<std::pair<qint64, qint64>>& tramos, bool tapas) {
    Reimpresion r;
    r.error = ErrorFueraDeTirada(NumerosDeTirada(s, cuadros), tramos);
    if (!r.error.isEmpty())
        return r;
    for (const auto& [desde, hasta] : tramos)
        r.lugares += HojasConNumeros(s, cuadros, desde, hasta, tapas, &r.fuera);
    // Ranges may overlap ("10-20, 15"): each sheet is printed once, in run order.
    std::sort(r.lugares.begin(), r.lugares.end());
    r.lugares.erase(std::unique(r.lugares.begin(), r.lugares.end()), r.lugares.end());
    std::sort(r.fuera.begin(), r.fuera.end());
    r.fuera.erase(std::unique(r.fuera.begin(), r.fuera.end()), r.fuera.end());
    r.numeros = NumerosHallados(tramos, r.fuera);
    return r;
}

std::shared_ptr<const SecuenciaHojas>
SecuenciaReimpresion(const SecuenciaHojas& s, const Reimpresion& r, bool hojasEnteras) {
    auto c = std::make_shared<SecuenciaHojas>(s);
    c->seleccion = std::make_shared<const QList<qint64>>(r.lugares);
    if (!hojasEnteras)
        c->soloNumeros = std::make_shared<const QList<qint64>>(r.numeros);
    return c;
}

QString TextoNumerosFuera(const QList<qint64>& fuera) {
    QStringList n;
    for (const qint64 x : fuera.first(std::min<qsizetype>(fuera.size(), 10)))
        n.append(QString::number(x));
    return QStringLiteral("ninguna hoja de la tirada lleva %1%2")
        .arg(n.join(QStringLiteral(", ")), fuera.size() > 10 ? QStringLiteral(" ...") : QString());
}

QString TextoHojasReimpresion(const SecuenciaHojas& s, const QList<qint64>& lugares, int maximo) {
    const QLocale es(QLocale::Spanish);
    QStringList hojas;
    for (const qint64 l : lugares.first(std::min<qsizetype>(lugares.size(), maximo))) {
        const HojaImpresa h = s.en(l);
        const QString detalle = DetalleHoja(s, h);
        // A cover is named by its book; a sheet of the sets by its place in the pile.
        hojas.append(h.clase == ClaseHoja::Tapa ? detalle
                     : detalle.isEmpty()        ? FormatoMiles(h.hoja + 1, es)
                                                : FormatoMiles(h.hoja + 1, es) + u' ' + detalle);
    }
    if (lugares.size() > maximo)
        hojas.append(QStringLiteral("..."));
    const QString cuantas = lugares.size() == 1
                                ? QStringLiteral("1 hoja")
                                : QStringLiteral("%1 hojas").arg(FormatoMiles(lugares.size(), es));
    return cuantas + QStringLiteral(": ") + hojas.join(QStringLiteral(", "));
}

namespace {

// The books (their numbers) that hold one of `numeros`, in a stacked run.
std::set<qint64> LibrosPedidos(const SecuenciaHojas& s, const QList<qint64>& numeros) {
    std::set<qint64> libros;
    const DisposicionTalonario& d = s.disposicion;
    for (const qint64 n : numeros)
        libros.insert(NumeroTalonario(s, (n - static_cast<qint64>(d.inicio)) / d.paso));
    return libros;
}

QString Lista(const std::set<qint64>& v, int maximo) {
    QStringList t;
    for (auto it = v.begin(); it != v.end() && t.size() < maximo; ++it)
        t.append(QString::number(*it));
    if (static_cast<qsizetype>(v.size()) > maximo)
        t.append(QStringLiteral("... (%1 en total)").arg(v.size()));
    return t.join(QStringLiteral(", "));
}

} // namespace

QString TextoCompaneros(const SecuenciaHojas& s, const std::vector<Cuadro>& cuadros,
                        const Reimpresion& r, int maximo) {
    SecuenciaHojas entera = s;
    entera.seleccion.reset();
    entera.soloNumeros.reset();
    const DisposicionTalonario& d = s.disposicion;
    const std::set<qint64> pedidos = d.apilada ? LibrosPedidos(s, r.numeros) : std::set<qint64>{};
    std::set<qint64> numeros, libros;
    for (const qint64 l : r.lugares) {
        const HojaImpresa h = entera.en(l);
        if (h.clase == ClaseHoja::Tapa) {
            for (qint32 j = 0; j < d.montones; ++j)
                if (const qint64 g = d.juego(h.hoja, j); g < d.juegos)
                    if (const qint64 b = NumeroTalonario(s, g); !pedidos.count(b))
                        libros.insert(b);
            continue;
        }
        for (size_t i = 0; i < cuadros.size(); ++i)
            if (cuadros[i].EnUso && cuadros[i].Tipo == TipoCuadro::Numero)
                if (const auto n = NumeroEnHoja(cuadros, static_cast<int>(i), entera, h))
                    if (!std::binary_search(r.numeros.begin(), r.numeros.end(), *n))
                        numeros.insert(*n);
    }
    QStringList partes;
    if (!numeros.empty())
        partes.append(Lista(numeros, maximo));
    if (!libros.empty())
        partes.append((libros.size() == 1 ? QStringLiteral("la tapa del talonario %1")
                                          : QStringLiteral("las tapas de los talonarios %1"))
                          .arg(Lista(libros, maximo)));
    if (partes.isEmpty())
        return {};
    return QStringLiteral("Las hojas enteras imprimen de nuevo otros números: descarte %1.")
        .arg(partes.join(QStringLiteral(" y ")));
}
