#include "Fiscal.h"

#include "cli/Registro.h"
#include "core/fiscal/ArchivoPedido.h"
#include "core/fiscal/GuardasFiscales.h"
#include "core/fiscal/TrabajoFiscal.h"
#include "core/registro/Libro.h"
#include "core/trabajo/ArchivoZulx.h"
#include "core/trabajo/Preferencias.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace cli {
namespace {
// A request is a few lines of text.
constexpr qint64 kMaxPedido = 1024 * 1024;

QString Carpeta() {
    return CarpetaPresets(QCoreApplication::applicationDirPath());
}

// A file path, or the name of a shipped preset ("ar-factura-a").
QString RutaPreset(const QString& preset) {
    if (QFileInfo(preset).isFile())
        return preset;
    return Carpeta() + u'/' + preset +
           (preset.endsWith(u".json") ? QString() : QStringLiteral(".json"));
}

int Lista(std::FILE* salida) {
    for (const PresetListado& p : ListarPresets(Carpeta()))
        Escribir(salida, QFileInfo(p.ruta).completeBaseName() + u'\t' + p.titulo + u'\n');
    return Exito;
}

// The authorisation's fields as the ledger holds them, by the request's keys.
QJsonObject CamposDelRegistro(const AutorizacionLibro& a, const ClienteLibro& c) {
    QJsonObject o{{QStringLiteral("numero"), a.numero},
                  {QStringLiteral("identificacion"), c.cuit},
                  {QStringLiteral("desde"), static_cast<double>(a.rango.lo)},
                  {QStringLiteral("hasta"), static_cast<double>(a.rango.hi)}};
    if (a.validaDesde.isValid())
        o[QStringLiteral("emision")] = a.validaDesde.toString(Qt::ISODate);
    if (a.validaHasta.isValid())
        o[QStringLiteral("vencimiento")] = a.validaHasta.toString(Qt::ISODate);
    bool numerico = false;
    if (const int codigo = a.comprobante.toInt(&numerico); numerico)
        o[QStringLiteral("codigo")] = codigo;
    return o;
}

// A request whose "autorizacion" names the ledger's ("registro": its number)
// takes the authorisation from there, and the job is bound to its series: a
// field the request also gives must say the same. `bytes` unchanged for a
// request that names none; nothing, and why, when it cannot be taken.
std::optional<QByteArray> ConRegistro(const QByteArray& bytes, Entorno& e, QString& serieLibro,
                                      QString& error) {
    QJsonObject raiz = QJsonDocument::fromJson(bytes).object();
    QJsonObject aut = raiz.value(u"autorizacion").toObject();
    if (!aut.contains(u"registro"))
        return bytes;
    const double id = aut.value(u"registro").toDouble(-1);
    const auto libro = AbrirLibro(e, error);
    if (!libro)
        return std::nullopt;
    const auto autorizaciones = libro->autorizaciones();
    const auto a = std::find_if(autorizaciones.begin(), autorizaciones.end(),
                                [&](const AutorizacionLibro& x) { return x.id == id; });
    if (a == autorizaciones.end()) {
        error = QStringLiteral("«autorizacion.registro»: la autorización %1 no está en el "
                               "registro de numeración.")
                    .arg(aut.value(u"registro").toVariant().toString());
        return std::nullopt;
    }
    ClienteLibro cliente;
    for (const ClienteLibro& c : libro->clientes())
        if (c.id == a->cliente)
            cliente = c;
    const QJsonObject campos = CamposDelRegistro(*a, cliente);
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        if (aut.contains(it.key()) && aut.value(it.key()) != it.value()) {
            error = QStringLiteral("«autorizacion.%1»: el pedido dice %2 y la autorización %3 "
                                   "del registro dice %4.")
                        .arg(it.key(), aut.value(it.key()).toVariant().toString(), a->numero,
                             it.value().toVariant().toString());
            return std::nullopt;
        }
        aut[it.key()] = it.value();
    }
    aut.remove(QStringLiteral("registro"));
    raiz[QStringLiteral("autorizacion")] = aut;
    serieLibro = a->serie;
    return QJsonDocument(raiz).toJson();
}

std::optional<PedidoFiscal> Leer(const QStringList& args, Entorno& e, std::FILE* errores) {
    const LecturaPreset preset = LeerArchivoPreset(RutaPreset(args[0]));
    if (!preset.error.isEmpty()) {
        Escribir(errores, preset.error + u'\n');
        return std::nullopt;
    }
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxPedido) {
        Escribir(errores, QStringLiteral("No se puede leer el pedido %1: %2\n")
                              .arg(args[1], f.isOpen() ? QStringLiteral("es demasiado grande.")
                                                       : f.errorString()));
        return std::nullopt;
    }
    QString serieLibro, error;
    const auto bytes = ConRegistro(f.readAll(), e, serieLibro, error);
    if (!bytes) {
        Escribir(errores, error + u'\n');
        return std::nullopt;
    }
    LecturaPedido l = LeerPedido(*bytes, preset.preset, QDate::currentDate());
    l.pedido.serieLibro = serieLibro;
    if (!l.error.isEmpty()) {
        Escribir(errores, l.error + u'\n');
        return std::nullopt;
    }
    l.pedido.imprenta = PerfilGuardado(Preferencias(e.ajustes), preset.preset.pais);
    return l.pedido;
}

int EscribirTrabajo(const Estado& trabajo, const QString& ruta, std::FILE* salida,
                    std::FILE* errores) {
    const QByteArray datos = SerializarZulx(trabajo);
    if (const QString no = ZulxNoGuardable(trabajo, datos); !no.isEmpty()) {
        Escribir(errores, no + u'\n');
        return Fallo;
    }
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
    const std::optional<PedidoFiscal> pedido = Leer(args, entorno, errores);
    if (!pedido)
        return NoLeido;
    const VeredictoFiscal v = ComprobarPedido(*pedido);
    for (const QString& error : v.errores)
        Escribir(errores, error + u'\n');
    if (!v.imprimible())
        return Fallo;
    for (const QString& aviso : v.avisos)
        Escribir(errores, QStringLiteral("Aviso: ") + aviso + u'\n');
    return EscribirTrabajo(TrabajoDePedido(*pedido), args[2], salida, errores);
}
} // namespace cli
