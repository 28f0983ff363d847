/*
 * Runs the batch tool's commands that work on one job file and routes the others to their own
 * handlers. EjecutarCon is the entry point: help, fiscal, registro and --version are handled
 * before the arguments are parsed; then commands that draw or print are either refused or passed
 * to the OrdenesQueDibujan given by the caller. For the remaining commands, the job is read once
 * through Leer with a console failure policy, and the resulting TrabajoLeido (boxes, optional
 * sequence of sets, sheet count) is handed to info, textos, entrega, continuar, convertir or
 * ligar. Text always goes out as UTF-8 through Escribir, and most commands end by turning the
 * result of fflush into the exit code.
 */
#include "ComandosCli.h"

#include "cli/Continuar.h"
#include "cli/Convertir.h"
#include "cli/Fiscal.h"
#include "cli/InteraccionConsola.h"
#include "cli/Ligar.h"
#include "cli/Opciones.h"
#include "cli/Registro.h"
#include "cli/TiradaJuegos.h"
#include "cli/TrabajoLeido.h"

#include "core/fallas/Fallas.h"
#include "core/historial/RegistroTiradas.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/Impresion.h"
#include "core/impresion/Tirada.h"
#include "core/orden/RangoTirada.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/MensajesConsola.h"
#include "core/trabajo/FormatoTrabajo.h"
#include "core/trabajo/Hoja.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/TablaPapeles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <optional>

namespace cli {

// Reports nothing itself; callers learn whether the stream failed from the fflush they make at the
// end.
void Escribir(std::FILE* f, const QString& texto) {
    const QByteArray b = texto.toUtf8();
    std::fwrite(b.constData(), 1, b.size(), f);
}

// Each warning goes on its own "Aviso:" line, and an empty list writes nothing.
void Avisar(std::FILE* errores, const QStringList& avisos) {
    for (const QString& aviso : avisos)
        Escribir(errores, QStringLiteral("Aviso: %1\n").arg(aviso));
}

namespace {

// The stored sheet, as the desktop program would start with it (without
// storing the default sheet: the batch tool writes no settings).
::Trabajo HojaGuardada(const Preferencias& preferencias) {
    ::Trabajo h = preferencias.hojaGuardada();
    // A stored sheet with no name, or with a zero height or width, is replaced by FijarCarta in
    // memory only.
    if (h.HName.isEmpty() || h.HAlto == 0 || h.HAncho == 0) // none, or past the limits
        FijarCarta(h);
    return h;
}

// pdf and imprimir: the commands that print a run.
bool Imprime(const Opciones& o) {
    // Only these two commands can be let through with --forzar.
    return o.comando == u"pdf" || o.comando == u"imprimir";
}

// Reads the job of `o` and measures its run, saying on `errores` what keeps
// the command from going on; nothing then, with the exit code in `salida`.
std::optional<TrabajoLeido> Leer(const Opciones& o, Ajustes& ajustes, PoliticaFallas& politica,
                                 std::FILE* errores, int& salida) {
    // Exit codes follow the stage reached. Reading and completeness failures return NoLeido;
    // numbers with decimals and any failure while building or measuring the run return Fallo.
    TrabajoLeido t;
    const Preferencias preferencias(ajustes);
    LecturaCualquiera c = LeerTrabajoCualquiera(o.archivo, HojaGuardada(preferencias),
                                                preferencias.defectosCuadro(), politica);
    t.l = std::move(c.lectura);
    t.formato = c.formato;
    t.restos = std::move(c.restos);
    salida = NoLeido;
    // A ".zulx" refused says why itself (a ".zul" spoke through the policy).
    if (t.formato == FormatoTrabajo::Zulx && t.l.resultado != LecturaTrabajo::Resultado::Leido) {
        Escribir(errores, c.error + u'\n');
        return std::nullopt;
    }
    if (!c.aviso.isEmpty())
        Avisar(errores, c.aviso.split(u'\r'));
    if (t.l.resultado == LecturaTrabajo::Resultado::NoEsTrabajo) {
        Escribir(errores, QStringLiteral("El archivo no es un archivo de Velquira válido\n"));
        return std::nullopt;
    }
    // Another failed read of a .zul ends silently with NoLeido, since the policy has already
    // spoken.
    if (t.l.resultado != LecturaTrabajo::Resultado::Leido)
        return std::nullopt;
    // A job cut short is never printed as if whole, unless the operator says so.
    const QStringList incompleto = AvisoIncompleto(t.l);
    for (const QString& aviso : incompleto)
        Escribir(errores, aviso + u'\n');
    // continuar and convertir refuse an incomplete job even with --forzar. info, textos, entrega
    // and ligar go on with it after the warnings.
    if (!incompleto.isEmpty() && o.comando == u"continuar") {
        Escribir(errores,
                 QStringLiteral("No se continúa la numeración de un trabajo incompleto.\n"));
        return std::nullopt;
    }
    if (!incompleto.isEmpty() && o.comando == u"convertir") {
        Escribir(errores, QStringLiteral("No se convierte un trabajo incompleto.\n"));
        return std::nullopt;
    }
    // Returns before the decimal check and before the run is built, so for convertir t.hojas and
    // t.secuencia keep their defaults.
    if (o.comando == u"convertir")
        return t; // written as read: no run to measure
    if (!incompleto.isEmpty() && !o.forzar && Imprime(o)) {
        Escribir(errores, QStringLiteral("No se imprime un trabajo incompleto; con --forzar se "
                                         "imprime de todos modos.\n"));
        return std::nullopt;
    }
    // Numbers with decimals would print every other number twice.
    if (const QStringList decimales = SeriesConDecimales(t.l.cuadros, QLocale());
        !decimales.isEmpty()) {
        for (const QString& e : decimales)
            Escribir(errores, e + u'\n');
        Escribir(errores, QStringLiteral("Corrija la numeración del trabajo antes de usarlo.\n"));
        salida = Fallo;
        return std::nullopt;
    }
    // Only boxes in use count toward the "Cuadros" shown by info.
    t.vivos = std::count_if(t.l.cuadros.begin(), t.l.cuadros.end(),
                            [](const Cuadro& c) { return c.EnUso; });
    salida = Fallo;
    // The sequence may be empty, for a job that is not printed in sets. Only the optional around
    // it failing stops the command.
    const auto secuencia = SecuenciaDeLectura(t.l, politica, errores);
    if (!secuencia)
        return std::nullopt;
    t.secuencia = *secuencia;
    // --partes narrows the sequence first, so --numeros then looks only inside the chosen parts.
    if (!o.partes.isEmpty()) {
        const auto elegida = ElegirPartes(o.partes, t.secuencia, errores);
        if (!elegida)
            return std::nullopt;
        t.secuencia = *elegida;
    }
    if (!o.numeros.isEmpty()) {
        const auto reimpresion = SeleccionarNumeros(o.numeros, o.conTapas, o.hojasEnteras, t.l,
                                                    t.secuencia, politica, errores);
        if (!reimpresion)
            return std::nullopt;
        t.secuencia = *reimpresion;
    }
    // With a sequence, the sheet count is its total of sheets, covers included; otherwise
    // MedirTirada counts it from the boxes.
    const auto hojas = t.secuencia ? std::optional(static_cast<qint32>(t.secuencia->total()))
                                   : MedirTirada(t.l.cuadros, politica);
    if (!hojas)
        return std::nullopt;
    t.hojas = *hojas;
    return t;
}

// The job read, to be written again (continuar, convertir).
TrabajoAEscribir AEscribir(const TrabajoLeido& t) {
    // The text, booklet and series fields are copied too, along with whatever the reader kept
    // aside, so rewriting the job loses nothing that was read.
    TrabajoAEscribir w;
    w.estado.Trabajo = t.l.hoja;
    w.estado.Cuadros = t.l.cuadros;
    w.estado.TextosUtf8 = t.l.utf8;
    w.estado.Talonario = t.l.talonario;
    w.estado.SerieLibro = t.l.serieLibro;
    w.restos = t.restos;
    // Records whether the job came from a .zulx, for the writers that need to know.
    w.deZulx = t.formato == FormatoTrabajo::Zulx;
    return w;
}

int Info(const TrabajoLeido& t, std::FILE* salida) {
    // HOrienta true prints as Vertical. Sheets is the run's count from Leer, and Cuadros counts
    // only the boxes in use.
    Escribir(salida,
             QStringLiteral("Hoja: %1\nOrientación: %2\nCuadros: %3\nHojas: %4\n")
                 .arg(TextoHoja(t.l.hoja, QLocale()),
                      t.l.hoja.HOrienta ? QStringLiteral("Vertical") : QStringLiteral("Horizontal"))
                 .arg(t.vivos)
                 .arg(t.hojas));
    // The totals appear only for jobs that print in sets.
    if (t.secuencia)
        Escribir(salida, TotalesTirada(t.l.cuadros, *t.secuencia).join(u'\n') + u'\n');
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

bool EscribirBloque(std::FILE* salida, const QByteArray& bloque) {
    // Succeeds only if every byte of the block was written; a short write ends Textos with Fallo.
    return std::fwrite(bloque.constData(), 1, bloque.size(), salida) ==
           static_cast<size_t>(bloque.size());
}

// One line per sheet, streamed in blocks: the listing stops at the run's end.
int Textos(const Opciones& o, const TrabajoLeido& t, PoliticaFallas& politica, std::FILE* salida) {
    // A range box lists the range of the whole run, as printing it whole says.
    const auto conRango = CuadrosConRango(t.l.cuadros, t.secuencia.get(), 1, t.hojas);
    // Falls back to the boxes as read when CuadrosConRango has nothing to replace.
    const std::vector<Cuadro>& cuadros = conRango ? *conRango : t.l.cuadros;
    std::vector<const Cuadro*> vivos;
    for (const Cuadro& c : cuadros)
        if (c.EnUso)
            vivos.push_back(&c);
    // --hasta is capped at the run's end: with 500 sheets, --hasta 900 lists up to sheet 500. A
    // --desde past that cap makes the loop run zero times and writes nothing, with Exito.
    const qint64 desde = o.desde.value_or(1);
    const qint64 hasta = std::min<qint64>(o.hasta.value_or(t.hojas), t.hojas);
    // Sets need their own listing, since their sheets count parts and covers.
    if (t.secuencia)
        return EscribirTextosJuegos(cuadros, *t.secuencia, desde, hasta, politica, salida) ? Exito
                                                                                           : Fallo;
    // The line and block buffers are reused from sheet to sheet.
    QString linea;
    QByteArray bloque;
    for (qint64 hoja = desde; hoja <= hasta; ++hoja) {
        linea = QString::number(hoja);
        // Each sheet's texts are built under the failure policy. Any result other than Hecho stops
        // the listing at that sheet, and the lines already written stay written.
        const auto r = politica.ejecutar([&] {
            for (const Cuadro* c : vivos) {
                linea.append(u'\t');
                // Sheets are numbered from 1 in the listing but are passed to TextoCuadroHoja
                // counting from 0.
                linea.append(TextoCuadroHoja(*c, static_cast<qint32>(hoja - 1)));
            }
        });
        if (r != PoliticaFallas::Resultado::Hecho)
            return Fallo;
        linea.append(u'\n');
        bloque.append(linea.toUtf8());
        // Output goes out in blocks of at least 64 KiB (65,536 bytes), so a long run is written as
        // it goes rather than held whole.
        if (bloque.size() >= 64 * 1024) {
            if (!EscribirBloque(salida, bloque))
                return Fallo;
            bloque.clear();
        }
    }
    // Writes the last partial block, which may be empty.
    if (!EscribirBloque(salida, bloque))
        return Fallo;
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

// The run log, newest first: a line of tab-separated columns per run, or
// (--json) an array of the records.
int Historial(const Opciones& o, Entorno& e, std::FILE* salida, std::FILE* errores) {
    const RegistroTiradas registro(e.carpetaTiradas);
    const RegistroTiradas::Lectura l = registro.leer();
    // Warnings are written before the readability check, so they appear even when the log then
    // counts as unreadable.
    Avisar(errores, l.avisos);
    // A log that cannot be read is no empty log: a script must not read
    // "no runs" from it.
    if (l.ilegible) {
        Escribir(errores, QStringLiteral("No se pudo leer el historial de tiradas.\n"));
        return Fallo;
    }
    std::vector<RegistroTirada> tiradas;
    // Without --trabajo every run is kept; with it, DelTrabajo decides which runs belong to that
    // job.
    for (const RegistroTirada& r : l.tiradas)
        if (o.trabajo.isEmpty() || DelTrabajo(r, o.trabajo))
            tiradas.push_back(r);
    // With --json an empty result is still a valid empty array, and the "no runs" message goes
    // only to the plain listing.
    if (o.json) {
        QJsonArray lista;
        for (const RegistroTirada& r : tiradas)
            lista.append(AJson(r));
        Escribir(salida, QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Indented)));
        return std::fflush(salida) == 0 ? Exito : Fallo;
    }
    if (tiradas.empty()) {
        // Names the log's path, so an empty answer shows which file was looked at.
        Escribir(salida, QStringLiteral("No hay tiradas en el historial (%1).\n")
                             .arg(QDir::toNativeSeparators(registro.ruta())));
        return std::fflush(salida) == 0 ? Exito : Fallo;
    }
    Escribir(salida,
             QStringLiteral(
                 "Fecha\tTrabajo\tImpresora\tHojas\tEnviadas\tImpresas\tResultado\tParadas\n"));
    for (const RegistroTirada& r : tiradas)
        Escribir(salida, QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
                             .arg(r.inicio.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  QDir::toNativeSeparators(r.trabajo),
                                  r.pdf ? QStringLiteral("PDF %1").arg(r.destino) : r.destino,
                                  TextoHojasPedidas(r), TextoEnviadas(r), TextoConfirmadas(r),
                                  TextoResultado(r), TextoParadas(r)));
    return std::fflush(salida) == 0 ? Exito : Fallo;
}

} // namespace

namespace {
// Written to standard output for --help and to standard error after a usage error. TextoUso
// appends the fiscal command's usage to it.
QString TextoUsoComandos() {
    return QStringLiteral(
        "Uso:\n"
        "  velquira-cli info TRABAJO.zul\n"
        "  velquira-cli textos TRABAJO.zul [--desde K] [--hasta M]\n"
        "  velquira-cli pdf TRABAJO.zul SALIDA.pdf [--prueba] [--desde K] [--hasta M] "
        "[--orden-inverso] [--forzar] [--numeros N-M [--con-tapas] [--hojas-enteras]] [--partes "
        "P,Q]\n"
        "  velquira-cli imprimir TRABAJO.zul [--impresora NOMBRE] [--prueba] [--desde K] "
        "[--hasta M] [--orden-inverso] [--forzar] [--sin-esperar] [--numeros N-M [--con-tapas] "
        "[--hojas-enteras]] "
        "[--partes P,Q]\n"
        "  velquira-cli imprimir TRABAJO.zul --continuar [--impresora NOMBRE] [--forzar]\n"
        "  velquira-cli impresoras\n"
        "  velquira-cli continuar TRABAJO.zul [--salida OTRO.zul] [--perder]\n"
        "  velquira-cli historial [--trabajo TRABAJO.zul] [--json]\n"
        "  velquira-cli convertir ENTRADA SALIDA [--perder]\n"
        "  velquira-cli ligar TRABAJO.zulx (--serie CLAVE | --sin-serie)\n"
        "  velquira-cli prueba-ajuste [--impresora NOMBRE] [--orientacion vertical|horizontal] "
        "[--pdf ARCHIVO]\n"
        "  velquira-cli calibrar --escaneo ARCHIVO [--impresora NOMBRE] "
        "[--orientacion vertical|horizontal] [--resolucion PPP] [--guardar [--escala]]\n"
        "  velquira-cli entrega TRABAJO.zulx [--pdf ARCHIVO.pdf]\n"
        "  velquira-cli fiscal PRESET PEDIDO.json SALIDA.zulx | fiscal --lista\n"
        "  velquira-cli verificar TRABAJO --escaneo ARCHIVO... [--tirada ID] [--desde K] "
        "[--hasta M] [--resolucion PPP] [--csv ARCHIVO.csv] [--pdf ARCHIVO.pdf]\n"
        "  velquira-cli verificar TRABAJO --escaner NOMBRE [--paginas N] [--tirada ID] "
        "[--resolucion PPP] [--csv ARCHIVO.csv] [--pdf ARCHIVO.pdf]\n"
        "  velquira-cli registro SUBCOMANDO [OPCIONES]   (velquira-cli registro ayuda)\n"
        "  velquira-cli --version\n"
        "\n"
        "Un trabajo puede ser .zul o .zulx: lo que contiene decide cómo se lee.\n"
        "info    muestra la hoja, la orientación, los cuadros y las hojas de la tirada.\n"
        "textos  escribe una línea por hoja: el número de hoja y, por cada cuadro,\n"
        "        un tabulador y el texto que imprime en esa hoja. En un trabajo de\n"
        "        talonarios, tras el número va qué es la hoja (la leyenda de su parte,\n"
        "        o la tapa del talonario), y las hojas cuentan partes y tapas.\n"
        "pdf     escribe la tirada (o su primera hoja, o las hojas K a M) en un PDF\n"
        "        cuyas páginas son la hoja del trabajo, sin corrección de impresora.\n"
        "imprimir imprime como el programa: en la impresora del programa (o la\n"
        "        indicada), con su corrección y su margen no imprimible. Termina con\n"
        "        un código distinto de 0 si la tirada no se completó. Sigue la tirada\n"
        "        en la impresora: termina cuando ésta confirma la última hoja, espera\n"
        "        mientras está detenida y con Ctrl+C retira de la cola lo no impreso.\n"
        "impresoras lista las impresoras instaladas.\n"
        "continuar prepara la tirada siguiente: cada serie sigue donde termina esta,\n"
        "        y el primer talonario tras el último de esta (escribe el trabajo, u\n"
        "        OTRO.zul con --salida, en el formato de su nombre).\n"
        "historial lista las tiradas anotadas, la más reciente primero (con --trabajo,\n"
        "        sólo las de ese trabajo; con --json, como objetos JSON).\n"
        "convertir escribe el trabajo ENTRADA en SALIDA, en el formato del nombre de\n"
        "        SALIDA (.zulx o .zul). Lo que un .zul no puede guardar de un .zulx\n"
        "        se dice y no se escribe nada (código 4).\n"
        "prueba-ajuste imprime la página de prueba de la impresora (o la escribe en\n"
        "        ARCHIVO con --pdf, con el papel de esa impresora): dos marcas para\n"
        "        medir con regla y cinco marcas redondas para medir un escaneo.\n"
        "calibrar mide el escaneo de la página de prueba (PNG, JPEG, TIFF o PDF) y\n"
        "        dice el desplazamiento, la escala y el giro de la impresora. Termina\n"
        "        con el código 3 si no encuentra las marcas. Con --guardar guarda la\n"
        "        corrección de la impresora para esa orientación; con --escala,\n"
        "        también su escala (sin --escala, la escala queda sin corregir).\n"
        "        --resolucion da los ppp de un escaneo que no los dice.\n"
        "ligar liga el trabajo a una serie del registro de numeración: cada tirada\n"
        "        reserva antes sus números y los anota al imprimirse (--sin-serie lo\n"
        "        desliga).\n"
        "registro lleva el registro de numeración del taller: clientes, autorizaciones,\n"
        "        series, reservas, anulados, entregas, la conciliación y el sello.\n"
        "entrega escribe la hoja de entrega: los talonarios con su primer y último\n"
        "        número, las partes y las pilas de la guillotina (con --pdf, en un PDF).\n"
        "verificar lee los escaneos de la tirada impresa (PNG, JPEG, TIFF o PDF, una\n"
        "        página cada uno) y los compara con lo que imprimió cada hoja: los\n"
        "        códigos de barras y, donde no los hay, las cifras. Dice las hojas y\n"
        "        los números verificados, las hojas que faltan, las repetidas, las\n"
        "        fuera de orden, las páginas ilegibles o de otra tirada y cada número\n"
        "        que no se leyó como se imprimió (con --csv, también en ese archivo;\n"
        "        con --pdf, un informe con el recorte del escaneo junto a lo esperado).\n"
        "        Sólo lo leído igual a lo impreso cuenta como verificado. Termina con\n"
        "        el código 1 si encuentra alguna falta. --tirada comprueba las hojas\n"
        "        de esa tirada del historial. Con --escaner escanea las páginas\n"
        "        (N con --paginas, del alimentador; 300 ppp o --resolucion).\n"
        "--perder escribe el .zul de todos modos, sin lo que no puede guardar.\n"
        "--orden-inverso imprime la última hoja primero; cada hoja lleva sus números.\n"
        "--continuar sigue la última tirada del trabajo que no se completó, desde la\n"
        "        primera hoja que la impresora no confirmó, en su orden y su impresora.\n"
        "--sin-esperar termina en cuanto la cola tiene todas las hojas, sin seguir\n"
        "        la impresión (la tirada queda como \"enviada\").\n"
        "--numeros N-M[,K] reimprime sólo las hojas (todas sus partes) que llevan\n"
        "        esos números, como se leen en los tickets; con --con-tapas, también\n"
        "        las tapas de sus talonarios. Los demás tickets de esas hojas quedan\n"
        "        en blanco; con --hojas-enteras se imprimen también y se dice qué\n"
        "        números descartar. El historial la anota como reimpresión.\n"
        "--partes P,Q imprime sólo esas partes (1 es la primera; las tapas van con\n"
        "        la 1) de un trabajo que imprime \"Parte por parte\": las demás se\n"
        "        imprimen después, en su papel.\n"
        "--forzar imprime también un trabajo incompleto (un archivo cortado o dañado).\n");
}
} // namespace

QString TextoUso() {
    return TextoUsoComandos() + UsoFiscal();
}

// VELQUIRA_VERSION must expand to a string literal, because it is joined to the text at compile
// time.
QString TextoVersion() {
    return QStringLiteral("velquira-cli " VELQUIRA_VERSION);
}

namespace {
// A command counts as drawing when MitadDeOrden does not place it in Nucleo. entrega also counts
// when --pdf gives it a file, since without one it only writes text.
bool DibujaOrden(const Opciones& o) {
    return MitadDeOrden(o.comando.toStdString()) != Mitad::Nucleo ||
           (o.comando == u"entrega" && !o.salida.isEmpty());
}
} // namespace

// Arguments that do not parse count as not drawing. The parse error is dropped here; EjecutarCon
// reports it when it parses the same arguments.
bool Dibuja(const QStringList& argumentos) {
    QString error;
    const auto o = Analizar(argumentos, error);
    return o && DibujaOrden(*o);
}

// With no OrdenesQueDibujan, drawing commands are refused with a message, and every other command
// runs as usual.
int EjecutarSinDibujar(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
                       std::FILE* errores) {
    return EjecutarCon(argumentos, entorno, salida, errores, nullptr);
}

// Help, fiscal, registro and --version are handled before Analizar, since they do not follow its
// grammar. --help, -h and --version are recognised only as the only argument.
int EjecutarCon(const QStringList& argumentos, Entorno& entorno, std::FILE* salida,
                std::FILE* errores, OrdenesQueDibujan* dibujo) {
    // Asked for, the usage text goes to standard output (the manual page is made from it).
    if (argumentos.size() == 1 && (argumentos[0] == u"--help" || argumentos[0] == u"-h")) {
        Escribir(salida, TextoUso());
        return Exito;
    }
    if (!argumentos.isEmpty() && argumentos[0] == u"fiscal")
        return Fiscal(argumentos.mid(1), entorno, salida, errores);
    // value(0) yields an empty string for an empty list, so no arguments reach Analizar and its
    // usage error.
    if (argumentos.value(0) == u"registro")
        return Registro(argumentos.mid(1), entorno, salida, errores);
    if (argumentos.size() == 1 && argumentos[0] == u"--version") {
        Escribir(salida, TextoVersion() + u'\n');
        return Exito;
    }
    QString error;
    const auto o = Analizar(argumentos, error);
    if (!o) {
        // A parse error is followed by the full usage text on standard error, with the exit code
        // Uso.
        Escribir(errores, error + u'\n' + TextoUso());
        return Uso;
    }
    const bool dibuja = DibujaOrden(*o);
    // Refused before any file is read, so this command never touches the job.
    if (dibuja && !dibujo) {
        Escribir(errores, QStringLiteral("La orden %1 dibuja o imprime: la atiende "
                                         "velquira-cli.\n")
                              .arg(o->comando));
        return Fallo;
    }
    if (o->comando == u"historial")
        return Historial(*o, entorno, salida, errores);
    // These commands need no job; they go to dibujo before anything is read.
    if (o->comando == u"impresoras" || o->comando == u"prueba-ajuste" || o->comando == u"calibrar")
        return dibujo->sinTrabajo(*o, entorno, salida, errores);
    // Never write the PDF over the job itself (also through a link), nor read it first.
    if (o->comando == u"pdf" && MismoArchivo(o->salida, o->archivo)) {
        Escribir(errores, TextoSobreElTrabajo(o->archivo) + u'\n');
        return Uso;
    }
    if (o->comando == u"convertir" && MismoArchivo(o->salida, o->archivo)) {
        Escribir(errores, QStringLiteral("El trabajo convertido no puede escribirse sobre el "
                                         "propio trabajo (%1).\n")
                              .arg(QDir::toNativeSeparators(o->archivo)));
        return Uso;
    }
    // True when both options are given or neither is: with --serie A and --sin-serie, the left
    // side is true and so is sinSerie.
    if (o->comando == u"ligar" && !o->serie.isEmpty() == o->sinSerie) {
        Escribir(errores, QStringLiteral("ligar necesita --serie CLAVE o --sin-serie (una de "
                                         "las dos).\n"));
        return Uso;
    }
    MensajesConsola mensajes;
    // Failures are reported through console messages.
    PoliticaFallas politica(mensajes, {});
    politica.permitirTerminar(false);
    // Only a placeholder: Leer sets the code on every path that returns nothing.
    int codigo = Fallo;
    const auto t = Leer(*o, entorno.ajustes, politica, errores, codigo);
    if (!t)
        return codigo;
    // Drawing commands reach dibujo only after the job has been read and checked here, so they see
    // the same refusals as the other commands.
    if (dibuja)
        return dibujo->conTrabajo(*o, *t, entorno, politica, salida, errores);
    if (o->comando == u"info")
        return Info(*t, salida);
    if (o->comando == u"textos")
        return Textos(*o, *t, politica, salida);
    if (o->comando == u"entrega")
        return EscribirEntrega(o->archivo, t->l, t->secuencia, politica, salida) == 0 ? Exito
                                                                                      : Fallo;
    if (o->comando == u"continuar")
        return ContinuarTrabajo(AEscribir(*t), o->salida.isEmpty() ? o->archivo : o->salida,
                                o->perder, QLocale(), politica, salida, errores);
    if (o->comando == u"convertir")
        return ConvertirTrabajo(AEscribir(*t), o->salida, o->perder, QLocale(), politica, errores);
    if (o->comando == u"ligar")
        return LigarTrabajo(AEscribir(*t), o->archivo, o->sinSerie ? QString() : o->serie, entorno,
                            politica, salida, errores);
    return Uso; // every command the parser takes is one of the above
}

} // namespace cli
