/*
 * Lists the scanners SANE can see and scans one page in gray, each call holding `g_sane` and a
 * `Sesion` that starts SANE and stops it when the call returns. A scan opens the device, sets gray
 * mode, the asked resolution and the largest bottom-right corner, then starts the frame. It reads
 * the frame in 64 KiB blocks, reporting progress to `seguir`, and converts the bytes with
 * `Imagen`. Every failing status is turned into a Spanish message by `Texto`. `g_usado` records
 * that SANE was started, so `Terminar` can end the process without exit handlers.
 */
#include "EscanerSane.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <sane/sane.h>
#include <sane/saneopts.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
// SANE's backends are not made for two users at once: one scan or search at
// a time in this program.
QMutex g_sane;

// SANE started for the time of one search or scan.
std::atomic<bool> g_usado{false};

// `sesion` is declared after the mutex locker in both public methods, so its destructor (and
// `sane_exit`) runs while the mutex is still held; `sane_exit` is called only when `sane_init`
// succeeded.
struct Sesion {
    bool lista = false;
    Sesion() {
        // Set before `sane_init`, so even a failed start counts as SANE used for `Terminar`.
        g_usado = true;
        // A backend's reader thread may still write into the pipe of a scan
        // cancelled or failed: a broken pipe is an error it is told of, not
        // the end of the program.
        std::signal(SIGPIPE, SIG_IGN);
        SANE_Int version = 0;
        lista = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    ~Sesion() {
        if (lista)
            sane_exit();
    }
};

// `INVAL` and `UNSUPPORTED` share the gray-at-resolution message; any status not listed ends in
// the default, which carries SANE's own status text.
QString Texto(SANE_Status s, const QString& escaner, int ppp) {
    switch (s) {
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("El escáner %1 está ocupado. Espere a que termine lo que está "
                              "haciendo y vuelva a escanear.")
            .arg(escaner);
    case SANE_STATUS_JAMMED:
        return QStringLiteral("El papel se atascó en el escáner %1. Retírelo y vuelva a "
                              "escanear.")
            .arg(escaner);
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("El escáner %1 no tiene papel. Ponga la página de prueba y "
                              "vuelva a escanear.")
            .arg(escaner);
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("El escáner %1 dice que su tapa está abierta. Ciérrela y vuelva a "
                              "escanear.")
            .arg(escaner);
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("No hay comunicación con el escáner %1. Compruebe que esté "
                              "encendido y conectado, y vuelva a escanear.")
            .arg(escaner);
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("No hay memoria para escanear a %1 ppp: escanee a 300 ppp.").arg(ppp);
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("Este usuario no tiene permiso para usar el escáner %1. Pida que "
                              "lo agreguen al grupo «scanner».")
            .arg(escaner);
    case SANE_STATUS_INVAL:
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("El escáner %1 no admite escanear en gris a %2 ppp. Pruebe con "
                              "300 ppp, o escanee con su programa y mida el archivo.")
            .arg(escaner)
            .arg(ppp);
    default:
        return QStringLiteral("El escáner %1 falló (%2). Vuelva a escanear.")
            .arg(escaner, QString::fromUtf8(sane_strstatus(s)));
    }
}

// The option called `nombre`; -1 when the scanner has none.
int Opcion(SANE_Handle h, const char* nombre) {
    // SANE keeps the number of options as the value of option 0, so the search starts at 1; if
    // that count cannot be read, the option counts as missing.
    SANE_Int n = 0;
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &n, nullptr) != SANE_STATUS_GOOD)
        return -1;
    for (int i = 1; i < n; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
        if (d && d->name && qstrcmp(d->name, nombre) == 0)
            return i;
    }
    return -1;
}

// Sets a number option (whole or fixed-point) to `valor`, or to its largest
// value when `maximo`; what it holds afterwards, or -1.
double Numero(SANE_Handle h, const char* nombre, double valor, bool maximo = false) {
    const int i = Opcion(h, nombre);
    if (i < 0)
        return -1;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(h, i);
    // Only whole and fixed-point options are handled; a string or boolean option of that name
    // gives -1, as if it were missing.
    if (d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED)
        return -1;
    const bool fijo = d->type == SANE_TYPE_FIXED;
    SANE_Word w = 0;
    // `maximo` applies only to a range constraint; with a list or no constraint, `valor` is
    // written as given.
    if (maximo && d->constraint_type == SANE_CONSTRAINT_RANGE)
        w = d->constraint.range->max;
    else
        w = fijo ? SANE_FIX(valor) : SANE_Word(valor);
    // The result of setting is not checked; reading the option back returns what the backend
    // actually holds, which may be a rounded value or the old one.
    if (SANE_OPTION_IS_SETTABLE(d->cap))
        sane_control_option(h, i, SANE_ACTION_SET_VALUE, &w, nullptr);
    if (sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
        return -1;
    return fijo ? SANE_UNFIX(w) : w;
}

void Gris(SANE_Handle h) {
    const int i = Opcion(h, SANE_NAME_SCAN_MODE);
    if (i < 0)
        return;
    QByteArray modo(SANE_VALUE_SCAN_MODE_GRAY);
    // A string option is set from a buffer at least the option's declared size, and at least one
    // byte longer than the text.
    modo.resize(std::max<int>(modo.size() + 1, sane_get_option_descriptor(h, i)->size));
    sane_control_option(h, i, SANE_ACTION_SET_VALUE, modo.data(), nullptr);
}

// The frame read as a gray picture; null for a format not taken.
QImage Imagen(const SANE_Parameters& p, const QByteArray& datos) {
    // The line count comes from the bytes received, not from `p.lines`, which may be unknown; a
    // trailing partial line is dropped. For example, 8415000 bytes at 2550 bytes per line gives
    // 3300 lines.
    const int lineas = p.bytes_per_line > 0 ? int(datos.size() / p.bytes_per_line) : 0;
    if (lineas <= 0 || p.pixels_per_line <= 0)
        return {};
    QImage img(p.pixels_per_line, lineas, QImage::Format_Grayscale8);
    for (int y = 0; y < lineas; ++y) {
        const auto* l =
            reinterpret_cast<const uchar*>(datos.constData()) + qsizetype(y) * p.bytes_per_line;
        uchar* o = img.scanLine(y);
        for (int x = 0; x < p.pixels_per_line; ++x) {
            // 16-bit gray keeps the high byte of each sample in host order. A set bit in 1-bit
            // data is drawn black: for x = 10 the code reads byte 1 and shifts it right by 5. RGB
            // is mixed to gray by `qGray`. Any other format returns a null image at its first
            // pixel.
            if (p.format == SANE_FRAME_GRAY && p.depth == 8)
                o[x] = l[x];
            else if (p.format == SANE_FRAME_GRAY && p.depth == 16)
                o[x] = uchar(reinterpret_cast<const quint16*>(l)[x] >> 8);
            else if (p.format == SANE_FRAME_GRAY && p.depth == 1)
                o[x] = (l[x / 8] >> (7 - x % 8)) & 1 ? 0 : 255;
            else if (p.format == SANE_FRAME_RGB && p.depth == 8)
                o[x] = uchar(qGray(l[3 * x], l[3 * x + 1], l[3 * x + 2]));
            else
                return {};
        }
    }
    return img;
}
} // namespace

QList<DispositivoEscaner> EscanerSane::dispositivos(QString* error) {
    QMutexLocker cierre(&g_sane);
    QList<DispositivoEscaner> lista;
    Sesion sesion;
    if (!sesion.lista) {
        if (error)
            *error = QStringLiteral("No se pudo buscar escáneres (SANE no arranca).");
        return lista;
    }
    const SANE_Device** d = nullptr;
    // `SANE_FALSE` asks for network scanners as well as local ones. The device array belongs to
    // SANE and lives only until `sane_exit`, so its strings are copied before `sesion` ends.
    if (sane_get_devices(&d, SANE_FALSE) != SANE_STATUS_GOOD || !d) {
        if (error)
            *error = QStringLiteral("No se pudo buscar escáneres.");
        return lista;
    }
    for (; *d; ++d)
        lista.append({QString::fromUtf8((*d)->name),
                      QStringLiteral("%1 %2 (%3)")
                          .arg(QString::fromUtf8((*d)->vendor), QString::fromUtf8((*d)->model),
                               QString::fromUtf8((*d)->name))});
    return lista;
}

QImage EscanerSane::escanear(const QString& nombre, int ppp, QString* error,
                             const std::function<bool(int)>& seguir) {
    QMutexLocker cierre(&g_sane);
    QString nada;
    // From here on, messages can be written without checking for a null pointer.
    if (!error)
        error = &nada;
    Sesion sesion;
    SANE_Handle h = nullptr;
    // A failed `sane_init` is treated as `INVAL`, so it falls into the "scanner not found" message
    // below.
    SANE_Status s = sesion.lista ? sane_open(nombre.toUtf8().constData(), &h) : SANE_STATUS_INVAL;
    if (s != SANE_STATUS_GOOD) {
        *error = s == SANE_STATUS_DEVICE_BUSY || s == SANE_STATUS_ACCESS_DENIED
                     ? Texto(s, nombre, ppp)
                     : QStringLiteral("No se encuentra el escáner %1. Compruebe que esté "
                                      "encendido y conectado.")
                           .arg(nombre);
        return {};
    }
    Gris(h);
    // Kept so the image's DPI reflects the resolution the scanner accepted (-1 when it has no such
    // option).
    const double resolucion = Numero(h, SANE_NAME_SCAN_RESOLUTION, ppp);
    // The whole glass: the paper's edges are measured too.
    Numero(h, SANE_NAME_SCAN_BR_X, 0, true);
    Numero(h, SANE_NAME_SCAN_BR_Y, 0, true);
    SANE_Parameters p{};
    QByteArray datos;
    s = sane_start(h);
    if (s == SANE_STATUS_GOOD)
        s = sane_get_parameters(h, &p);
    // `lines` is -1 when the backend does not know the page length; progress then stays at 0. With
    // 3300 lines of 2550 bytes, 4207500 bytes read reports 50.
    const qint64 total = p.lines > 0 ? qint64(p.lines) * p.bytes_per_line : 0;
    QByteArray bloque(64 * 1024, Qt::Uninitialized);
    while (s == SANE_STATUS_GOOD) {
        SANE_Int leidos = 0;
        s = sane_read(h, reinterpret_cast<SANE_Byte*>(bloque.data()), SANE_Int(bloque.size()),
                      &leidos);
        if (s == SANE_STATUS_GOOD)
            datos.append(bloque.constData(), leidos);
        // Called after every read, including the one that returns EOF. Returning false cancels and
        // gives a null image with an empty error, which tells a cancel apart from a failure.
        if (seguir && !seguir(total > 0 ? int(datos.size() * 100 / total) : 0)) {
            sane_cancel(h);
            sane_close(h);
            error->clear();
            return {};
        }
    }
    // SANE needs `sane_cancel` even after EOF to finish the frame, before the handle is closed.
    sane_cancel(h);
    sane_close(h);
    if (s != SANE_STATUS_EOF) {
        *error = Texto(s, nombre, ppp);
        return {};
    }
    QImage img = Imagen(p, datos);
    if (img.isNull()) {
        *error = QStringLiteral("El escáner %1 entregó una imagen que no se puede leer. Escanee "
                                "con su programa y mida el archivo.")
                     .arg(nombre);
        return {};
    }
    const double real = resolucion > 0 ? resolucion : ppp;
    // Dots per inch to dots per meter: 300 / 0.0254 = 11811.02, rounded to 11811.
    img.setDotsPerMeterX(qRound(real / 0.0254));
    img.setDotsPerMeterY(qRound(real / 0.0254));
    return img;
}

bool EscanerSane::Usado() {
    return g_usado;
}

// Returns `codigo` unchanged when SANE was never started. Otherwise it flushes every stdio stream,
// then `_Exit` ends the process without running atexit handlers.
int EscanerSane::Terminar(int codigo) {
    if (!Usado())
        return codigo;
    std::fflush(nullptr);
    std::_Exit(codigo);
}
