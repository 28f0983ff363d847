/*
 * Repeats the chosen boxes in a grid. Abrir collects the originals and fills the four text fields,
 * rejilla turns those fields into counts and pitches in twips, copias and resumen preview the
 * result, and Aceptar makes it. Every check (the fields' form, a zero pitch, room in the job,
 * copies off the sheet) runs before anything changes, so a refused grid leaves the job as it was.
 * The making runs inside one history step: the originals are tied to their number boxes first,
 * then each cell is copied from the originals and its copies are tied among themselves, and the
 * whole grid is selected afterwards.
 */
#include "RepetirCuadros.h"

#include "core/editor/ElementosHoja.h"
#include "core/editor/SeleccionHoja.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <algorithm>
#include <cmath>

namespace {
// The title of every message Aceptar shows.
const QString kTitulo = QStringLiteral("Repetir");

// How many copies one way: a whole number from 1 (a grid of more than the
// job's box limit is refused by the count anyway).
std::optional<int> Copias(const QString& texto) {
    const auto v = LeerNumero(texto);
    // A value below 1, above the job's box limit or with a fraction is refused: 0 or 2.5 give
    // none, and 3 gives 3.
    if (!v || *v < 1 || *v > Documento::kMaxCuadros || *v != std::floor(*v))
        return std::nullopt;
    return static_cast<int>(*v);
}

// The phrase for n new boxes, singular only for exactly 1, with the count grouped in thousands by
// the locale.
QString Cuadros(qint64 n, const QLocale& idioma) {
    return n == 1 ? QStringLiteral("1 cuadro nuevo")
                  : QStringLiteral("%1 cuadros nuevos").arg(FormatoMiles(n, idioma));
}
} // namespace

RepetirCuadros::RepetirCuadros(Documento& documento, SeleccionHoja& seleccion,
                               Preferencias& preferencias, Mensajes& mensajes)
    : m_doc(documento), m_seleccion(seleccion), m_pref(preferencias), m_mensajes(mensajes) {}

// In group mode it takes every selected slot that exists and is in use, once each even if the list
// repeats it; otherwise it takes only the current box. Sorting puts the originals in slot order,
// which fixes the order the copies are made in and which number box atarOriginales finds first.
bool RepetirCuadros::Abrir() {
    m_originales.clear();
    const auto vivo = [&](int i) { return m_doc.existe(i) && m_doc.Cuadros()[i].EnUso; };
    if (m_doc.ModoGrupo()) {
        for (qint16 s : m_doc.Seleccion())
            if (vivo(s) && !m_originales.contains(s))
                m_originales.append(s);
    } else if (vivo(m_doc.CuadroActual())) {
        m_originales.append(m_doc.CuadroActual());
    }
    std::sort(m_originales.begin(), m_originales.end());
    if (m_originales.isEmpty())
        return false;
    // The outline is the union of the originals' rectangles; a null rectangle marks the first one,
    // so the union does not start from the origin.
    m_contorno = {};
    for (int i : m_originales) {
        const QRectF r = ElementosHoja::Rectangulo(m_doc.Cuadros()[i]);
        m_contorno = m_contorno.isNull() ? r : m_contorno.united(r);
    }
    const QLocale& idioma = m_pref.idioma();
    // Both counts start at 1, so the first preview makes no copies.
    columnas = filas = QStringLiteral("1");
    // Copies that just touch, to the hundredth of a centimetre shown.
    const auto paso = [&](double twips) {
        // The size is rounded up to the hundredth, so the copies never overlap: an outline 2.3401
        // cm wide gives 2.35. The 1e-9 keeps a width that is 2.34 up to floating-point error at
        // 2.34.
        return FormatoFijo(std::ceil(CmDeTwips(twips) * 100 - 1e-9) / 100, idioma, 1);
    };
    pasoX = paso(m_contorno.width());
    pasoY = paso(m_contorno.height());
    return true;
}

// It checks the columns, rows, horizontal pitch and vertical pitch in that order and reports the
// first bad one through campo (0 to 3) and error; either pointer may be null.
std::optional<RepetirCuadros::Rejilla> RepetirCuadros::rejilla(int* campo, QString* error) const {
    const auto mal = [&](int k, const QString& texto) -> std::optional<Rejilla> {
        if (campo)
            *campo = k;
        if (error)
            *error = texto;
        return std::nullopt;
    };
    Rejilla r;
    const auto c = Copias(columnas), f = Copias(filas);
    if (!c)
        return mal(0, QStringLiteral("Las copias a lo ancho deben ser un número entero desde 1."));
    if (!f)
        return mal(1, QStringLiteral("Las copias a lo alto deben ser un número entero desde 1."));
    r.columnas = *c;
    r.filas = *f;
    const double maximo = 500; // cm: no sheet is larger
    const auto x = LeerNumero(pasoX), y = LeerNumero(pasoY);
    // A negative pitch is accepted, so copies can run left or upward; only its size is bounded.
    if (!x || std::fabs(*x) > maximo)
        return mal(2, QStringLiteral("El paso horizontal no es válido."));
    if (!y || std::fabs(*y) > maximo)
        return mal(3, QStringLiteral("El paso vertical no es válido."));
    r.pasoX = TwipsDeCm(*x);
    r.pasoY = TwipsDeCm(*y);
    // A pitch that rounds to 0 whole twips is refused only when more than one copy goes that way;
    // with a single column the pitch across is never used.
    if (r.columnas > 1 && TwipsEnteros(r.pasoX) == 0)
        return mal(2, QStringLiteral("Con más de una copia a lo ancho el paso horizontal no puede "
                                     "ser cero: las copias quedarían unas sobre otras."));
    if (r.filas > 1 && TwipsEnteros(r.pasoY) == 0)
        return mal(3, QStringLiteral("Con más de una copia a lo alto el paso vertical no puede "
                                     "ser cero: las copias quedarían unas sobre otras."));
    return r;
}

// With a pitch of 100.4 twips, column 5 lies 502 twips off, where adding a rounded 100 five times
// would give 500.
QPoint RepetirCuadros::desvio(const Rejilla& r, int columna, int fila) {
    // Each cell from the originals, not from the cell before: no drift.
    return {TwipsEnteros(columna * r.pasoX), TwipsEnteros(fila * r.pasoY)};
}

// The originals fill cell (0,0), so each other cell adds one copy per original: 3 originals in a
// grid 2 across by 3 down make 3 × 5 = 15. The product is taken in qint64 so large counts do not
// overflow int.
qint64 RepetirCuadros::nuevos(const Rejilla& r) const {
    return static_cast<qint64>(m_originales.size()) * (qint64{r.columnas} * r.filas - 1);
}

QList<RepetirCuadros::Copia> RepetirCuadros::copias() const {
    const auto r = rejilla();
    // The list is also empty when the new boxes would not fit beside the live ones, so the preview
    // never shows a grid that Aceptar would refuse.
    if (!r || nuevos(*r) > Documento::kMaxCuadros - m_doc.cuadrosVivos())
        return {};
    QList<QRectF> rects;
    for (int i : m_originales)
        rects.append(ElementosHoja::Rectangulo(m_doc.Cuadros()[i]));
    // The sheet in model twips from the origin; a copy counts as off it unless the sheet wholly
    // contains its rectangle.
    const QRectF papel(0, 0, m_doc.Trabajo().HAncho, m_doc.Trabajo().HAlto);
    QList<Copia> copias;
    // Row by row, skipping the originals' own cell, with each cell's copies in the originals'
    // sorted order, which is the same order Aceptar makes them in.
    for (int fila = 0; fila < r->filas; ++fila)
        for (int columna = 0; columna < r->columnas; ++columna) {
            if (fila == 0 && columna == 0)
                continue;
            const QPoint d = desvio(*r, columna, fila);
            for (const QRectF& o : rects) {
                const QRectF rect = o.translated(d);
                copias.append({rect, !papel.contains(rect)});
            }
        }
    return copias;
}

// The tests run in Aceptar's order, so the line returned is the reason Aceptar would give first.
QString RepetirCuadros::resumen() const {
    QString error;
    const auto r = rejilla(nullptr, &error);
    if (!r)
        return error;
    const QLocale& idioma = m_pref.idioma();
    const qint64 n = nuevos(*r);
    if (n == 0)
        return QStringLiteral("Con una copia a lo ancho y una a lo alto no se hace ningún cuadro.");
    const qint64 caben = Documento::kMaxCuadros - m_doc.cuadrosVivos();
    if (n > caben)
        return QStringLiteral("No caben: serían %1 y en el trabajo sólo caben %2 más (32.767 como "
                              "mucho).")
            .arg(Cuadros(n, idioma), FormatoMiles(caben, idioma));
    const QList<Copia> c = copias();
    // The off-sheet copies are counted, then phrased for the single new box, for all of them, for
    // some of them, or for none.
    const auto fuera = std::count_if(c.begin(), c.end(), [](const Copia& x) { return x.fuera; });
    if (fuera > 0 && n == 1)
        return QStringLiteral("El cuadro nuevo quedaría fuera de la hoja.");
    if (fuera == n)
        return QStringLiteral("Los %1 quedarían fuera de la hoja.").arg(Cuadros(n, idioma));
    if (fuera > 0)
        return QStringLiteral("%1 de los %2 %3 fuera de la hoja.")
            .arg(FormatoMiles(qint64{fuera}, idioma), Cuadros(n, idioma),
                 fuera == 1 ? QStringLiteral("quedaría") : QStringLiteral("quedarían"));
    return QStringLiteral("Se harán %1.").arg(Cuadros(n, idioma));
}

// It runs before any copy is made, so copiarCelda copies each original's Boleto already set.
// Boleto holds a number box's slot plus one; a value of 0 or less reads as untied.
QHash<int, int> RepetirCuadros::atarOriginales() {
    QHash<int, int> boletos;
    const std::vector<Cuadro>& cuadros = m_doc.Cuadros();
    for (int o : m_originales) {
        const Cuadro& c = cuadros[o];
        if (!SeAtaABoleto(c.Tipo))
            continue;
        int t = BoletoDeCuadro(cuadros, o);
        // Untied, it belongs to the number box it starts with: one being
        // repeated with it before any other.
        if (c.Boleto <= 0)
            for (int n : m_originales)
                if (cuadros[n].Tipo == TipoCuadro::Numero && cuadros[n].Inicio == c.Inicio) {
                    t = n;
                    break;
                }
        // A box whose number box is not repeated with it is left as it is and gets no entry, so
        // its copies keep the Boleto copied from it.
        if (t < 0 || !m_originales.contains(t))
            continue;
        boletos.insert(o, t);
        // Tied now, it stays with its ticket when the tickets' numbers are
        // programmed afterwards.
        if (c.Boleto != t + 1)
            m_doc.cambiarCuadro(o, [&](Cuadro& x) { x.Boleto = t + 1; });
    }
    return boletos;
}

// Each copy starts as a whole copy of its original moved by d. agregarCuadro claims a slot with
// the defaults at that point and returns a negative slot when it cannot, which stops this cell
// with the remaining originals uncopied.
QHash<int, int> RepetirCuadros::copiarCelda(const Cuadro& defectos, QPoint d, QList<int>& grupo) {
    QHash<int, int> copias;
    for (int o : m_originales) {
        Cuadro copia = m_doc.Cuadros()[o];
        copia.PosX = TwipsEnteros(double(copia.PosX) + d.x());
        copia.PosY = TwipsEnteros(double(copia.PosY) + d.y());
        const int i = m_doc.agregarCuadro(defectos, {copia.PosX, copia.PosY});
        if (i < 0)
            break;
        // The slot's own on-screen colour, as a pasted box takes it.
        copia.ColorFondo = m_doc.Cuadros()[i].ColorFondo;
        copia.Seleccionado = false;
        copia.EnUso = true;
        // The whole copy then overwrites the new slot, so it differs from its original only in the
        // slot's background colour, the cleared selection and the in-use flag.
        m_doc.cambiarCuadro(i, [&](Cuadro& nuevo) { nuevo = copia; });
        copias.insert(o, i);
        grupo.append(i);
    }
    return copias;
}

// An entry whose original or number box got no copy in this cell is skipped, and that copy's
// Boleto keeps pointing where the original's did.
void RepetirCuadros::atarCelda(const QHash<int, int>& celda, const QHash<int, int>& boletos) {
    for (auto it = boletos.begin(); it != boletos.end(); ++it) {
        const int copia = celda.value(it.key(), -1), boleto = celda.value(it.value(), -1);
        if (copia >= 0 && boleto >= 0)
            m_doc.cambiarCuadro(copia, [&](Cuadro& c) { c.Boleto = boleto + 1; });
    }
}

// Each refusal shows its message and returns before the selection or the job is touched.
int RepetirCuadros::Aceptar() {
    const auto aviso = [&](int campo, const QString& texto) {
        m_mensajes.mostrar(texto, kTitulo, Icono::Exclamacion, Botones::Aceptar);
        return campo;
    };
    int campo = 4;
    QString error;
    const auto r = rejilla(&campo, &error);
    if (!r)
        return aviso(campo, error);
    const qint64 n = nuevos(*r);
    // Too few or too many boxes are explained through resumen and send the operator back to the
    // columns field.
    if (n == 0 || n > Documento::kMaxCuadros - m_doc.cuadrosVivos())
        return aviso(0, resumen());
    const QList<Copia> c = copias();
    // A single copy off the sheet refuses the whole grid.
    if (std::any_of(c.begin(), c.end(), [](const Copia& x) { return x.fuera; }))
        return aviso(4, resumen() + QStringLiteral("\rNo se ha hecho ninguna copia: reduzca las "
                                                   "copias o el paso."));

    const Cuadro defectos = m_pref.defectosCuadro();
    // The current selection is cleared first, so only the originals and their copies end up
    // marked.
    m_seleccion.QuitarSeleccion();
    // The originals lead the new group, so the current box becomes the lowest original slot.
    QList<int> grupo = m_originales;
    {
        // Every change in this block forms one history step, which ends when the block closes and
        // before the selection is marked.
        Documento::Paso paso(m_doc, QStringLiteral("repetir %n"));
        Documento::Lote lote(m_doc); // drawn once, before the selection is shown
        const QHash<int, int> boletos = atarOriginales();
        for (int fila = 0; fila < r->filas; ++fila)
            for (int columna = 0; columna < r->columnas; ++columna) {
                if (fila == 0 && columna == 0)
                    continue;
                atarCelda(copiarCelda(defectos, desvio(*r, columna, fila), grupo), boletos);
            }
    }
    // The marks, the current box and the group tools are set after the step has closed.
    for (int i : grupo)
        m_doc.marcarSeleccionado(i, true);
    m_doc.fijarCuadroActual(grupo.first());
    m_seleccion.ArmarSeleccion();
    m_seleccion.HabilitarHerramientasGrupo();
    return -1;
}
