/*
 * Maps each TipoCuadro to a stored key and a Spanish label through one table, decides which boxes
 * belong to which number box's ticket (boleto), and checks a Talonario's settings, returning
 * Spanish messages. A box with Boleto > 0 names its number box by a 1-based slot. A box with
 * Boleto 0 goes with the first live number box that has the same Inicio. ErrorBoleto reports the
 * explicit ties that cannot hold; BoletoDeCuadro and CuadrosDelBoleto give -1 or false for those
 * ties. PilaParaTalonarios suggests a stack size that is a whole multiple of the sets per book,
 * and ErroresTalonario uses it in its hint.
 */
#include "Talonarios.h"

#include "core/trabajo/Valores.h"

#include <QLocale>
#include <array>

namespace {

// `clave` is the name a kind is stored under, empty for Numero; `texto` is its UTF-8 label.
// ClaveTipoCuadro indexes kTipos by the enum value, so the table's order must follow the enum.
struct Tipo {
    TipoCuadro tipo;
    const char* clave;
    const char* texto;
};

// The kinds in the order of the enum.
constexpr std::array<Tipo, 9> kTipos{{
    {TipoCuadro::Numero, "", "Número"},
    {TipoCuadro::Leyenda, "leyenda", "Leyenda de la parte"},
    {TipoCuadro::NumeroTalonario, "talonario", "Número de talonario"},
    {TipoCuadro::TapaTalonario, "tapaTalonario", "Tapa: número de talonario"},
    {TipoCuadro::TapaDesde, "tapaDesde", "Tapa: primer número"},
    {TipoCuadro::TapaHasta, "tapaHasta", "Tapa: último número"},
    {TipoCuadro::TapaTexto, "tapaTexto", "Tapa: texto"},
    {TipoCuadro::Texto, "texto", "Texto fijo"},
    {TipoCuadro::Rango, "rango", "Rango de la tirada"},
}};

} // namespace

// Each entry pairs the label offered for a list with its part legends in order, one legend per
// part.
QList<ListaLeyendas> ListasLeyendas() {
    return {
        {QStringLiteral("ORIGINAL / DUPLICADO / TRIPLICADO / CUADRUPLICADO / QUINTUPLICADO"),
         {QStringLiteral("ORIGINAL"), QStringLiteral("DUPLICADO"), QStringLiteral("TRIPLICADO"),
          QStringLiteral("CUADRUPLICADO"), QStringLiteral("QUINTUPLICADO")}},
        {QStringLiteral("ADQUIRENTE / EMISOR / SUNAT"),
         {QStringLiteral("ADQUIRENTE"), QStringLiteral("EMISOR"), QStringLiteral("SUNAT")}},
    };
}

// Position i in the result is the kind whose enum value is i, so a list index converts directly to
// a TipoCuadro.
QStringList TextosTipoCuadro() {
    QStringList textos;
    for (const Tipo& t : kTipos)
        textos.append(QString::fromUtf8(t.texto));
    return textos;
}

// Numero gives an empty string; no bounds check is made on `t`.
QString ClaveTipoCuadro(TipoCuadro t) {
    return QString::fromLatin1(kTipos[static_cast<size_t>(t)].clave);
}

std::optional<TipoCuadro> TipoCuadroDeClave(const QString& clave) {
    for (const Tipo& t : kTipos)
        if (*t.clave != '\0' && clave == QLatin1StringView(t.clave))
            return t.tipo;
    return std::nullopt;
}

bool EsCuadroDeTapa(TipoCuadro t) {
    return t == TipoCuadro::TapaTalonario || t == TipoCuadro::TapaDesde ||
           t == TipoCuadro::TapaHasta || t == TipoCuadro::TapaTexto;
}

// Numero and Texto are the only kinds that never join a ticket.
bool SeAtaABoleto(TipoCuadro t) {
    return t == TipoCuadro::Leyenda || t == TipoCuadro::NumeroTalonario || t == TipoCuadro::Rango ||
           EsCuadroDeTapa(t);
}

namespace {
// The bounds check comes before the index, so a Boleto that points past the list simply counts as
// not a number box.
bool EsNumeroVivo(const std::vector<Cuadro>& cuadros, qint64 slot) {
    return slot >= 0 && slot < static_cast<qint64>(cuadros.size()) && cuadros[slot].EnUso &&
           cuadros[slot].Tipo == TipoCuadro::Numero;
}
} // namespace

int BoletoDeCuadro(const std::vector<Cuadro>& cuadros, int slot) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    // An explicit tie is never replaced by an Inicio match: if it points at anything other than a
    // live number box, the result is -1.
    if (c.Boleto > 0)
        return EsNumeroVivo(cuadros, qint64{c.Boleto} - 1) ? c.Boleto - 1 : -1;
    // Inicio is compared exactly. With number boxes at slots 0 and 1 both starting at 1, an untied
    // legend starting at 1 goes to slot 0.
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (EsNumeroVivo(cuadros, static_cast<qint64>(i)) && cuadros[i].Inicio == c.Inicio)
            return static_cast<int>(i);
    return -1;
}

std::vector<bool> CuadrosDelBoleto(const std::vector<Cuadro>& cuadros, int numero) {
    std::vector<bool> del(cuadros.size(), false);
    if (!EsNumeroVivo(cuadros, numero))
        return del;
    const double inicio = cuadros[static_cast<size_t>(numero)].Inicio;
    // Untied boxes go with the first number box that starts where they do.
    bool primero = true;
    // `primero` stays true only when no earlier live number box starts at the same Inicio. In the
    // example above it is false for slot 1, so the untied legend is left out of slot 1's ticket.
    for (int i = 0; i < numero && primero; ++i)
        primero = !(EsNumeroVivo(cuadros, i) && cuadros[static_cast<size_t>(i)].Inicio == inicio);
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        // Only boxes in use and of a tying kind are marked; the number box itself is never marked,
        // because Numero does not tie.
        if (c.EnUso && SeAtaABoleto(c.Tipo))
            del[i] = c.Boleto > 0 ? c.Boleto - 1 == numero : primero && c.Inicio == inicio;
    }
    return del;
}

QString ErrorBoleto(const std::vector<Cuadro>& cuadros, int slot) {
    const Cuadro& c = cuadros[static_cast<size_t>(slot)];
    // Free boxes and untied boxes have nothing to check. The checks run in order: a number box
    // that is tied, a box tied to itself, a tie to a slot that is missing or free, and a tie to a
    // box that is not a number box.
    if (!c.EnUso || c.Boleto <= 0)
        return {};
    // `destino` cannot be negative here, since Boleto > 0. The messages give slots 1-based, the
    // same way Boleto counts them.
    const qint64 destino = qint64{c.Boleto} - 1;
    const QString cuadro = QStringLiteral("El cuadro Nº %1").arg(slot + 1);
    if (c.Tipo == TipoCuadro::Numero)
        return QStringLiteral("%1 es de número y no puede pertenecer al boleto de otro cuadro.")
            .arg(cuadro);
    if (destino == slot)
        return QStringLiteral("%1 pertenece a su propio boleto: debe pertenecer al de un cuadro de "
                              "número.")
            .arg(cuadro);
    if (destino >= static_cast<qint64>(cuadros.size()) || !cuadros[destino].EnUso)
        return QStringLiteral("%1 pertenece al boleto del cuadro Nº %2, que no existe.")
            .arg(cuadro)
            .arg(c.Boleto);
    if (cuadros[destino].Tipo != TipoCuadro::Numero)
        return QStringLiteral("%1 pertenece al boleto del cuadro Nº %2, que no es un cuadro de "
                              "número.")
            .arg(cuadro)
            .arg(c.Boleto);
    return {};
}

QStringList TextosOrdenPartes() {
    return {QStringLiteral("Juegos intercalados"), QStringLiteral("Parte por parte")};
}

// A Talonario other than the default always counts. The default one counts only when some box in
// use is not a plain untied number box.
bool UsaTalonarios(const Talonario& t, const std::vector<Cuadro>& cuadros) {
    if (!t.porDefecto())
        return true;
    for (const Cuadro& c : cuadros)
        if (c.EnUso && (c.Tipo != TipoCuadro::Numero || c.Boleto > 0))
            return true;
    return false;
}

// Gives the multiple of `juegos` nearest to `hojas`, taking the lower one on a tie and the upper
// one when the lower is 0. With 50 sets: 70 gives 50, 80 gives 100, 30 gives 50. If the upper
// multiple passes kMaxHojasPorPila, the lower one (or `juegos` itself) is used. The 64-bit
// arithmetic keeps `abajo + juegos` from overflowing.
qint32 PilaParaTalonarios(qint32 hojas, qint32 juegos) {
    if (juegos <= 0)
        return hojas;
    const qint64 abajo = static_cast<qint64>(hojas) / juegos * juegos;
    const qint64 arriba = abajo + juegos;
    qint64 pila = abajo > 0 && hojas - abajo <= arriba - hojas ? abajo : arriba;
    if (pila > kMaxHojasPorPila)
        pila = abajo > 0 ? abajo : juegos;
    return static_cast<qint32>(pila);
}

QStringList ErroresTalonario(const Talonario& t) {
    // Every failed check adds its own message, so one call reports all the problems at once; an
    // empty list means the settings pass.
    QStringList errores;
    if (t.partes < 1 || t.partes > kMaxPartes)
        errores.append(QStringLiteral("El número de partes debe estar entre 1 y %1 (es %2).")
                           .arg(kMaxPartes)
                           .arg(t.partes));
    if (t.leyendas.size() > kMaxPartes)
        errores.append(QStringLiteral("Hay %1 leyendas; un juego tiene como mucho %2 partes.")
                           .arg(t.leyendas.size())
                           .arg(kMaxPartes));
    for (qsizetype i = 0; i < t.leyendas.size(); ++i)
        if (t.leyendas[i].size() > kMaxLeyenda)
            errores.append(QStringLiteral("La leyenda de la parte %1 tiene más de %2 caracteres.")
                               .arg(i + 1)
                               .arg(kMaxLeyenda));
    if (t.juegosPorTalonario < 0 || t.juegosPorTalonario > kMaxJuegosPorTalonario)
        errores.append(QStringLiteral("Los juegos por talonario deben estar entre 1 y %1 (0: sin "
                                      "talonarios).")
                           .arg(Miles(kMaxJuegosPorTalonario)));
    if (t.primerTalonario < 0 || t.primerTalonario > kMaxPrimerTalonario)
        errores.append(QStringLiteral("El primer número de talonario debe estar entre 0 y %1.")
                           .arg(Miles(kMaxPrimerTalonario)));
    if (t.hojasPorPila < 0 || t.hojasPorPila > kMaxHojasPorPila)
        errores.append(QStringLiteral("Las hojas por pila deben estar entre 1 y %1 (0: sin "
                                      "pilas).")
                           .arg(Miles(kMaxHojasPorPila)));
    const qint32 b = t.juegosPorTalonario;
    const qint32 s = t.hojasPorPila;
    // The pile rule is checked only when both values are in range, so a value already reported out
    // of range does not also add a pile message. For example, 120 sheets with 50 sets fails the
    // multiple test (remainder 20), and the suggested size is 100.
    if (b > 0 && b <= kMaxJuegosPorTalonario && s > 0 && s <= kMaxHojasPorPila) {
        // Each stack of a pile holds as many sets as the pile has sheets: only
        // a pile of whole books gives books that the guillotine does not split.
        if (s < b)
            errores.append(QStringLiteral("La pila (%1 hojas) es más chica que un talonario (%2 "
                                          "juegos): cada montón de la pila debe dar talonarios "
                                          "enteros.")
                               .arg(Miles(s), Miles(b)));
        else if (s % b != 0)
            errores.append(QStringLiteral("Las hojas por pila (%1) deben ser múltiplo de los "
                                          "juegos por talonario (%2), para que cada montón de la "
                                          "pila dé talonarios enteros: pruebe con %3.")
                               .arg(Miles(s), Miles(b), Miles(PilaParaTalonarios(s, b))));
    }
    // Covers are asked for only when books exist, so a Talonario that has `tapas` set but 0 sets
    // per book fails.
    if (t.tapas && b <= 0)
        errores.append(QStringLiteral("Las tapas van delante de cada talonario: indique los "
                                      "juegos por talonario."));
    return errores;
}
