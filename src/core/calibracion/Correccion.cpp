#include "Correccion.h"

#include "core/calibracion/MedicionEscaneo.h"
#include "core/fallas/Fallas.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Valores.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
double Numero(const Ajustes& a, const QString& seccion, const QString& clave) {
    const auto t = a.leer(Aplicacion::Titulo, seccion, clave);
    // "nan", "inf" or "0x10" are no correction: printing as if it were 0
    // would put every number off by what the operator measured.
    const auto leido = t && !t->trimmed().isEmpty() ? LeerNumero(*t) : std::optional(0.0);
    if (!leido)
        throw Falla{CodigoFalla::TiposNoCoinciden,
                    QStringLiteral("Los ajustes están dañados: la corrección %1 = %2 de la "
                                   "impresora %3 no es un número. Vuelva a medirla con «Ajustar "
                                   "impresión».")
                        .arg(clave, t->left(40), seccion)};
    const double v = *leido;
    if (std::fabs(v) > kMaxCorreccion)
        throw Falla{CodigoFalla::Desbordamiento,
                    QStringLiteral("Los ajustes están dañados: la corrección %1 = %2 de la "
                                   "impresora %3 pasa de 5 cm. Vuelva a medirla con «Ajustar "
                                   "impresión».")
                        .arg(clave, t->left(40), seccion)};
    return v;
}
} // namespace

QPointF LeerCorreccion(const Ajustes& a, const QString& impresora, Orientacion orientacion) {
    const bool vertical = orientacion == Orientacion::Vertical;
    const double x = Numero(a, impresora, vertical ? QStringLiteral("Xx") : QStringLiteral("Xy"));
    const float y = static_cast<float>(
        Numero(a, impresora, vertical ? QStringLiteral("Yx") : QStringLiteral("Yy")));
    return {x, y};
}

QString GenerarIniPrinter(Ajustes& a, const QString& impresora, Orientacion orientacion, double x,
                          float y, const QLocale& idioma) {
    const bool vertical = orientacion == Orientacion::Vertical;
    QString error;
    if (!a.escribir(Aplicacion::Titulo, impresora,
                    vertical ? QStringLiteral("Xx") : QStringLiteral("Xy"),
                    FormatoGeneral(x, idioma)))
        error = a.errorEscritura();
    if (!a.escribir(Aplicacion::Titulo, impresora,
                    vertical ? QStringLiteral("Yx") : QStringLiteral("Yy"),
                    FormatoGeneral(y, idioma)) &&
        error.isEmpty())
        error = a.errorEscritura();
    return error;
}

namespace {
QString ClaveEscala(bool x, Orientacion o) {
    QString clave = QStringLiteral("Escala");
    clave += x ? u'X' : u'Y';
    clave += o == Orientacion::Vertical ? u'x' : u'y';
    return clave;
}
} // namespace

QPointF LeerEscala(const Ajustes& a, const QString& impresora, Orientacion orientacion) {
    QPointF escala(1, 1);
    for (const bool x : {true, false}) {
        const QString clave = ClaveEscala(x, orientacion);
        const auto t = a.leer(Aplicacion::Titulo, impresora, clave);
        const double v = t ? LeerNumero(*t).value_or(100) / 100 : 1;
        if (!(std::fabs(v - 1) <= kMaxEscala))
            throw Falla{CodigoFalla::Desbordamiento,
                        QStringLiteral("Los ajustes están dañados: la escala %1 = %2 de la "
                                       "impresora %3 no está entre 97 y 103 %. Vuelva a medirla "
                                       "con «Ajustar impresión».")
                            .arg(clave, t->left(40), impresora)};
        (x ? escala.rx() : escala.ry()) = v;
    }
    return escala;
}

QString GuardarEscala(Ajustes& a, const QString& impresora, Orientacion orientacion, double x,
                      double y, const QLocale& idioma) {
    QString error;
    for (const bool eje : {true, false})
        if (!a.escribir(Aplicacion::Titulo, impresora, ClaveEscala(eje, orientacion),
                        FormatoGeneral((eje ? x : y) * 100, idioma)) &&
            error.isEmpty())
            error = a.errorEscritura();
    return error;
}

EscalaEscaner LeerEscalaEscaner(const Ajustes& a) {
    EscalaEscaner e;
    for (const bool x : {true, false}) {
        const auto t =
            a.leer(Aplicacion::Producto, kSeccionAjustes,
                   x ? QStringLiteral("EscalaEscanerX") : QStringLiteral("EscalaEscanerY"));
        const double v = t ? LeerNumero(*t).value_or(100) / 100 : 1;
        (x ? e.x : e.y) = std::fabs(v - 1) <= kMaxEscala ? v : 1;
    }
    return e;
}

QString GuardarEscalaEscaner(Ajustes& a, EscalaEscaner e, const QLocale& idioma) {
    QString error;
    for (const bool x : {true, false})
        if (!a.escribir(Aplicacion::Producto, kSeccionAjustes,
                        x ? QStringLiteral("EscalaEscanerX") : QStringLiteral("EscalaEscanerY"),
                        FormatoGeneral((x ? e.x : e.y) * 100, idioma)) &&
            error.isEmpty())
            error = a.errorEscritura();
    return error;
}

QString GuardarMedicion(Ajustes& a, const QString& impresora, Orientacion orientacion,
                        const Medicion& m, bool escala, const QLocale& idioma) {
    // Millimetres to twips as the typed correction takes them.
    const double x = m.desplazamiento.x() * kTwipsPorCm / 10;
    const double y = m.desplazamiento.y() * kTwipsPorCm / 10;
    QString error = GenerarIniPrinter(a, impresora, orientacion, x, static_cast<float>(y), idioma);
    // A measurement accepted is the whole correction: without its scale, a
    // scale accepted from an older one is turned off (the page was measured
    // as printed without it).
    const bool habia = a.leer(Aplicacion::Titulo, impresora, ClaveEscala(true, orientacion)) ||
                       a.leer(Aplicacion::Titulo, impresora, ClaveEscala(false, orientacion));
    if (escala || habia) {
        const QString e =
            escala ? GuardarEscala(a, impresora, orientacion, m.escalaX, m.escalaY, idioma)
                   : GuardarEscala(a, impresora, orientacion, 1, 1, idioma);
        if (error.isEmpty())
            error = e;
    }
    return error;
}

QString RutaAjusteAntiguo(const QStringList& carpetas, const QString& impresora) {
    if (impresora.isEmpty() || impresora.contains(u'/') || impresora.contains(u'\\'))
        return {};
    for (const QString& c : carpetas) {
        const QString ruta = QDir(c).filePath(impresora + QStringLiteral(".ini"));
        if (QFileInfo(ruta).isFile())
            return ruta;
    }
    return {};
}

bool MigrarAjusteAntiguo(Ajustes& a, const QString& impresora, const QStringList& carpetas,
                         PoliticaFallas& politica, const QLocale& idioma, bool sinMarcaEsCero) {
    const QString ruta = RutaAjusteAntiguo(carpetas, impresora);
    if (ruta.isEmpty())
        return false;
    QList<QByteArray> lineas;
    const auto leido = politica.ejecutar([&] {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw Falla{CodigoFalla::ModoDeAccesoNoValido,
                        QStringLiteral("No se puede abrir %1").arg(ruta)};
        for (int i = 0; i < 3 && !f.atEnd(); ++i)
            lineas.append(f.readLine(4096).trimmed());
    });
    if (leido != PoliticaFallas::Resultado::Hecho)
        return false;
    const bool marca = !lineas.isEmpty() && QString::fromLatin1(lineas[0]) == kMarcaAjuste;
    if (!marca && !sinMarcaEsCero)
        return false;
    const auto valor = [&](int i) {
        return marca && lineas.size() > i ? LeerNumero(QString::fromLatin1(lineas[i])).value_or(0)
                                          : 0.0;
    };
    const double x = valor(1);
    const float y = static_cast<float>(valor(2));
    // A file that cannot be deleted would be taken over again at every run,
    // undoing later adjustments: then it only fills a correction never stored.
    if (a.leer(Aplicacion::Titulo, impresora, QStringLiteral("Xx"))) {
        if (!QFile::remove(ruta))
            return false;
        GenerarIniPrinter(a, impresora, Orientacion::Vertical, x, y, idioma);
        return true;
    }
    // The old file goes only once its values are kept: a settings file that
    // cannot be written leaves it to be taken over at the next start.
    if (GenerarIniPrinter(a, impresora, Orientacion::Vertical, x, y, idioma).isEmpty())
        QFile::remove(ruta);
    return true;
}

namespace {
// Writes "Debería medir ... --> <medida>" from (x, y) in as many lines as
// the room up to `derecha` (the printable area's right edge) needs: a caption
// never runs off the paper, and the measure is never split.
void EscribirDentro(Impresora& imp, const QString& medida, double x, double y, double derecha) {
    QStringList palabras =
        QStringLiteral("Debería medir desde el borde de la página -->").split(u' ');
    palabras.append(medida);
    QStringList lineas;
    QString linea;
    for (const QString& palabra : palabras) {
        const QString mas = linea.isEmpty() ? palabra : linea + u' ' + palabra;
        if (!linea.isEmpty() && x + imp.anchoTexto(mas) > derecha) {
            lineas.append(linea);
            linea = palabra;
        } else {
            linea = mas;
        }
    }
    if (!linea.isEmpty())
        lineas.append(linea);
    const double alto = imp.altoCelda();
    for (int i = 0; i < lineas.size(); ++i) {
        // A word wider than the room left ends at the edge instead.
        imp.fijarPosicion(std::max(0.0, std::min(x, derecha - imp.anchoTexto(lineas[i]))),
                          y + i * alto);
        imp.imprimirTexto(lineas[i]);
    }
}
} // namespace

namespace {
// Twips of the printer from millimetres of the paper.
double TwipsDeMm(double mm) {
    return mm * kTwipsPorPulgada / (10 * kCmPorPulgada);
}

// A filled disc of radius `r` twips, of the lines every printer draws: chords
// of the printer's 15-twip line, square-ended, overlapping by half. Each
// chord is centred on the disc, so the ink's centre is the disc's however the
// printer renders the ends.
void Disco(Impresora& imp, double cx, double cy, double r) {
    constexpr double kMedioTrazo = 7.5;
    for (double dy = -r + kMedioTrazo; dy <= r - kMedioTrazo + 0.01; dy += kMedioTrazo) {
        const double medio = std::sqrt(std::max(0.0, r * r - dy * dy)) - kMedioTrazo;
        imp.dibujarLinea(cx - std::max(0.0, medio), cy + dy, cx + std::max(0.0, medio), cy + dy);
    }
}

// The targets a scan of the page is measured on, and a line saying which
// printer, orientation and day the page is of, low on the page.
void Dianas(Impresora& imp, double l, double t, const QDateTime& cuando, const QString& nombre) {
    const PatronPrueba patron = PatronDePagina(PaginaMm(imp));
    for (const QPointF& c : patron.esquinas)
        Disco(imp, TwipsDeMm(c.x()) - l, TwipsDeMm(c.y()) - t, TwipsDeMm(PatronPrueba::kRadio));
    Disco(imp, TwipsDeMm(patron.guia.x()) - l, TwipsDeMm(patron.guia.y()) - t,
          TwipsDeMm(PatronPrueba::kRadioGuia));
    FuenteImpresion f;
    f.nombre = QStringLiteral("Arial");
    f.puntos = 11;
    imp.fijarFuente(f);
    // A printer's name may be long: it is cut to what the page holds.
    const double x = TwipsDeMm(40) - l, derecha = imp.anchoPagina() - TwipsDeMm(40) - l;
    QString impresora = nombre.isEmpty() ? imp.nombreDispositivo() : nombre;
    const auto primera = [&] {
        return QStringLiteral("Página de prueba de ZUL Velquira para %1").arg(impresora);
    };
    while (impresora.size() > 1 && x + imp.anchoTexto(primera()) > derecha)
        impresora = impresora.left(impresora.size() - 2) + u'…';
    imp.fijarPosicion(x, TwipsDeMm(patron.pagina.height() - 32) - t);
    imp.imprimirTexto(primera());
    imp.fijarPosicion(x, TwipsDeMm(patron.pagina.height() - 32) - t + imp.altoCelda());
    imp.imprimirTexto(QStringLiteral("Orientación: %1 · %2")
                          .arg(imp.orientacion() == Orientacion::Vertical
                                   ? QStringLiteral("Vertical")
                                   : QStringLiteral("Horizontal"),
                               cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
}
} // namespace

QSizeF PaginaMm(const Impresora& imp) {
    const GeometriaDispositivo g = imp.geometria();
    constexpr double kMmPorPulgada = 10 * kCmPorPulgada;
    return {g.anchoFisico / g.puntosPorPulgadaX * kMmPorPulgada,
            g.altoFisico / g.puntosPorPulgadaY * kMmPorPulgada};
}

void ImprimirPrueba(Impresora& imp, const QDateTime& cuando, const QString& nombre) {
    const double l = TwipsDeCm(MargenIzquierdo(imp));
    const double t = TwipsDeCm(MargenSuperior(imp));
    const double w = imp.anchoPagina();
    const double h = imp.altoPagina();
    const double xMarca = TwipsDeCm(10) - l;
    const double yMarca = TwipsDeCm(10) - t;
    const double w2 = w / 2;
    const double h2 = h / 2;
    if (imp.documentoAbierto())
        imp.terminarDocumento();
    FuenteImpresion f;
    f.nombre = QStringLiteral("Arial");
    f.puntos = 11;
    imp.fijarFuente(f);
    imp.imprimirLineaVacia();
    imp.fijarColor(0);
    imp.dibujarLinea(w2, 0, w2, yMarca);
    imp.dibujarLinea(w2 - 100, yMarca, w2 + 100, yMarca);
    imp.dibujarLinea(0, h2, xMarca, h2);
    imp.dibujarLinea(xMarca, h2 - 100, xMarca, h2 + 100);
    // Positions start at the printable area's corner: its right edge is its width.
    const GeometriaDispositivo g = imp.geometria();
    const double derecha = TwipsDeDispositivo(g.anchoImprimible, g.puntosPorPulgadaX);
    EscribirDentro(imp, QStringLiteral("Y = 10 Cm"), w2 + 100, yMarca / 2, derecha);
    EscribirDentro(imp, QStringLiteral("X = 10 Cm"), xMarca / 2, h2 + 100, derecha);
    Dianas(imp, l, t, cuando, nombre);
    imp.terminarDocumento();
}
