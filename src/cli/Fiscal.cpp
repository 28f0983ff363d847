/*
 * Builds a fiscal-forms job from a preset and a JSON request. Fiscal checks the arguments and
 * refuses an output name that already exists. Leer loads the preset, reads the request up to
 * kMaxPedido and hands both to ArmarPedido. With them go today's date, a ledger source opened on
 * demand, and the saved printer profile for each country. Only a request that is imprimible
 * reaches EscribirTrabajo, which serializes it as ".zulx" and saves it through QSaveFile.
 */
#include "Fiscal.h"

#include "cli/Registro.h"
#include "core/dialogos/NuevoTrabajoFiscal.h"
#include "core/fiscal/ArmadoPedido.h"
#include "core/fiscal/TrabajoFiscal.h"
#include "core/registro/Libro.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Preferencias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace cli {
namespace {
// A request is a few lines of text.
constexpr qint64 kMaxPedido = 1024 * 1024;

// The presets folder is derived from the executable's own directory.
QString Carpeta() {
    return CarpetaPresets(QCoreApplication::applicationDirPath());
}

// A file path, or the name of a shipped preset ("ar-factura-a").
QString RutaPreset(const QString& preset) {
    // An existing file is taken as it is. Otherwise the name is looked up in the presets folder,
    // with ".json" added only when it is missing: "ar-factura-a" becomes
    // Carpeta()/ar-factura-a.json.
    if (QFileInfo(preset).isFile())
        return preset;
    return Carpeta() + u'/' + preset +
           (preset.endsWith(u".json") ? QString() : QStringLiteral(".json"));
}

int Lista(std::FILE* salida) {
    // Each preset prints as its file name without the last extension, a TAB, and then its title.
    for (const PresetListado& p : ListarPresets(Carpeta()))
        Escribir(salida, QFileInfo(p.ruta).completeBaseName() + u'\t' + p.titulo + u'\n');
    return Exito;
}

// The ledger's authorisations, opened only for a request that names one.
FuenteAutorizaciones Registro(Entorno& e) {
    // The lambda holds `e` by reference, so it must not be called after the Entorno is gone. The
    // ledger is opened on each call, never up front.
    return [&e](QString& error) -> std::optional<std::vector<AutorizacionRegistrada>> {
        const auto libro = AbrirLibro(e, error);
        if (!libro)
            return std::nullopt;
        return AutorizacionesDelLibro(*libro);
    };
}

// The request read and checked; nothing (said on `errores`, with `codigo`
// the exit code) when it could not be read or the guards refuse it.
std::optional<PedidoFiscal> Leer(const QStringList& args, Entorno& e, std::FILE* errores,
                                 int& codigo) {
    // The exit code starts as NoLeido for input that cannot be read. It becomes Fallo once a
    // request has been assembled but the guards refuse it.
    codigo = NoLeido;
    const LecturaPreset preset = LeerArchivoPreset(RutaPreset(args[0]));
    if (!preset.error.isEmpty()) {
        Escribir(errores, preset.error + u'\n');
        return std::nullopt;
    }
    QFile f(args[1]);
    // A request over 1 MiB is opened and then refused. isOpen tells that case apart from an open
    // failure, so the right message is chosen.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPedido) {
        Escribir(errores, QStringLiteral("No se puede leer el pedido %1: %2\n")
                              .arg(args[1], f.isOpen() ? QStringLiteral("es demasiado grande.")
                                                       : f.errorString()));
        return std::nullopt;
    }
    const Preferencias preferencias(e.ajustes);
    const ArmadoPedido armado =
        ArmarPedido(f.readAll(), preset.preset, QDate::currentDate(), Registro(e),
                    [&](Pais pais) { return PerfilGuardado(preferencias, pais); });
    // Errors are printed even when a request was assembled; the request is then rejected if it is
    // not imprimible.
    for (const QString& error : armado.errores)
        Escribir(errores, error + u'\n');
    if (!armado.pedido)
        return std::nullopt;
    codigo = Fallo;
    if (!armado.imprimible())
        return std::nullopt;
    // Warnings are printed only for a request that will be written.
    for (const QString& aviso : armado.avisos)
        Escribir(errores, QStringLiteral("Aviso: ") + aviso + u'\n');
    return armado.pedido;
}

int EscribirTrabajo(const Estado& trabajo, const QString& ruta, std::FILE* salida,
                    std::FILE* errores) {
    const QByteArray datos = SerializarZulx(trabajo);
    if (const QString no = ZulxNoGuardable(trabajo, datos); !no.isEmpty()) {
        Escribir(errores, no + u'\n');
        return Fallo;
    }
    // QSaveFile replaces `ruta` only on commit, so a failed or short write leaves no partial job
    // file behind.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit()) {
        Escribir(errores,
                 QStringLiteral("No se pudo escribir %1: %2\n").arg(ruta, f.errorString()));
        return Fallo;
    }
    Escribir(salida,
             QStringLiteral("Trabajo escrito en %1.\n").arg(QDir::toNativeSeparators(ruta)));
    return Exito;
}
} // namespace

QString UsoFiscal() {
    return QStringLiteral(
        "fiscal  hace un trabajo de comprobantes fiscales desde un preset (su nombre,\n"
        "        que lista --lista, o su archivo) y un pedido JSON con la autorización,\n"
        "        los datos del emisor, los números de la tirada y la fecha; el perfil\n"
        "        de la imprenta sale de Opciones. Nada se escribe si la tirada no pasa\n"
        "        los controles (rango, vencimiento, dígitos verificadores, campos).\n");
}

int Fiscal(const QStringList& args, Entorno& entorno, std::FILE* salida, std::FILE* errores) {
    // "--lista" is recognised only when it is the sole argument.
    if (args == QStringList{QStringLiteral("--lista")})
        return Lista(salida);
    if (args.size() != 3) {
        Escribir(errores,
                 QStringLiteral("Uso: velquira-cli fiscal PRESET PEDIDO.json SALIDA.zulx\n"));
        return Uso;
    }
    if (QFileInfo::exists(args[2])) {
        // A job of that name may be a customer's: never written over.
        Escribir(errores, QStringLiteral("%1 ya existe: elija otro nombre.\n").arg(args[2]));
        return Uso;
    }
    int codigo = NoLeido;
    const std::optional<PedidoFiscal> pedido = Leer(args, entorno, errores, codigo);
    if (!pedido)
        return codigo;
    return EscribirTrabajo(TrabajoDePedido(*pedido), args[2], salida, errores);
}
} // namespace cli
