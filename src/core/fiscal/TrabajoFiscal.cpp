#include "TrabajoFiscal.h"

#include "core/fiscal/BarrasArgentina.h"

#include <optional>

namespace {
constexpr qint32 kMargen = 600;          // twips from the sheet's left edge and a form's top
constexpr qint32 kColumnaDerecha = 6600; // the number and the legend
constexpr qint32 kPorPunto = 20;         // twips a point
static_assert(kMargen >= kBordeSeguroLateral, "the lines start clear of the sheet's side");

Cuadro Base(qint64 inicio, qint64 fin, float puntos, bool negrita = false) {
    Cuadro c;
    c.EnUso = true;
    c.Inicio = static_cast<double>(inicio);
    c.Fin = static_cast<double>(fin);
    c.Salto = 1;
    c.FontName = QStringLiteral("Arial");
    c.FontSize = puntos;
    c.FontBold = negrita;
    c.ColorFondo = 0xFFFFFF;
    return c;
}

// A header or footer line: a box of fixed text over the form's numbers, so
// that it prints on each of the form's sheets and nothing more.
Cuadro Linea(const QString& texto, qint64 inicio, qint64 fin, float puntos) {
    Cuadro c = Base(inicio, fin, puntos);
    c.Tipo = TipoCuadro::Texto;
    c.TextoIzq = texto;
    return c;
}

// A footer line "… {primero} … {ultimo}": a box of the run's range tied to
// the form's number box, so it prints the numbers of the run that prints it,
// not the request's. Its texts are the line's around the two fields, each
// ending with the series as the number prints it. Nothing for another line.
std::optional<Cuadro> LineaRango(const QString& linea, const PedidoFiscal& q, int numero,
                                 const Cuadro& base) {
    static const QString kPrimero = QStringLiteral("{primero}");
    static const QString kUltimo = QStringLiteral("{ultimo}");
    const qsizetype a = linea.indexOf(kPrimero), b = linea.indexOf(kUltimo);
    if (a < 0 || b < a + kPrimero.size() || !linea.mid(b + kUltimo.size()).trimmed().isEmpty())
        return std::nullopt;
    const QString serie = PrefijoNumero(q.preset, q.autorizacion.serie);
    Cuadro c = base;
    c.Tipo = TipoCuadro::Rango;
    c.TextoIzq = LlenarTextoFiscal(linea.left(a), q) + serie;
    c.TextoDer =
        LlenarTextoFiscal(linea.mid(a + kPrimero.size(), b - a - kPrimero.size()), q) + serie;
    c.Boleto = numero + 1;
    return c;
}

Cuadro Numero(const PedidoFiscal& q, qint64 inicio, qint64 fin) {
    Cuadro c = Base(inicio, fin, 12, true);
    c.TextoIzq = QStringLiteral("Nº ") + PrefijoNumero(q.preset, q.autorizacion.serie);
    c.Cifras = static_cast<qint16>(q.preset.cifrasNumero);
    return c;
}

Cuadro Barras(const QString& cifras, qint64 inicio, qint64 fin) {
    Cuadro c = Base(inicio, fin, 8);
    c.Codigo.simbologia = Simbologia::Itf;
    c.Codigo.modulo = 0.33; // 4 pixels a module on a 300 dpi scan
    c.Codigo.alto = 10;
    c.Codigo.legible = LineaLegible::Debajo;
    c.Codigo.contenido = cifras; // the same symbol on every form of the run
    c.Cifras = 1;
    return c;
}

// Appends `c` at (x, y) and returns its slot.
int Poner(Estado& e, Cuadro c, qint32 x, qint32 y) {
    c.PosX = x;
    c.PosY = y;
    e.Cuadros.push_back(c);
    return static_cast<int>(e.Cuadros.size()) - 1;
}

bool TextoVacio(const QString& linea) {
    return linea.trimmed().isEmpty();
}

// A form's band of the sheet: its top, and the first and last twip its
// lines may take (clear of the cut, or of the sheet's unprintable edge).
struct Franja {
    qint32 arriba = 0;
    qint32 primera = 0;
    qint32 ultima = 0;
};

// Form t of n, each `alto` high: the cuts between forms keep half a margin
// clear, the sheet's top and bottom edges kBordeSeguroVertical.
Franja FranjaDe(int t, int n, qint32 alto) {
    const qint32 arriba = t * alto;
    return {arriba, arriba + (t == 0 ? kBordeSeguroVertical : kMargen / 2),
            arriba + alto - (t == n - 1 ? kBordeSeguroVertical : kMargen / 2)};
}

void PonerFormulario(Estado& e, const PedidoFiscal& q, qint64 inicio, qint64 fin, Franja f) {
    const PresetFiscal& p = q.preset;
    const int numero = Poner(e, Numero(q, inicio, fin), kColumnaDerecha, f.primera);
    Cuadro leyenda = Base(inicio, fin, 9, true);
    leyenda.Tipo = TipoCuadro::Leyenda;
    leyenda.Boleto = numero + 1;
    Poner(e, leyenda, kColumnaDerecha, f.primera + 16 * kPorPunto);
    qint32 y = f.primera;
    for (const QString& linea : p.encabezado) {
        const QString texto = LlenarTextoFiscal(linea, q);
        if (TextoVacio(texto))
            continue; // an optional field left empty takes no line
        Poner(e, Linea(texto, inicio, fin, 8), kMargen, y);
        y += 12 * kPorPunto;
    }
    // The footer's last line ends a line's height above the band's end.
    const qint32 pie = f.ultima - static_cast<qint32>(p.pie.size()) * 11 * kPorPunto;
    qint32 abajo = pie;
    for (const QString& linea : p.pie) {
        const Cuadro texto = Linea(LlenarTextoFiscal(linea, q), inicio, fin, 7);
        Poner(e, LineaRango(linea, q, numero, texto).value_or(texto), kMargen, abajo);
        abajo += 11 * kPorPunto;
    }
    if (p.barras == ReglaBarras::Rg1702) {
        const BarrasArgentina b = ContenidoBarrasArgentina(q.autorizacion);
        // 10 mm of bars and the digits under them, above the footer.
        if (b.error.isEmpty())
            Poner(e, Barras(b.cifras, inicio, fin), kMargen, pie - 900);
    }
}
} // namespace

Estado TrabajoDePedido(const PedidoFiscal& q) {
    Estado e;
    e.Trabajo.HAncho = kAnchoA4;
    e.Trabajo.HAlto = kAltoA4;
    e.Trabajo.HOrienta = true;
    e.Trabajo.HName = QStringLiteral("A4");
    if (q.ultimo < q.primero || q.primero < 1)
        return e; // not a run: the guards say why; a new job's one free slot
    e.Cuadros.clear();
    const qint64 formularios = q.ultimo - q.primero + 1;
    const int porHoja = q.preset.porHoja;
    const qint64 hojas = (formularios + porHoja - 1) / porHoja;
    const qint32 alto = kAltoA4 / porHoja;
    for (int t = 0; t < porHoja; ++t) {
        const qint64 inicio = q.primero + t * hojas;
        if (inicio > q.ultimo)
            break; // a run shorter than a sheet leaves the last places blank
        PonerFormulario(e, q, inicio, std::min(q.ultimo, inicio + hojas - 1),
                        FranjaDe(t, porHoja, alto));
    }
    e.SerieLibro = q.serieLibro;
    e.Talonario.partes = static_cast<int>(q.preset.partes.size());
    for (const QStringList& leyendas : q.preset.partes)
        e.Talonario.leyendas.append(leyendas.join(QStringLiteral(" – ")));
    return e;
}
