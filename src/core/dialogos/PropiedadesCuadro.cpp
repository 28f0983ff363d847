/*
 * Edits the properties of one box or of a group of selected boxes. Abrir fills the fields from the
 * box, or for a group from what all its boxes share, and opens a history step. The field handlers
 * keep the copies count current and check positions, while the font and colour choosers write to
 * the boxes at once. Aceptar refuses the first bad field through CampoErroneo, then writes every
 * box in one batch. In a group programmed as a series, Inicio, Fin and Salto describe the whole
 * series, shared out box by box in reading order; otherwise each box keeps its numbers.
 */
#include "PropiedadesCuadro.h"

#include "core/codigos/DibujoCodigo.h"
#include "core/editor/ElementosHoja.h"
#include "core/fallas/Falla.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Limites.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Talonarios.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <cmath>

namespace {
// The rotation field holds an index into this list, 0 to 3, not degrees.
const int kRotaciones[] = {0, 90, 180, 270};

// A number as the operator types it: its shortest form, no digit grouping.
QString Plano(double v, const QLocale& idioma) {
    // Used for fields the operator edits, so a number shows the way it would be typed.
    return FormatoGeneral(v, idioma, true);
}

// A number of the series fields, digit grouping read as the locale writes it.
std::optional<double> Serie(const QString& texto, const QLocale& idioma) {
    return LeerNumeroAgrupado(texto, idioma);
}

// A numbering field's number; 0 for a text that is none, when so asked.
std::optional<double> NumeroDeCampo(const QString& texto, bool ceroSiNoEsNumero,
                                    const QLocale& idioma) {
    const auto v = Serie(texto, idioma);
    // When asked, text that is no number counts as 0, so a count can still be shown while a field
    // is half typed.
    if (!v && ceroSiNoEsNumero)
        return 0.0;
    return v;
}
} // namespace

PropiedadesCuadro::PropiedadesCuadro(Documento& documento, Preferencias& preferencias,
                                     Mensajes& mensajes)
    : m_doc(documento), m_pref(preferencias), m_mensajes(mensajes) {}

QList<int> PropiedadesCuadro::cuadros() const {
    // A single box is the index that was opened; a group is the document's selection as it stands
    // now.
    if (!m_grupo)
        return {m_cuadro};
    return QList<int>(m_doc.Seleccion().begin(), m_doc.Seleccion().end());
}

QList<int> PropiedadesCuadro::ordenDeLectura() const {
    QList<std::pair<int, QRectF>> cuadros;
    // Boxes that no longer exist are dropped before ordering.
    for (int i : this->cuadros())
        if (m_doc.existe(i))
            cuadros.append({i, ElementosHoja::Rectangulo(m_doc.Cuadros()[i])});
    return OrdenDeLectura(cuadros);
}

std::optional<SerieGrupo> PropiedadesCuadro::serieGrupo(bool ceroSiNoEsNumero) const {
    const bool cero = ceroSiNoEsNumero;
    const auto inicio = NumeroDeCampo(campo.Inicio, cero, m_pref.idioma()),
               fin = NumeroDeCampo(campo.Fin, cero, m_pref.idioma()),
               salto = NumeroDeCampo(campo.Salto, cero, m_pref.idioma());
    if (!inicio || !fin || !salto)
        return std::nullopt;
    // The step is passed through RedondearPar and held as qint64; the start and end stay exactly
    // as read.
    return SerieGrupo{*inicio, *fin, static_cast<qint64>(RedondearPar(*salto))};
}

std::optional<QString> PropiedadesCuadro::copias(bool ceroSiNoEsNumero) const {
    if (m_serie) {
        const auto s = serieGrupo(ceroSiNoEsNumero);
        // A step under 1, or a span over twice kMaxNumeroSerie, gives no count, and callers then
        // keep the field as it was.
        if (!s || s->salto < 1 || std::fabs(s->fin - s->inicio) > 2 * kMaxNumeroSerie)
            return std::nullopt;
        // In a series group the count comes from HojasGrupo, which depends on the selection's size
        // and the chosen order.
        return Plano(HojasGrupo(*s, m_doc.Seleccion().size(), orden), m_pref.idioma());
    }
    const bool cero = ceroSiNoEsNumero;
    const auto inicio = NumeroDeCampo(campo.Inicio, cero, m_pref.idioma()),
               fin = NumeroDeCampo(campo.Fin, cero, m_pref.idioma()),
               salto = NumeroDeCampo(campo.Salto, cero, m_pref.idioma());
    // A step of 0 would divide by zero, so it gives no count. For example, 1 to 100 in steps of 3
    // gives floor(99 / 3 + 1) = 34, and 100 down to 1 gives 34 too.
    if (!inicio || !fin || !salto || *salto == 0)
        return std::nullopt;
    // The same count the run uses, whichever way the series goes.
    return Plano(std::floor(std::fabs(*fin - *inicio) / *salto + 1), m_pref.idioma());
}

QList<int> PropiedadesCuadro::boletosPosibles() const {
    QList<int> numeros;
    const std::vector<Cuadro>& cuadros = m_doc.Cuadros();
    // Only live number boxes can be a ticket, and they are listed counted from 1.
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (cuadros[i].EnUso && cuadros[i].Tipo == TipoCuadro::Numero)
            numeros.append(static_cast<int>(i) + 1);
    return numeros;
}

QString PropiedadesCuadro::TextoBoleto(int numero) const {
    // Zero or less is the choice shown as "Por su Nº de inicio".
    if (numero <= 0)
        return QStringLiteral("Por su Nº de inicio");
    const std::vector<Cuadro>& cuadros = m_doc.Cuadros();
    // numero counts from 1, while the vector counts from 0.
    const size_t i = static_cast<size_t>(numero - 1);
    if (i >= cuadros.size() || !cuadros[i].EnUso)
        return QStringLiteral("Nº %1 (no existe)").arg(numero);
    const Cuadro& c = cuadros[i];
    // The start is shown padded with the ticket box's own digits.
    return QStringLiteral("Nº %1 (empieza en %2)")
        .arg(numero)
        .arg(FormatearNumero(static_cast<qint64>(RedondearPar(c.Inicio)), c.Cifras));
}

void PropiedadesCuadro::LeerTotales() {
    // Cleared first, so a job without books, or one whose sequence does not prepare, shows no
    // totals.
    totalesTirada.clear();
    if (!UsaTalonarios(m_doc.Talonario(), m_doc.Cuadros()))
        return;
    try {
        const PreparacionSecuencia p = PrepararSecuencia(m_doc.Talonario(), m_doc.Cuadros());
        if (p.valida())
            totalesTirada = TotalesSecuencia(p.secuencia);
    } catch (const Falla&) {
        // A series that cannot be numbered is said where it is typed and on printing.
    }
}

bool PropiedadesCuadro::Abrir(int i) {
    LeerTotales();
    // The step held from an earlier open is released before this one is made.
    m_paso.reset();
    m_cuadro = i;
    m_serie = false;
    // A group needs group mode and at least two selected boxes. With one selected box, the box
    // opened is edited alone.
    m_grupo = m_doc.ModoGrupo() && m_doc.Seleccion().size() > 1;
    const QLocale& idioma = m_pref.idioma();
    if (!m_grupo) {
        // The step is held for as long as the dialog is open, so font and colour writes made
        // meanwhile happen while it is open.
        m_paso.emplace(m_doc, QStringLiteral("propiedades de %n"));
        const Cuadro& c = m_doc.Cuadros()[i];
        campo.Inicio = Plano(c.Inicio, idioma);
        campo.Fin = Plano(c.Fin, idioma);
        campo.Salto = QString::number(c.Salto);
        campo.TextoIzq = c.TextoIzq;
        campo.TextoDer = c.TextoDer;
        // A box with 0 digits shows 5.
        campo.Cifras = QString::number(c.Cifras == 0 ? 5 : c.Cifras);
        campo.copias = copias(false).value_or(QString());
        // Positions are stored in twips and shown in centimetres to two decimals. The shown text
        // is kept so that Aceptar can tell whether the operator changed it.
        posX = m_posXMostrada = FormatoFijo(c.PosX / double(kTwipsPorCm), idioma, 2);
        posY = m_posYMostrada = FormatoFijo(c.PosY / double(kTwipsPorCm), idioma, 2);
        const int* r = std::find(std::begin(kRotaciones), std::end(kRotaciones), c.Rotacion);
        // A rotation that is not in the list shows as the first entry, 0 degrees.
        rotacion = r == std::end(kRotaciones) ? 0 : static_cast<int>(r - kRotaciones);
        tipo = static_cast<int>(c.Tipo);
        boleto = c.Boleto;
        titulo = QStringLiteral("Propiedades Cuadro Nº%1").arg(i + 1);
        fuente = FuenteDeCuadro(c);
        color = c.Color;
        control = c.Control;
        controlMixto = false;
        codigo = c.Codigo;
        codigoMixto = false;
        return true;
    }
    const int n = static_cast<int>(m_doc.Seleccion().size());
    const QString aviso =
        QStringLiteral("Se borrarán todas las propiedades seleccionadas anteriormente \r"
                       "y quedarán las que Ud. elija, para todos los cuadros en la selección\r"
                       "exepto las numeraciones, a menos que decida programar serie.\r\r") +
        QString(31, u' ') + QStringLiteral("¿Desea Continuar?") + QString(27, u' ');
    // Cancelling stops here, before any step is made.
    if (m_mensajes.mostrar(aviso, QStringLiteral("Atención-Programar Grupo"), Icono::Exclamacion,
                           Botones::AceptarCancelar) != Respuesta::Aceptar)
        return false;
    // Yes makes the group's numbers one series shared out over its boxes. No leaves each box with
    // its own numbers.
    m_serie =
        m_mensajes.mostrar(
            QStringLiteral("¿Desea programar los cuadros como una serie de números?"),
            QStringLiteral("Programar Grupo"), Icono::Pregunta, Botones::SiNo) == Respuesta::Si;
    m_paso.emplace(m_doc, QStringLiteral("programar grupo de %n"));
    llenarGrupo();
    // In a group the position fields show 0 and are disabled, so Aceptar moves no box.
    posX = posY = FormatoFijo(0, idioma, 2);
    posicionHabilitada = false;
    titulo = QStringLiteral("Propiedades de Grupo %1 Cuadros").arg(n);
    return true;
}

void PropiedadesCuadro::llenarCodigos(const QList<int>& grupo) {
    const std::vector<Cuadro>& todos = m_doc.Cuadros();
    // What every box of the group has alike; or the first box's, kept only
    // when chosen.
    const auto comun = [&](auto valor) {
        using T = decltype(valor(todos[0]));
        if (grupo.isEmpty())
            return std::pair{T{}, false};
        const T v = valor(todos[grupo.first()]);
        for (int i : grupo)
            if (!(valor(todos[i]) == v))
                return std::pair{v, true};
        return std::pair{v, false};
    };
    // Control and code hold the first box's value even when mixed. While the flag is set,
    // escribirComun leaves each box's own value.
    std::tie(control, controlMixto) = comun([](const Cuadro& c) { return c.Control; });
    std::tie(codigo, codigoMixto) = comun([](const Cuadro& c) { return c.Codigo; });
}

void PropiedadesCuadro::llenarGrupo() {
    const std::vector<Cuadro>& todos = m_doc.Cuadros();
    QList<int> grupo;
    // Only boxes that still exist are read.
    for (int i : cuadros())
        if (m_doc.existe(i))
            grupo.append(i);
    // What every box of the group has alike, or nothing.
    const auto comun = [&](auto valor) -> std::optional<decltype(valor(todos[0]))> {
        if (grupo.isEmpty())
            return std::nullopt;
        const auto v = valor(todos[grupo.first()]);
        for (int i : grupo)
            if (!(valor(todos[i]) == v))
                return std::nullopt;
        return v;
    };
    const Preferencias::DefectosGrupo g = m_pref.defectosGrupo();
    // Boxes tied to different tickets give -1, and escribirComun then leaves each box's ticket
    // alone.
    boleto = comun([](const Cuadro& c) { return int(c.Boleto); }).value_or(-1);
    mixto = {};
    // A differing text shows empty and its flag in mixto is set. escribirComun consults that flag
    // through sinTocar before writing.
    const auto texto = [](QString& texto, bool& difiere, const std::optional<QString>& v) {
        texto = v.value_or(QString());
        difiere = !v;
    };
    texto(campo.TextoIzq, mixto.TextoIzq, comun([](const Cuadro& c) { return c.TextoIzq; }));
    texto(campo.TextoDer, mixto.TextoDer, comun([](const Cuadro& c) { return c.TextoDer; }));
    const auto cifras = comun([](const Cuadro& c) { return int(c.Cifras); });
    texto(campo.Cifras, mixto.Cifras,
          cifras ? std::optional(QString::number(*cifras)) : std::nullopt);
    const auto r = comun([](const Cuadro& c) { return int(c.Rotacion); });
    const int* lugar =
        r ? std::find(std::begin(kRotaciones), std::end(kRotaciones), *r) : std::end(kRotaciones);
    // -1 when the rotations differ or the shared one is not in the list; escribirComun then writes
    // no rotation.
    rotacion = lugar == std::end(kRotaciones) ? -1 : static_cast<int>(lugar - kRotaciones);
    // -1 when the types differ, and no type is then written.
    tipo = comun([](const Cuadro& c) { return int(c.Tipo); }).value_or(-1);
    const auto f = comun([](const Cuadro& c) { return FuenteDeCuadro(c); });
    fuenteMixta = !f;
    // The chooser opens on the first box's font when they differ.
    fuente = f.value_or(grupo.isEmpty() ? g.fuente : FuenteDeCuadro(todos[grupo.first()]));
    const auto c = comun([](const Cuadro& c) { return c.Color; });
    colorMixto = !c;
    // Differing colours show the group default colour and are marked mixed.
    color = c.value_or(g.color);
    llenarCodigos(grupo);
    // With no existing box, the defaults replace what comun gave: rotation from the group defaults
    // (0 degrees if not in the list), digits from the defaults, and type and ticket 0.
    if (grupo.isEmpty()) {
        // Nothing to read: the defaults for a group.
        const int* d = std::find(std::begin(kRotaciones), std::end(kRotaciones), g.rotacion);
        rotacion = d == std::end(kRotaciones) ? 0 : static_cast<int>(d - kRotaciones);
        campo.Cifras = g.cifras;
        tipo = boleto = 0;
        mixto = {};
        controlMixto = codigoMixto = false;
    }
    if (!m_serie) {
        // Each box keeps its own numbers.
        habilitado.Inicio = habilitado.Fin = habilitado.Salto = habilitado.copias = false;
        for (QString* t : {&campo.Inicio, &campo.Fin, &campo.Salto, &campo.copias})
            t->clear();
        return;
    }
    llenarSerieGrupo();
}

void PropiedadesCuadro::llenarSerieGrupo() {
    const std::vector<Cuadro>& todos = m_doc.Cuadros();
    // The series the group was last programmed as, in its order; a group
    // never programmed so starts at 1.
    QList<SerieCuadro> series;
    // Each box's current series is collected in reading order, so SerieProgramada can recognise a
    // group that was programmed before.
    for (int i : ordenDeLectura())
        series.append({todos[i].Inicio, todos[i].Fin, todos[i].Salto});
    const std::optional<SerieYOrden> antes = SerieProgramada(series);
    const SerieGrupo s = antes ? antes->serie : SerieGrupo{};
    // An unrecognised group gets SerieGrupo's defaults and the consecutive order.
    orden = antes ? antes->orden : OrdenGrupo::Consecutivos;
    campo.Inicio = Plano(s.inicio, m_pref.idioma());
    campo.Fin = Plano(s.fin, m_pref.idioma());
    campo.Salto = QString::number(s.salto);
    // A count that cannot be worked out shows 1.
    campo.copias = copias(false).value_or(QStringLiteral("1"));
}

bool PropiedadesCuadro::CambioNumeracion() {
    // A group without a series has no numbering to check.
    if (m_grupo && !m_serie)
        return true;
    const auto salto = Serie(campo.Salto, m_pref.idioma());
    // A zero step is refused here only when all three fields read as numbers; text that is no
    // number is left for CampoErroneo on OK.
    if (Serie(campo.Inicio, m_pref.idioma()) && Serie(campo.Fin, m_pref.idioma()) && salto &&
        *salto == 0) {
        m_mensajes.mostrar(QStringLiteral("El valor de este campo no puede ser cero"),
                           QStringLiteral("Error"), Icono::Exclamacion, Botones::Aceptar);
        return false;
    }
    // The copies are recomputed only when they can be; otherwise the field keeps its last value.
    if (const auto c = copias(false))
        campo.copias = *c;
    return true;
}

QString PropiedadesCuadro::sentido() const {
    if (m_grupo && !m_serie)
        return {};
    const auto inicio = Serie(campo.Inicio, m_pref.idioma()),
               fin = Serie(campo.Fin, m_pref.idioma());
    // For example, 100 to 1 shows "(descendente)". It stays empty when either field does not read.
    return inicio && fin && *inicio > *fin ? QStringLiteral("(descendente)") : QString();
}

void PropiedadesCuadro::CambioOrden() {
    if (const auto c = copias(false))
        campo.copias = *c;
}

void PropiedadesCuadro::SalidaNumeracion() {
    if (m_grupo && !m_serie)
        return;
    // Leaving a field counts text that is no number as 0, so the copies field still updates.
    if (const auto c = copias(true))
        campo.copias = *c;
}

bool PropiedadesCuadro::SalidaPosicion(bool horizontal) {
    QString& texto = horizontal ? posX : posY;
    // A position that does not read is reset to 0 and accepted.
    const auto v = LeerNumero(texto);
    if (!v) {
        texto = FormatoFijo(0, m_pref.idioma(), 2);
        return true;
    }
    // The field is written back with one decimal.
    texto = FormatoFijo(*v, m_pref.idioma(), 1);
    const ::Trabajo& h = m_doc.Trabajo();
    // The limit is the sheet's width or height in centimetres. The 1e-9 margin lets a value equal
    // to the sheet's size pass after the division.
    const double limite = (horizontal ? h.HAncho : h.HAlto) / double(kTwipsPorCm);
    if (*v > limite + 1e-9) {
        m_mensajes.mostrar(horizontal ? QStringLiteral("Este valor debe ser igual o menor al ancho "
                                                       "de la hoja")
                                      : QStringLiteral("Este valor debe ser igual o menor al alto "
                                                       "de la hoja"),
                           QStringLiteral("Error"), Icono::Informacion, Botones::Aceptar);
        // The value stays in the field, and false tells the caller it was refused.
        return false;
    }
    return true;
}

void PropiedadesCuadro::FijarFuente(const FuenteImpresion& f, qint32 colorElegido) {
    fuente = f;
    color = colorElegido;
    fuenteMixta = colorMixto = false;
    // Written to every box of the selection at once, not on OK.
    m_doc.cambiarCuadros(cuadros(), [&](Cuadro& c) {
        EscribirFuente(c, f);
        c.Color = colorElegido;
    });
}

void PropiedadesCuadro::FuenteCancelada() {
    // When the chooser is cancelled, the font the dialog holds is written again. Boxes with
    // differing fonts are left as they are.
    if (!fuenteMixta)
        FijarFuente(fuente, color);
}

void PropiedadesCuadro::ColorCancelado() {
    // The same rule for the colour chooser: an unmixed colour is written back, and mixed colours
    // stay each box's own.
    if (!colorMixto)
        FijarColor(color);
}

void PropiedadesCuadro::FijarColor(qint32 colorElegido) {
    color = colorElegido;
    colorMixto = false;
    m_doc.cambiarCuadros(cuadros(), [&](Cuadro& c) { c.Color = colorElegido; });
}

void PropiedadesCuadro::escribirComun(Cuadro& c) const {
    // Each text is written unless sinTocar holds for it with its mixed flag.
    if (!sinTocar(mixto.TextoIzq, campo.TextoIzq))
        c.TextoIzq = campo.TextoIzq;
    if (!sinTocar(mixto.TextoDer, campo.TextoDer))
        c.TextoDer = campo.TextoDer;
    if (!sinTocar(mixto.Cifras, campo.Cifras))
        c.Cifras = static_cast<qint16>(RedondearPar(LeerNumero(campo.Cifras).value_or(0)));
    if (rotacion >= 0)
        c.Rotacion = static_cast<qint16>(kRotaciones[std::min(rotacion, 3)]);
    // A type outside the range of TextosTipoCuadro is not written.
    if (tipo >= 0 && tipo < TextosTipoCuadro().size())
        c.Tipo = static_cast<TipoCuadro>(tipo);
    // A number box is a ticket itself: it belongs to none.
    if (boleto >= 0)
        c.Boleto = boleto;
    // Checked after the type is written, so a box changed to a type that takes no ticket loses its
    // ticket.
    if (!SeAtaABoleto(c.Tipo))
        c.Boleto = 0;
    // Not the face: the font chooser wrote it at once.
    if (!fuenteMixta) {
        c.FontBold = fuente.negrita;
        c.FontItalic = fuente.cursiva;
        c.FontSize = static_cast<float>(fuente.puntos);
        c.FontStrikethru = fuente.tachado;
        c.FontUnderline = fuente.subrayado;
    }
    if (!colorMixto)
        c.Color = color;
    if (!controlMixto)
        c.Control = control;
    if (!codigoMixto)
        c.Codigo = codigo;
}

// Returns the first refused field after showing its message, or what CodigoErroneo returns: 0
// start, 1 end, 2 step, 3 and 4 the texts, 5 digits, 8 and 9 the position, 10 the code; -1 when
// all pass.
int PropiedadesCuadro::CampoErroneo() {
    const auto error = [&](int k, const QString& texto) {
        m_mensajes.mostrar(texto, QStringLiteral("Error"), Icono::Exclamacion, Botones::Aceptar);
        return k;
    };
    const QString noValido = QStringLiteral("El valor de este campo no es válido");
    // A stored value the run could not use is refused here, with the field to mend.
    const bool numeracion = !m_grupo || m_serie;
    if (numeracion) {
        // A fraction would print every other number twice.
        const QString entero = QStringLiteral("El valor de este campo debe ser un número entero");
        const std::pair<int, QString> campos[] = {
            {0, campo.Inicio}, {1, campo.Fin}, {2, campo.Salto}};
        for (const auto& [k, texto] : campos) {
            const auto v = Serie(texto, m_pref.idioma());
            // The step must fit 32767, the size Salto is stored in. Start and end must be within
            // kMaxNumeroSerie, of either sign.
            if (!v || std::fabs(*v) > (k == 2 ? 32767.0 : kMaxNumeroSerie))
                return error(k, noValido);
            if (*v != std::floor(*v))
                return error(k, entero);
        }
        // All three fields read by now, so the step has a value.
        const auto salto = Serie(campo.Salto, m_pref.idioma());
        // The step is whole by now, so only a typed 0 reaches this message.
        if (RedondearPar(*salto) == 0)
            return error(2, QStringLiteral("El valor de este campo no puede ser cero"));
        // A series group also has to share out over its boxes.
        if (m_serie)
            if (const int k = SerieGrupoErronea(); k >= 0)
                return k;
    }
    // Both texts are checked against kMaxLinea whether or not the dialog is in group mode.
    for (const auto& [k, texto] : {std::pair{3, campo.TextoIzq}, std::pair{4, campo.TextoDer}})
        if (texto.size() > kMaxLinea)
            return error(k, QStringLiteral("Este texto es demasiado largo: el archivo del trabajo "
                                           "guarda hasta 65.536 caracteres"));
    const auto cifras = LeerNumero(campo.Cifras);
    // Digits are checked only when they would be written; a mixed field left untouched is skipped.
    if (!sinTocar(mixto.Cifras, campo.Cifras) &&
        (!cifras || std::fabs(RedondearPar(*cifras)) > 32767))
        return error(5, noValido);
    if (posicionHabilitada) {
        for (int k : {0, 1}) {
            const auto v = LeerNumero(k == 0 ? posX : posY);
            // The position in twips must fit a 32-bit int: centimetres times kTwipsPorCm within
            // 2147483647.
            if (!v || std::fabs(*v * kTwipsPorCm) > 2147483647.0)
                return error(8 + k, noValido);
        }
    }
    // Codes come last, as CodigoErroneo builds each box as it would be written.
    return CodigoErroneo();
}

// Gives the box as Aceptar would leave it, without touching the document. A single box takes the
// numbering fields that read; a group takes only the common fields.
Cuadro PropiedadesCuadro::ComoQuedaria(int i) const {
    Cuadro c = m_doc.Cuadros()[i];
    if (!m_grupo) {
        c.Inicio = Serie(campo.Inicio, m_pref.idioma()).value_or(c.Inicio);
        c.Fin = Serie(campo.Fin, m_pref.idioma()).value_or(c.Fin);
        // A step beyond 32767 keeps the box's own step.
        if (const auto salto = Serie(campo.Salto, m_pref.idioma());
            salto && std::fabs(*salto) <= 32767)
            c.Salto = static_cast<qint16>(RedondearPar(*salto));
    }
    escribirComun(c);
    return c;
}

std::optional<FiguraCodigo> PropiedadesCuadro::VistaCodigo(const MedidaTexto& medir) const {
    // The preview is only of the box that was opened.
    if (!m_doc.existe(m_cuadro))
        return std::nullopt;
    const Cuadro c = ComoQuedaria(m_cuadro);
    if (!c.Codigo.activo())
        return std::nullopt;
    FiguraCodigo f;
    // A settings error comes back inside the figure rather than as a failure.
    f.error = ErrorAjustesCodigo(c);
    if (!f.error.isEmpty())
        return f;
    try {
        // The box's number on sheet 0; none, or empty text, means that number is not printed.
        const auto valor = NumeroCuadroHoja(c, 0);
        const QString texto = valor ? TextoDeNumero(c, *valor) : QString();
        if (texto.isEmpty())
            return std::nullopt; // its first number is skipped: nothing to show
        return FigurarCodigo(c, texto, *valor, medir);
    } catch (const Falla& e) {
        f.error = e.descripcion;
    }
    return f;
}

QString PropiedadesCuadro::AvisoModulo() const {
    if (!codigo.activo())
        return {};
    // Empty when no code is active.
    return AvisoModuloFino(codigo.modulo, puntosImpresora, impresora);
}

int PropiedadesCuadro::CodigoErroneo() {
    // Boxes are checked in selection order, and the first box with a refused code stops the check.
    for (const int i : cuadros()) {
        if (!m_doc.existe(i))
            continue;
        const Cuadro c = ComoQuedaria(i);
        if (!c.Codigo.activo())
            continue;
        QString motivo = ErrorAjustesCodigo(c);
        if (motivo.isEmpty()) {
            // The first sheet's symbol: what the operator typed is refused
            // here, before a run meets it.
            try {
                // A Falla thrown here leaves the motive empty, so this box passes the check.
                const auto valor = NumeroCuadroHoja(c, 0);
                const QString texto = valor ? TextoDeNumero(c, *valor) : QString();
                // Measured with an empty size: only the symbol's own error matters here, not its
                // layout.
                if (!texto.isEmpty())
                    motivo = FigurarCodigo(c, texto, *valor, [](const QString&) {
                                 return QSizeF();
                             }).error;
            } catch (const Falla&) {
            }
        }
        if (!motivo.isEmpty()) {
            m_mensajes.mostrar(MensajeCodigo(i, motivo), QStringLiteral("Código de barras"),
                               Icono::Exclamacion, Botones::Aceptar);
            // 10 names the code field.
            return 10;
        }
    }
    return -1;
}

int PropiedadesCuadro::SerieGrupoErronea() {
    const auto error = [&](int k, const QString& texto) {
        m_mensajes.mostrar(texto, QStringLiteral("Error"), Icono::Exclamacion, Botones::Aceptar);
        return k;
    };
    const QLocale& idioma = m_pref.idioma();
    // Reached only after CampoErroneo found all three fields readable, so serieGrupo has a value.
    const SerieGrupo s = *serieGrupo(false);
    const qint64 n = m_doc.Seleccion().size();
    if (s.salto < 1)
        return error(2, QStringLiteral("El salto de la serie debe ser mayor que cero"));
    // In consecutive order each box jumps n times the step. For example, 4 boxes with step 10 jump
    // 40 each, but 4000 boxes with step 10 would jump 40000 and are refused.
    if (orden == OrdenGrupo::Consecutivos && n * s.salto > 32767)
        return error(2, QStringLiteral("En orden consecutivo cada cuadro salta %1 (%2 cuadros por "
                                       "%3), y el salto de un cuadro no puede pasar de 32.767")
                            .arg(FormatoMiles(n * s.salto, idioma), FormatoMiles(n, idioma),
                                 FormatoMiles(s.salto, idioma)));
    // Every box's first number is one the job file can hold.
    for (qint64 k = 0; k < n; ++k)
        if (std::fabs(SerieDeCuadro(s, n, orden, k).inicio) > kMaxNumeroSerie)
            return error(0, QStringLiteral("El valor de este campo no es válido"));
    // -1 means every box gets at least one number.
    const qint64 sin = CuadroSinNumero(s, n, orden);
    if (sin < 0)
        return -1;
    // Such a box would start past the end and count the other way.
    const qint64 numeros = NumerosSerie(s);
    const QString cuantos = numeros == 1
                                ? QStringLiteral("1 número")
                                : QStringLiteral("%1 números").arg(FormatoMiles(numeros, idioma));
    // sin is a position in reading order; its box is shown counted from 1.
    const QString cuadro = QString::number(ordenDeLectura().value(sin, -1) + 1);
    const QString causa =
        orden == OrdenGrupo::CortarYApilar
            ? QStringLiteral("Para cortar y apilar, %1 en %2 cuadros forman pilas de %3: al "
                             "cuadro Nº %4 no le queda ningún número.")
                  .arg(cuantos, FormatoMiles(n, idioma),
                       FormatoMiles(HojasGrupo(s, n, OrdenGrupo::CortarYApilar), idioma), cuadro)
            : QStringLiteral("%1 para %2 cuadros: al cuadro Nº %3 no le queda ningún número.")
                  .arg(numeros == 1 ? QStringLiteral("Un número no alcanza")
                                    : cuantos + QStringLiteral(" no alcanzan"),
                       FormatoMiles(n, idioma), cuadro);
    // Field 1, the end, is named as the one to mend.
    return error(1, causa + QStringLiteral("\rAumente el Nº de fin, cambie el salto o quite "
                                           "cuadros del grupo."));
}

int PropiedadesCuadro::Aceptar() {
    // A refused field writes nothing and returns its index.
    if (const int k = CampoErroneo(); k >= 0)
        return k;
    Documento::Lote lote(m_doc); // one change for the editor, however many boxes
    if (posicionHabilitada) {
        // Shown to a hundredth of a centimetre: a field left as it was keeps
        // the box exactly where it stands.
        m_doc.cambiarCuadro(m_cuadro, [&](Cuadro& c) {
            // Each axis is compared by value with what was shown and written alone, so editing X
            // leaves Y's twips untouched.
            if (LeerNumero(posY) != LeerNumero(m_posYMostrada))
                c.PosY = TwipsEnteros(TwipsDeCm(*LeerNumero(posY)));
            if (LeerNumero(posX) != LeerNumero(m_posXMostrada))
                c.PosX = TwipsEnteros(TwipsDeCm(*LeerNumero(posX)));
        });
    }
    if (m_grupo) {
        // A series is shared out over the group in reading order.
        const QList<int> grupo = m_serie ? ordenDeLectura() : cuadros();
        const std::optional<SerieGrupo> serie = m_serie ? serieGrupo(false) : std::nullopt;
        const qint64 n = m_doc.Seleccion().size();
        for (qint64 k = 0; k < grupo.size(); ++k)
            m_doc.cambiarCuadro(grupo[k], [&](Cuadro& c) {
                if (serie) {
                    // Box k in reading order gets SerieDeCuadro's share for position k among n,
                    // the whole selection's size.
                    const SerieCuadro sc = SerieDeCuadro(*serie, n, orden, k);
                    c.Inicio = sc.inicio;
                    c.Fin = sc.fin;
                    c.Salto = static_cast<qint16>(sc.salto);
                }
                escribirComun(c);
            });
    } else {
        m_doc.cambiarCuadro(m_cuadro, [&](Cuadro& c) {
            // CampoErroneo has already checked these fields, so all three read.
            c.Inicio = *Serie(campo.Inicio, m_pref.idioma());
            c.Fin = *Serie(campo.Fin, m_pref.idioma());
            // CampoErroneo has already limited the step to 32767, so it fits Salto.
            c.Salto = static_cast<qint16>(RedondearPar(*Serie(campo.Salto, m_pref.idioma())));
            escribirComun(c);
        });
    }
    // -1 means every box was written and the dialog may close.
    return -1;
}
