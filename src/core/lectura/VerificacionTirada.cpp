/*
 * Drives a check of a printed run against scans. ElegirHojas picks the range of sheets, counted
 * from 0, either from a logged run or from the bounds given. preparar then builds the expected
 * run, the digit reader and the page reader. Only after that can leerArchivo or escanear feed
 * pages in. Each page goes through guardar into m_paginas, and guardar caps the crops kept across
 * the whole check; a page that cannot be read is kept with its reason. The account, its lines, the
 * CSV, the problems, the report and the ledger events are all worked out from m_paginas and the
 * expected run each time they are asked for.
 */
#include "VerificacionTirada.h"

#include "LecturaPagina.h"

#include "core/calibracion/MedicionEscaneo.h"
#include "core/editor/ElementosHoja.h"
#include "core/fallas/Falla.h"
#include "core/historial/RegistroTiradas.h"
#include "core/puertos/Escaner.h"
#include "core/puertos/LectorCodigos.h"
#include "core/puertos/LectorDigitos.h"
#include "core/puertos/LectorImagenes.h"
#include "core/trabajo/Numeracion.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> TiradaAjena(const TrabajoAVerificar& t, const RegistroTirada& r) {
    const QString trabajo = QFileInfo(t.ruta).absoluteFilePath();
    // A logged run with no job path passes this test. Both paths are made absolute before
    // comparing, so a relative and an absolute spelling of the same file match.
    if (!r.trabajo.isEmpty() && QFileInfo(r.trabajo).absoluteFilePath() != trabajo)
        return QStringLiteral("La tirada %1 es de otro trabajo (%2).")
            .arg(r.id, QDir::toNativeSeparators(r.trabajo));
    // The sheet count must match exactly: a run of 500 sheets is refused for a job that now has
    // 501.
    if (r.hojasTirada != t.hojas)
        return QStringLiteral("La tirada %1 tenía %2 hojas y el trabajo tiene ahora %3: no es "
                              "la misma tirada.")
            .arg(r.id)
            .arg(r.hojasTirada)
            .arg(t.hojas);
    return std::nullopt;
}

std::optional<HojasAVerificar> ElegirHojas(const TrabajoAVerificar& t, const QString& tirada,
                                           std::optional<qint64> desde, std::optional<qint64> hasta,
                                           const QString& carpetaTiradas, QString& error,
                                           QStringList* avisos) {
    // Unset bounds default to the whole run, 1 to t.hojas; a named run replaces both below.
    qint64 de = desde.value_or(1), a = hasta.value_or(t.hojas);
    if (!tirada.isEmpty()) {
        const auto r = TiradaConId(RegistroTiradas(carpetaTiradas).leer(), tirada);
        if (!r) {
            error = QStringLiteral("La tirada %1 no está en el historial.").arg(tirada);
            return std::nullopt;
        }
        if (const auto ajena = TiradaAjena(t, *r)) {
            error = *ajena;
            return std::nullopt;
        }
        // Changes since the run only add a warning; the check still goes on against what the job
        // prints now.
        const QStringList cambios = CambiosDesde(*r, t.hoja, t.cuadros, t.talonario);
        if (avisos && !cambios.isEmpty())
            avisos->append(QStringLiteral("Aviso: el trabajo cambió desde la tirada %1 (%2): "
                                          "se compara con lo que imprime ahora.")
                               .arg(r->id, cambios.join(QStringLiteral(", "))));
        de = r->desde;
        a = r->hasta;
    }
    // t.hojas is tested too, so an empty job fails even for 1 to 0. For example, with 10 sheets, 3
    // to 12 fails because 12 > 10.
    if (t.hojas < 1 || de > a || a > t.hojas || de < 1) {
        error = QStringLiteral("La tirada tiene %1 hojas: no hay hojas %2 a %3.")
                    .arg(t.hojas)
                    .arg(de)
                    .arg(a);
        return std::nullopt;
    }
    // Sheets counted from 1 become places counted from 0: sheets 3 to 7 give {2, 6}.
    return HojasAVerificar{de - 1, a - 1};
}

VerificacionTirada::VerificacionTirada(TrabajoAVerificar trabajo, HojasAVerificar hojas,
                                       LectoresEscaneo lectores)
    : m_trabajo(std::move(trabajo)), m_hojas(hojas), m_lectores(std::move(lectores)) {}

VerificacionTirada::~VerificacionTirada() = default;

bool VerificacionTirada::preparar(QString& error, QStringList& avisos) {
    const QString sinLectores = QStringLiteral("Esta instalación no puede leer escaneos.");
    // All three readers must be present before anything is built.
    if (!m_lectores.imagenes || !m_lectores.codigos || !m_lectores.digitos) {
        error = sinLectores;
        return false;
    }
    try {
        m_tirada = std::make_unique<TiradaEsperada>(m_trabajo.cuadros, m_trabajo.secuencia.get(),
                                                    m_hojas.desde, m_hojas.hasta,
                                                    &ElementosHoja::MedirTexto);
    } catch (const Falla& f) {
        error = f.descripcion;
        return false;
    }
    // A job with no box that can be checked is refused here instead of giving an empty account.
    // The digit reader's factory is called only after this passes.
    if (m_tirada->lugares().empty()) {
        error = QStringLiteral("El trabajo no tiene cuadros de número sin girar que se puedan "
                               "verificar.");
        return false;
    }
    m_digitos = m_lectores.digitos();
    // The factory may hand back nothing; that counts as the same missing reader.
    if (!m_digitos) {
        error = sinLectores;
        return false;
    }
    // A digit reader without its engine is only a warning, because barcodes can still be read.
    if (!m_digitos->disponible())
        avisos << QStringLiteral("Aviso: no se pueden leer cifras impresas (falta Tesseract con "
                                 "su idioma inglés); sólo se leen los códigos de barras.");
    // The sheet's size is passed in twips. m_lectura being set is what preparada reports;
    // leerArchivo and escanear use it without testing, so they need preparar to have returned
    // true.
    m_lectura = std::make_unique<LecturaPagina>(*m_tirada,
                                                QSizeF(m_trabajo.hoja.HAncho, m_trabajo.hoja.HAlto),
                                                *m_lectores.codigos, *m_digitos);
    return true;
}

void VerificacionTirada::agregarIlegible(const QString& nombre, const QString& error) {
    PaginaLeida p;
    p.nombre = nombre;
    p.error = error;
    m_paginas.push_back(p);
}

void VerificacionTirada::guardar(PaginaLeida p) {
    // Crops are counted across every page of the check. Once kMaxRecortes are kept, later images
    // are cleared but the page's reads stay. Null images are not counted, and the thumbnail is
    // counted before its boxes.
    const auto contar = [&](QImage& imagen) {
        if (imagen.isNull())
            return;
        if (m_recortes < kMaxRecortes)
            ++m_recortes;
        else
            imagen = QImage();
    };
    contar(p.miniatura);
    for (Comprobacion& c : p.casillas)
        contar(c.recorte);
    m_paginas.push_back(std::move(p));
}

bool VerificacionTirada::leerArchivo(const QString& ruta, double ppp, const Seguir& seguir) {
    const QString archivo = QFileInfo(ruta).fileName();
    // cuantas starts at 1 so the loop runs at least once. Only the first read is handed &cuantas,
    // which lets the reader set the file's page count and extend the loop. Until then seguir is
    // told 0 pages.
    int cuantas = 1;
    for (int i = 0; i < cuantas; ++i) {
        if (seguir && !seguir(i, i == 0 ? 0 : cuantas))
            return false;
        QString error;
        const QImage escaneo = m_lectores.imagenes->leerPaginaGris(ruta, i, kMaxLadoEscaneo, &error,
                                                                   i == 0 ? &cuantas : nullptr);
        const QString nombre =
            cuantas > 1 ? QStringLiteral("%1, página %2").arg(archivo).arg(i + 1) : archivo;
        if (escaneo.isNull()) {
            agregarIlegible(nombre, error);
            continue;
        }
        // A ppp of 0 or less takes the resolution from the image itself.
        guardar(m_lectura->leer(escaneo, ppp > 0 ? ppp : PppDeImagen(escaneo), nombre));
    }
    return true;
}

bool VerificacionTirada::escanear(const QString& escaner, int ppp, qint64 paginas,
                                  const Seguir& seguir) {
    for (qint64 i = 0; i < paginas; ++i) {
        // Seguir takes ints, so the index and the total are clamped at INT_MAX.
        const int pagina = static_cast<int>(std::min<qint64>(i, INT_MAX));
        const int total = static_cast<int>(std::min<qint64>(paginas, INT_MAX));
        if (seguir && !seguir(pagina, total))
            return false;
        const QString nombre = QStringLiteral("%1, página %2").arg(escaner).arg(i + 1);
        QString error;
        bool parado = false;
        // The scanner's progress callback asks seguir again. parado records a stop made there, so
        // the whole batch ends instead of the page being counted as unreadable.
        const QImage escaneo = m_lectores.escaner->escanear(escaner, ppp, &error, [&](int) {
            parado = seguir && !seguir(pagina, total);
            return !parado;
        });
        if (parado)
            return false;
        if (escaneo.isNull()) {
            agregarIlegible(nombre, error);
            continue;
        }
        guardar(m_lectura->leer(escaneo, PppDeImagen(escaneo), nombre));
    }
    return true;
}

// The account is computed again on every call, from the pages read so far.
CuentaTirada VerificacionTirada::contar() const {
    return ContarTirada(*m_tirada, m_paginas);
}

QStringList VerificacionTirada::lineas(const CuentaTirada& c) const {
    // Places counted from 0 are shown counted from 1.
    return QStringList{QStringLiteral("Hojas %1 a %2 de la tirada.")
                           .arg(m_hojas.desde + 1)
                           .arg(m_hojas.hasta + 1)} +
           LineasCuenta(c, *m_tirada, m_paginas);
}

QString VerificacionTirada::csv() const {
    return CsvCuenta(*m_tirada, m_paginas);
}

std::optional<qint64> VerificacionTirada::numeroEsperado(int slot, qint64 lugar) const {
    // The place is narrowed to a 32-bit sheet. With a sequence, the sheet is first mapped to its
    // place in the run's order. Without one, the box's own series gives the number, so slot must
    // index cuadros.
    const auto hoja = static_cast<qint32>(lugar);
    const SecuenciaHojas* s = m_trabajo.secuencia.get();
    return s ? NumeroEnHoja(m_trabajo.cuadros, slot, *s, s->en(hoja))
             : NumeroCuadroHoja(m_trabajo.cuadros[static_cast<size_t>(slot)], hoja);
}

std::vector<ProblemaLectura> VerificacionTirada::problemas(const CuentaTirada& c) const {
    std::vector<ProblemaLectura> v;
    for (const Discrepancia& d : c.discrepancias) {
        ProblemaLectura p;
        p.pagina = d.pagina;
        p.lugar = d.lugar;
        p.slot = d.slot;
        p.esperado = d.esperado;
        p.leido = d.leida.leido.trimmed();
        p.recorte = d.leida.recorte;
        p.numero = numeroEsperado(d.slot, d.lugar);
        p.texto = LineaDiscrepancia(d, m_paginas);
        v.push_back(p);
    }
    // Unreadable pages and pages of another run are merged and sorted, so they follow the
    // discrepancies in scan order.
    QList<int> paginas = c.ilegibles + c.ajenas;
    std::sort(paginas.begin(), paginas.end());
    for (const int i : paginas) {
        const PaginaLeida& pl = m_paginas[static_cast<size_t>(i)];
        ProblemaLectura p;
        p.pagina = i;
        p.recorte = pl.miniatura;
        // A page of another run is named as such. Otherwise the page shows its reader's error, or
        // "ilegible" when no error was given.
        const QString por = pl.ajena ? QStringLiteral("no es de esta tirada")
                                     : (pl.error.isEmpty() ? QStringLiteral("ilegible") : pl.error);
        p.texto = QStringLiteral("Página %1 (%2): %3").arg(i + 1).arg(pl.nombre, por);
        v.push_back(p);
    }
    return v;
}

InformeImagenes VerificacionTirada::informe(const CuentaTirada& c) const {
    InformeImagenes i;
    // A job that was never saved has no file name, so a fixed title is used instead.
    const QString trabajo = m_trabajo.ruta.isEmpty() ? QStringLiteral("Trabajo sin guardar")
                                                     : QFileInfo(m_trabajo.ruta).fileName();
    i.titulo = QStringLiteral("Verificación de la tirada: %1").arg(trabajo);
    i.lineas = lineas(c);
    // What was expected first, beside the crop: what a person compares.
    const auto citado = [](const QString& s, const QString& nada) {
        return s.isEmpty() ? nada : QStringLiteral("«%1»").arg(s);
    };
    // Whole-page problems (slot -1) show only their line. A box's problem shows what was expected
    // and what was read before that line.
    for (const ProblemaLectura& p : problemas(c))
        i.filas.push_back({p.slot < 0
                               ? p.texto
                               : QStringLiteral("Se esperaba: %1\nSe leyó: %2\n%3")
                                     .arg(citado(p.esperado, QStringLiteral("nada")),
                                          citado(p.leido, QStringLiteral("nada legible")), p.texto),
                           p.recorte});
    return i;
}

namespace {
// What was read, as the ledger may keep it: a barcode may carry control
// characters, which a sealed row refuses.
QString Visible(QString leido) {
    // Every control character is replaced with U+FFFD, and the result is cut to 200 characters.
    for (QChar& c : leido)
        if (c.category() == QChar::Other_Control)
            c = u'\uFFFD';
    return leido.left(200);
}
} // namespace

std::vector<EventoLibro> VerificacionTirada::eventos(const CuentaTirada& c, const QString& tirada,
                                                     const QString& operador) const {
    EventoLibro base;
    base.serie = m_trabajo.serieLibro;
    base.tirada = tirada;
    base.operador = operador;
    std::vector<EventoLibro> eventos;
    // The numbers come ascending, once each: a run of consecutive ones is one event.
    for (qsizetype i = 0; i < c.numerosVerificados.size();) {
        qsizetype j = i;
        while (j + 1 < c.numerosVerificados.size() &&
               c.numerosVerificados[j + 1] == c.numerosVerificados[j] + 1)
            ++j;
        EventoLibro v = base;
        v.numeros = {c.numerosVerificados[i], c.numerosVerificados[j]};
        v.tipo = TipoEvento::Verificado;
        eventos.push_back(v);
        i = j + 1;
    }
    for (const Discrepancia& d : c.discrepancias) {
        // A discrepancy whose printed number cannot be worked out gives no ledger event. The sheet
        // is recorded counted from 1.
        const auto n = numeroEsperado(d.slot, d.lugar);
        if (!n)
            continue;
        EventoLibro m = base;
        m.numeros = {*n, *n};
        m.tipo = TipoEvento::Discrepancia;
        m.hojaDesde = m.hojaHasta = static_cast<qint32>(d.lugar + 1);
        // Page and box are counted from 1. What was read is cleaned by Visible, while the expected
        // text goes in as it is.
        m.motivo = QStringLiteral("página %1, cuadro Nº %2: se esperaba «%3», se leyó «%4»")
                       .arg(d.pagina + 1)
                       .arg(d.slot + 1)
                       .arg(d.esperado, Visible(d.leida.leido));
        eventos.push_back(m);
    }
    return eventos;
}
