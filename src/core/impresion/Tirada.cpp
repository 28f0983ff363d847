#include "Tirada.h"

#include "core/calibracion/Correccion.h"
#include "core/codigos/DibujoCodigo.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/CodigosTirada.h"
#include "core/impresora/ComprobacionPapel.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/orden/RangoTirada.h"
#include "core/orden/SecuenciaHojas.h"
#include "core/puertos/Glifos.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/Mensajes.h"
#include "core/puertos/PrevisionTextos.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Trabajo.h"
#include "core/trabajo/Unidades.h"
#include "core/trabajo/Valores.h"

#include <QRectF>
#include <QScopeGuard>

#include <algorithm>
#include <unordered_map>

namespace {
using R = PoliticaFallas::Resultado;

// A barcode template's own characters: its fields ({numero}, {dv}) are
// filled with the number's.
QString CaracteresPlantilla(const QString& plantilla) {
    QString fuera;
    bool enCampo = false;
    for (const QChar c : plantilla) {
        if (c == u'{')
            enCampo = true;
        else if (c == u'}' && enCampo)
            enCampo = false;
        else if (!enCampo)
            fuera += c;
    }
    return fuera;
}

// Every character box c's texts can hold on any sheet of the run: the texts
// on either side, the digits and sign of a number, a check digit with its
// separator, a barcode's human-readable line (its template's characters with
// the number's; EAN-13's line is digits, with "+" before an add-on), and
// with books of sets the legends of the parts. Nothing for a kind of box
// whose texts are not known here: the writer then keeps its journal.
std::optional<QString> CaracteresDeCuadro(const Cuadro& c, const SecuenciaHojas* secuencia) {
    switch (c.Tipo) {
    case TipoCuadro::Numero:
    case TipoCuadro::Leyenda:
    case TipoCuadro::NumeroTalonario:
    case TipoCuadro::TapaTalonario:
    case TipoCuadro::TapaDesde:
    case TipoCuadro::TapaHasta:
    case TipoCuadro::TapaTexto:
    case TipoCuadro::Texto:
        break;
    default:
        return std::nullopt;
    }
    QString caracteres = QStringLiteral("-0123456789") + c.TextoIzq + c.TextoDer;
    if (c.Control.activo())
        caracteres += c.Control.separador + QStringLiteral("KX");
    if (c.Codigo.activo() && c.Codigo.legible != LineaLegible::Ninguna)
        caracteres += CaracteresPlantilla(c.Codigo.contenido) + QStringLiteral("+ ");
    if (c.Tipo == TipoCuadro::Leyenda && secuencia)
        caracteres += secuencia->talonario.leyendas.join(QString());
    return caracteres;
}

// Box `indice`'s text `s`, whose number is `valor`, as text or as its barcode.
void Imprimir(Impresora& imp, const Cuadro& c, int indice, qint64 valor, const QString& s,
              const Tirada& t) {
    imp.imprimirLineaVacia();
    imp.fijarColor(c.Color);
    const QPointF p = PosicionCorregida(t, c.PosX - t.ajusteX, c.PosY - t.ajusteY);
    const double x = p.x();
    if (c.Codigo.activo()) {
        ImprimirCodigo(imp, c, indice, s, valor, x, p.y());
        return;
    }
    if (c.Rotacion != 0) {
        const double y = RedondearPar(p.y());
        ImprimirTextoRotado(imp, c, s, x, y);
        return;
    }
    imp.fijarPosicion(x, static_cast<float>(p.y()));
    imp.fijarFuente(FuenteDeCuadro(c));
    imp.imprimirTexto(s);
}

qint32 Longitud(const std::vector<Cuadro>& cuadros, const Tirada& t) {
    if (t.hojas)
        return *t.hojas;
    return t.secuencia ? static_cast<qint32>(t.secuencia->total()) : LongitudTirada(cuadros);
}

// The sheets a box is measured on: the first and last of the run; with books
// of sets also the run's first sheets, where the first cover and the first
// sheet of every part carry texts (cover boxes, legends) of their own.
QList<qint32> Medidas(const Tirada& t, qint32 primera, qint32 ultima) {
    QList<qint32> k{primera, ultima};
    if (!t.secuencia)
        return k;
    const qint64 total = t.secuencia->total();
    const qint64 primeras = 2 * t.secuencia->partes.size() + 1;
    for (qint64 i = 0; i < std::min(total, primeras); ++i)
        k.append(static_cast<qint32>(i));
    return k;
}

} // namespace

std::optional<std::vector<TextosPrevistos>> TextosDeCuadros(const std::vector<Cuadro>& cuadros,
                                                            const SecuenciaHojas* secuencia) {
    std::vector<TextosPrevistos> textos;
    for (const Cuadro& c : cuadros) {
        if (!c.EnUso)
            continue;
        const FuenteImpresion f = FuenteDeCuadro(c);
        auto it = std::find_if(textos.begin(), textos.end(),
                               [&](const TextosPrevistos& p) { return p.fuente == f; });
        if (it == textos.end())
            it = textos.insert(textos.end(), {f, QString()});
        const std::optional<QString> caracteres = CaracteresDeCuadro(c, secuencia);
        if (!caracteres)
            return std::nullopt;
        it->caracteres += *caracteres;
    }
    // Each character once: thousands of boxes share the same few.
    for (TextosPrevistos& p : textos) {
        std::sort(p.caracteres.begin(), p.caracteres.end());
        p.caracteres.erase(std::unique(p.caracteres.begin(), p.caracteres.end()),
                           p.caracteres.end());
    }
    return textos;
}

QString TextoDeTirada(const std::vector<Cuadro>& cuadros, size_t i, const Tirada& t, qint32 k) {
    if (t.secuencia)
        return TextoEnHoja(cuadros, static_cast<int>(i), *t.secuencia, t.secuencia->en(k));
    return TextoCuadroHoja(cuadros[i], k);
}

std::optional<std::vector<Cuadro>> CuadrosDeTirada(const std::vector<Cuadro>& cuadros,
                                                   const Tirada& t, qint32 n) {
    if (t.secuencia && t.secuencia->seleccion) {
        // A reprint of some sheets: the range of the whole run it reprints.
        SecuenciaHojas entera = *t.secuencia;
        entera.seleccion = nullptr;
        entera.soloNumeros = nullptr;
        return CuadrosConRango(cuadros, &entera, 1, static_cast<qint32>(entera.total()));
    }
    RangoHojas r{1, 0};
    if (t.hojasRango)
        r = *t.hojasRango;
    else if (const auto hojas = HojasDeTirada(t, n))
        r = {hojas->first, hojas->second};
    return CuadrosConRango(cuadros, t.secuencia.get(), r.desde, r.hasta);
}

std::optional<std::pair<qint32, qint32>> HojasDeTirada(const Tirada& t, qint32 n) {
    const qint32 desde = std::max<qint32>(t.rango.desde, 1);
    qint32 hasta = t.rango.hasta > 0 ? std::min(t.rango.hasta, n) : n;
    if (t.unaHoja)
        hasta = std::min(hasta, desde);
    if (n <= 0 || desde > hasta)
        return std::nullopt;
    return std::pair{desde, hasta};
}

PreparacionTirada PrepararTirada(const ::Trabajo& hoja, const std::vector<Cuadro>& cuadros,
                                 Impresora& imp, const PedidoTirada& pedido,
                                 const EntornoTirada& entorno, const Veredictos& veredictos) {
    PoliticaFallas& politica = entorno.politica;
    PreparacionTirada p;
    p.tirada = pedido.tirada;
    Tirada& t = p.tirada;
    if (!t.hojas && t.secuencia)
        t.hojas = static_cast<qint32>(t.secuencia->total());
    if (!t.hojas)
        t.hojas = MedirTirada(cuadros, politica);
    if (!t.hojas)
        return p;
    if (!t.hojasRango)
        if (const auto hojas = HojasDeTirada(t, *t.hojas))
            t.hojasRango = RangoHojas{hojas->first, hojas->second};
    const auto conRango = CuadrosDeTirada(cuadros, t, *t.hojas);
    const std::vector<Cuadro>& vivos = conRango ? *conRango : cuadros;
    const bool impresora = pedido.destino == DestinoTirada::Impresora;
    if (impresora) {
        if (pedido.orientar)
            imp.fijarOrientacion(OrientacionDe(hoja.HOrienta));
        if (politica.ejecutar([&] { p.papel = VerificarPapel(hoja, imp); }) == R::Abandonado)
            return p;
        if (p.papel != VeredictoPapel::Coincide && veredictos.papel && !veredictos.papel(p.papel))
            return p;
        MigrarAjusteAntiguo(entorno.ajustes, imp.nombreDispositivo(), entorno.carpetasAntiguas,
                            politica, entorno.idioma);
        if (politica.ejecutar([&] { CalcularAjuste(imp, entorno.ajustes, t); }) == R::Abandonado)
            return p;
    }
    // A barcode that cannot be made or would be cut is never printed: the
    // run stops here, with the boxes named.
    const auto codigos = [&] {
        const QStringList e = CuadrosCodigoInvalidos(vivos, hoja, imp, t, impresora);
        if (!e.isEmpty())
            throw Falla{CodigoFalla::SalidaFallida,
                        e.join(u'\r') + QStringLiteral("\rNo se imprime nada hasta corregirlo.")};
    };
    if (politica.ejecutar(codigos) != R::Hecho)
        return p;
    p.fuera = CuadrosFuera(vivos, hoja, imp, t, impresora);
    if (!p.fuera.isEmpty() && veredictos.fuera && !veredictos.fuera(p.fuera))
        return p;
    p.glifos = CuadrosSinGlifos(vivos, t);
    if (!p.glifos.isEmpty() && veredictos.glifos && !veredictos.glifos(p.glifos))
        return p;
    p.lista = true;
    return p;
}

void CalcularAjuste(Impresora& imp, const Ajustes& ajustes, Tirada& t) {
    const QPointF c = LeerCorreccion(ajustes, imp.nombreDispositivo(), imp.orientacion());
    t.ajusteX = c.x() + TwipsDeCm(MargenIzquierdo(imp));
    t.ajusteY = static_cast<float>(c.y() + TwipsDeCm(MargenSuperior(imp)));
    const QPointF escala = LeerEscala(ajustes, imp.nombreDispositivo(), imp.orientacion());
    t.escalaX = escala.x();
    t.escalaY = escala.y();
    // The stretch was measured about the paper's centre.
    const GeometriaDispositivo g = imp.geometria();
    t.centroEscala = QPointF(TwipsDeDispositivo(g.anchoFisico, g.puntosPorPulgadaX) / 2 -
                                 TwipsDeCm(MargenIzquierdo(imp)),
                             TwipsDeDispositivo(g.altoFisico, g.puntosPorPulgadaY) / 2 -
                                 TwipsDeCm(MargenSuperior(imp)));
}

QPointF PosicionCorregida(const Tirada& t, double x, double y) {
    if (t.escalaX == 1 && t.escalaY == 1)
        return {x, y};
    return {t.centroEscala.x() + (x - t.centroEscala.x()) / t.escalaX,
            t.centroEscala.y() + (y - t.centroEscala.y()) / t.escalaY};
}

namespace {
// Step `f` under the failure policy; the message of a failure that stops
// the run is kept in `falla`. A template, not a std::function: a box's step
// holds more references than a std::function keeps without allocating, and
// a run takes one step a box a sheet.
template <typename F> R Paso(PoliticaFallas& politica, QString& falla, const F& f) {
    return politica.ejecutar([&] {
        try {
            f();
        } catch (const Falla& e) {
            falla = e.descripcion;
            throw;
        }
    });
}

// A printer that can settle beforehand how it draws the run is told what it prints.
R Prever(const std::vector<Cuadro>& cuadros, const Tirada& t, Impresora& imp,
         PoliticaFallas& politica, QString& falla) {
    auto* prevision = dynamic_cast<PrevisionTextos*>(&imp);
    if (!prevision)
        return R::Hecho;
    const auto textos = TextosDeCuadros(cuadros, t.secuencia.get());
    if (!textos)
        return R::Hecho;
    return Paso(politica, falla, [&] { prevision->preverTextos(*textos); });
}

// The parts a run is handed over in: the sheets drawn into the open part,
// and the part ended (handed over whole, or not at all) at its last sheet.
struct PartesEnCurso {
    Impresora& imp;
    SeguimientoTirada* seguimiento;
    bool impreso = false;     // the open part has ink
    bool algoImpreso = false; // some part had
    qint32 enParte = 0;       // sheets in the open part
    qint32 enviadas = 0;      // sheets of the parts sent, in the run's order

    // The run's i-th sheet (from 0) is drawn: a new page follows, or the
    // part ends with it. Abandonado when the printer gave up.
    R hojaHecha(qint32 i, bool finParte,
                const std::function<R(const std::function<void()>&)>& paso) {
        if (!finParte)
            return impreso ? paso([&] { imp.nuevaPagina(); }) : R::Hecho;
        if (seguimiento && impreso)
            seguimiento->enviando(i + 1);
        if (impreso && paso([&] { imp.terminarDocumento(); }) != R::Hecho)
            return R::Abandonado;
        algoImpreso = algoImpreso || impreso;
        impreso = false;
        enParte = 0;
        enviadas = i + 1;
        if (seguimiento)
            seguimiento->entregadas(enviadas);
        return R::Hecho;
    }
};
} // namespace

namespace {
// The progress window's side of the sheet loop: the line it shows for a
// sheet, and the operator's cancel, confirmed when the window asks to.
class ProgresoHojas {
public:
    ProgresoHojas(VentanaProgreso* ventana, PoliticaFallas& politica, const Tirada& t, qint32 n)
        : m_ventana(ventana), m_politica(politica), m_t(t), m_n(n) {}

    // Shows sheet k (from 0), at place `lugar` of the bar; true when the
    // operator cancelled the run there.
    bool cancelada(qint32 k, qint32 lugar) {
        if (!m_ventana)
            return false;
        m_ventana->procesarEventos();
        m_ventana->actualizar(lugar, m_ventana->muestraTexto() ? texto(k) : QString());
        m_ventana->procesarEventos();
        if (!m_ventana->tomarCancelacion())
            return false;
        return !m_ventana->confirmarCancelacion() ||
               m_politica.mensajes().mostrar(QStringLiteral("¿Seguro desea cancelar la impresión?"),
                                             QStringLiteral("Cancelar impresión"),
                                             Icono::Informacion,
                                             Botones::AceptarCancelar) == Respuesta::Aceptar;
    }

private:
    QString texto(qint32 k) const {
        QString texto = QStringLiteral("Imprimiendo hoja Nº %1 de %2").arg(k + 1).arg(m_n);
        if (m_t.secuencia)
            if (const QString d = DetalleHoja(*m_t.secuencia, m_t.secuencia->en(k)); !d.isEmpty())
                texto += QStringLiteral(" · ") + d;
        return texto;
    }

    VentanaProgreso* m_ventana;
    PoliticaFallas& m_politica;
    const Tirada& m_t;
    qint32 m_n;
};

// Prints every live box of sheet k (from 0) under the failure policy, the
// failure's message kept in `falla`. Abandonado when the policy gave up;
// `tinta` tells whether some box printed.
R ImprimirHoja(const std::vector<Cuadro>& cuadros, Impresora& imp, const Tirada& t, qint32 k,
               PoliticaFallas& politica, QString& falla, bool& tinta) {
    const std::optional<HojaImpresa> impresa =
        t.secuencia ? std::optional(t.secuencia->en(k)) : std::nullopt;
    QString s; // each box's text in turn, in the same room
    for (size_t ci = 0; ci < cuadros.size(); ++ci) {
        const Cuadro& c = cuadros[ci];
        if (!c.EnUso)
            continue;
        // The box's text is written over the last one's, in its room: a
        // step that fails before writing it is not Hecho.
        const auto r = Paso(politica, falla, [&] {
            const int slot = static_cast<int>(ci);
            if (impresa)
                s = TextoEnHoja(cuadros, slot, *t.secuencia, *impresa);
            else
                TextoCuadroHoja(c, k, s);
            if (s.isEmpty())
                return;
            // A barcode's fields take the number this sheet prints, which
            // in a run of books is the set's, not the box's own series.
            std::optional<qint64> valor;
            if (c.Codigo.activo())
                valor = impresa ? NumeroEnHoja(cuadros, slot, *t.secuencia, *impresa)
                                : NumeroCuadroHoja(c, k);
            Imprimir(imp, c, slot, valor.value_or(0), s, t);
        });
        if (r == R::Abandonado)
            return r;
        if (r == R::Hecho && !s.isEmpty())
            tinta = true;
    }
    return R::Hecho;
}
} // namespace

FinTirada ImprimirHojas(const std::vector<Cuadro>& todos, Impresora& imp, const Tirada& t,
                        VentanaProgreso* ventana, PoliticaFallas& politica, qint32* entregadas,
                        SeguimientoTirada* seguimiento) {
    if (entregadas)
        *entregadas = 0;
    QString falla;   // the message of the failure that stopped the run
    qint32 hoja = 0; // the sheet the run is at, from 1
    const auto acabar = [&](FinTirada fin) {
        if (seguimiento)
            seguimiento->terminada(fin, hoja, fin == FinTirada::Abandonada ? falla : QString());
        return fin;
    };
    const std::optional<qint32> n = t.hojas       ? t.hojas
                                    : t.secuencia ? static_cast<qint32>(t.secuencia->total())
                                                  : MedirTirada(todos, politica);
    const auto hojas = n ? HojasDeTirada(t, *n) : std::nullopt;
    if (!hojas)
        return acabar(FinTirada::SinHojas);
    const auto conRango = CuadrosDeTirada(todos, t, *n);
    const std::vector<Cuadro>& cuadros = conRango ? *conRango : todos;
    const auto [desde, hasta] = *hojas;
    const qint32 total = hasta - desde + 1;
    if (Prever(cuadros, t, imp, politica, falla) == R::Abandonado)
        return acabar(FinTirada::Abandonada);

    const qint32 colorAnterior = imp.colorFrente();
    const auto restaurarColor = qScopeGuard([&] { imp.fijarColor(colorAnterior); });
    if (ventana)
        ventana->mostrar(*n);
    const auto cerrar = qScopeGuard([&] {
        if (ventana)
            ventana->cerrar();
    });
    ProgresoHojas progreso(ventana, politica, t, *n);
    PartesEnCurso partes{imp, seguimiento};
    const auto contar = qScopeGuard([&] {
        if (entregadas && partes.algoImpreso)
            *entregadas = partes.enviadas;
    });
    const auto paso = [&](const auto& f) { return Paso(politica, falla, f); };
    const auto abandonar = [&] {
        imp.abortarDocumento();
        return acabar(FinTirada::Abandonada);
    };
    for (qint32 i = 0; i < total; ++i) {
        const qint32 k = t.inverso ? hasta - 1 - i : desde - 1 + i; // the sheet, from 0
        hoja = k + 1;
        if (partes.enParte == 0 && seguimiento && !seguimiento->antesDeParte(i))
            return acabar(FinTirada::Interrumpida);
        if (progreso.cancelada(k, desde - 1 + i)) {
            imp.abortarDocumento();
            return acabar(FinTirada::Cancelada);
        }
        if (ImprimirHoja(cuadros, imp, t, k, politica, falla, partes.impreso) == R::Abandonado)
            return abandonar();
        ++partes.enParte;
        const bool finParte =
            i == total - 1 || (t.hojasPorEntrega > 0 && partes.enParte == t.hojasPorEntrega);
        if (partes.hojaHecha(i, finParte, paso) == R::Abandonado)
            return abandonar();
    }
    return acabar(FinTirada::Terminada);
}

QStringList CuadrosFuera(const std::vector<Cuadro>& cuadros, const ::Trabajo& hoja, Impresora& imp,
                         const Tirada& t, bool areaImprimible) {
    QStringList avisos;
    const auto hojas = HojasDeTirada(t, Longitud(cuadros, t));
    if (!hojas)
        return avisos;
    const auto [desde, hasta] = *hojas;
    const GeometriaDispositivo g = imp.geometria();
    const QRectF area(0, 0, TwipsDeDispositivo(g.anchoImprimible, g.puntosPorPulgadaX),
                      TwipsDeDispositivo(g.altoImprimible, g.puntosPorPulgadaY));
    const QRectF papel(0, 0, hoja.HAncho, hoja.HAlto);
    // A text may overhang its measured box by a hair (antialiasing, rounding).
    constexpr double kHolgura = 2;
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        // A barcode box's place is checked with its symbol (CuadrosCodigoInvalidos).
        if (!c.EnUso || c.Codigo.activo())
            continue;
        double ancho = 0;
        try {
            imp.fijarFuente(FuenteDeCuadro(c));
            for (const qint32 k : Medidas(t, desde - 1, hasta - 1))
                ancho = std::max(ancho, imp.anchoTexto(TextoDeTirada(cuadros, i, t, k)));
        } catch (const Falla&) {
            // Not lost: printing this box meets the same failure, and the
            // run reports it through the policy. Here it has no size to check.
            continue;
        }
        if (ancho <= 0)
            continue;
        const QSizeF tamano = CalcularTextoRotado(c.Rotacion, ancho, imp.altoCelda()).tamano;
        const QRectF caja(QPointF(c.PosX, c.PosY), tamano);
        const QRectF enArea = caja.translated(-t.ajusteX, -t.ajusteY);
        const auto dentro = [](const QRectF& r, const QRectF& limite) {
            return limite.contains(r.adjusted(kHolgura, kHolgura, -kHolgura, -kHolgura));
        };
        if (!dentro(caja, papel))
            avisos.append(QStringLiteral("El cuadro Nº %1 queda fuera de la hoja").arg(i + 1));
        else if (areaImprimible && !dentro(enArea, area))
            avisos.append(QStringLiteral("El cuadro Nº %1 queda fuera del área imprimible de %2")
                              .arg(i + 1)
                              .arg(imp.nombreDispositivo()));
    }
    return avisos;
}

QStringList CuadrosSinGlifos(const std::vector<Cuadro>& cuadros, const Tirada& t) {
    QStringList avisos;
    // Fonts are known only to a program with a font database.
    const Glifos* glifos = GlifosInstalados();
    if (!glifos)
        return avisos;
    const auto hojas = HojasDeTirada(t, Longitud(cuadros, t));
    if (!hojas)
        return avisos;
    // The boxes of a job share a few fonts and characters: whether a font
    // has a character is asked once.
    std::unordered_map<QString, std::unordered_map<char32_t, bool>> letras;
    for (size_t i = 0; i < cuadros.size(); ++i) {
        const Cuadro& c = cuadros[i];
        if (!c.EnUso)
            continue;
        QString texto;
        try {
            for (const qint32 k : Medidas(t, hojas->first - 1, hojas->first - 1))
                texto += TextoDeTirada(cuadros, i, t, k);
        } catch (const Falla&) {
            continue; // the run meets the same failure and reports it
        }
        auto& tiene = letras[c.FontName + QChar(u'0' + c.FontBold) + QChar(u'0' + c.FontItalic)];
        QStringList faltan;
        for (const char32_t u : texto.toUcs4()) {
            if (u < 0x20 || QChar::isSpace(u))
                continue;
            const auto [r, nuevo] = tiene.try_emplace(u, false);
            if (nuevo)
                r->second = glifos->tiene(c.FontName, c.FontBold, c.FontItalic, u);
            if (r->second)
                continue;
            const QString car = QString::fromUcs4(&u, 1);
            if (!faltan.contains(car))
                faltan.append(car);
        }
        if (!faltan.isEmpty())
            avisos.append(QStringLiteral("El cuadro Nº %1: la letra %2 no tiene «%3»; se "
                                         "imprimirá con otra letra o como cuadros vacíos")
                              .arg(i + 1)
                              .arg(c.FontName, faltan.mid(0, 8).join(QStringLiteral("», «"))));
    }
    return avisos;
}

QString TextoCanceladaConEnviadas(qint32 hoja, qint32 desde, qint32 hasta) {
    if (desde <= 0 || hasta <= 0)
        return TextoCancelada(false);
    const QString enviadas =
        desde == hasta
            ? QStringLiteral("Se envió a la impresora la hoja %1").arg(desde)
            : QStringLiteral("Se enviaron a la impresora las hojas %1 a %2").arg(desde).arg(hasta);
    return QStringLiteral("Impresión cancelada en la hoja %1. %2; las siguientes no se enviaron.")
        .arg(hoja)
        .arg(enviadas);
}

QString TextoCancelada(bool exportacion) {
    return exportacion
               ? QStringLiteral("Exportación cancelada. No se escribió el archivo.")
               : QStringLiteral("Impresión cancelada. No se envió ninguna hoja a la impresora.");
}
