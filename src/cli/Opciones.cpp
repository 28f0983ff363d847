#include "Opciones.h"

#include "core/impresion/PartesTirada.h"

#include <QCommandLineParser>
#include <QHash>
#include <variant>
#include <vector>

namespace cli {
namespace {

// Where an option lands: a flag, a sheet number, or a text.
using Destino =
    std::variant<bool Opciones::*, std::optional<qint64> Opciones::*, QString Opciones::*>;

struct Opcion {
    QString nombre; // without the dashes
    QStringList ordenes;
    Destino destino;
    QString falta = {}; // a text option: said when its value is missing or empty
};

const std::vector<Opcion>& Todas() {
    static const QStringList conRango = {"textos", "pdf", "imprimir", "verificar"};
    static const QStringList imprimen = {"pdf", "imprimir"};
    static const std::vector<Opcion> k = {
        {"desde", conRango, &Opciones::desde},
        {"hasta", conRango, &Opciones::hasta},
        {"prueba", imprimen, &Opciones::prueba},
        {"forzar", imprimen, &Opciones::forzar},
        {"orden-inverso", imprimen, &Opciones::inverso},
        {"continuar", {"imprimir"}, &Opciones::reanudar},
        {"sin-esperar", {"imprimir"}, &Opciones::sinEsperar},
        {"impresora",
         {"imprimir", "prueba-ajuste", "calibrar"},
         &Opciones::impresora,
         "Falta el nombre de la impresora."},
        {"orientacion",
         {"prueba-ajuste", "calibrar"},
         &Opciones::orientacion,
         "Falta la orientación después de --orientacion (vertical u horizontal)."},
        {"pdf", {"prueba-ajuste"}, &Opciones::salida, "Falta el archivo después de --pdf."},
        {"escaneo",
         {"calibrar", "verificar"},
         &Opciones::escaneo,
         "Falta el archivo después de --escaneo."},
        {"tirada", {"verificar"}, &Opciones::tirada, "Falta la tirada después de --tirada."},
        {"csv", {"verificar"}, &Opciones::csv, "Falta el archivo después de --csv."},
        {"escaner", {"verificar"}, &Opciones::escaner, "Falta el escáner después de --escaner."},
        {"paginas", {"verificar"}, &Opciones::paginas},
        {"resolucion",
         {"calibrar", "verificar"},
         &Opciones::resolucion,
         "Falta la resolución después de --resolucion."},
        {"guardar", {"calibrar"}, &Opciones::guardar},
        {"escala", {"calibrar"}, &Opciones::escala},
        {"json", {"historial"}, &Opciones::json},
        {"trabajo", {"historial"}, &Opciones::trabajo, "Falta el trabajo después de --trabajo."},
        {"salida", {"continuar"}, &Opciones::salida, "Falta el archivo después de --salida."},
        {"perder", {"convertir", "continuar"}, &Opciones::perder},
        {"pdf", {"entrega", "verificar"}, &Opciones::salida, "Falta el archivo después de --pdf."},
        {"numeros", imprimen, &Opciones::numeros, "Faltan los números después de --numeros."},
        {"con-tapas", imprimen, &Opciones::conTapas},
        {"hojas-enteras", imprimen, &Opciones::hojasEnteras},
        {"partes", imprimen, &Opciones::partes, "Faltan las partes después de --partes."},
        {"serie", {"ligar"}, &Opciones::serie, "Falta la serie después de --serie."},
        {"sin-serie", {"ligar"}, &Opciones::sinSerie},
    };
    return k;
}

// The commands, with how many words each takes besides its options.
const QHash<QString, int>& Posicionales() {
    static const QHash<QString, int> k = {{"info", 1},      {"textos", 1},     {"pdf", 2},
                                          {"imprimir", 1},  {"impresoras", 0}, {"continuar", 1},
                                          {"historial", 0}, {"convertir", 2},  {"prueba-ajuste", 0},
                                          {"calibrar", 0},  {"entrega", 1},    {"verificar", 1},
                                          {"ligar", 1}};
    return k;
}

bool EsMarca(const Opcion& op) {
    return std::holds_alternative<bool Opciones::*>(op.destino);
}

// A sheet number: 1 up to the largest 32-bit one.
std::optional<qint64> Hoja(const QString& texto) {
    bool ok = false;
    const qint64 v = texto.toLongLong(&ok);
    if (!ok || v < 1 || v > 2147483647)
        return std::nullopt;
    return v;
}

// A word with a single dash ("-", "-semana.zul") has always been a file
// name here; QCommandLineParser would take it for short options, so it is
// marked on the way in (no argument can hold a NUL) and unmarked after.
constexpr QChar kMarca = u'\0';

QString Marcar(const QString& palabra) {
    return palabra.startsWith(u'-') && !palabra.startsWith(u"--") ? kMarca + palabra : palabra;
}

QString Desmarcar(const QString& palabra) {
    return palabra.startsWith(kMarca) ? palabra.mid(1) : palabra;
}

// What is wrong with the words `p` parsed, `ultima` the last of them, or
// nothing. Earlier words were found right, so whatever is wrong is in the
// last one; its value, when it takes one, is missing only at the line's end.
std::optional<QString> Error(const QCommandLineParser& p, bool leido,
                             const std::vector<const Opcion*>& propias, const QString& ultima,
                             bool final) {
    if (!p.unknownOptionNames().isEmpty())
        return QStringLiteral("Argumento no válido: %1").arg(ultima);
    for (const Opcion* op : propias) {
        const QString escrita = QStringLiteral("--") + op->nombre;
        const QStringList valores = EsMarca(*op) ? QStringList() : p.values(op->nombre);
        for (const QString& valor : valores) {
            if (!op->falta.isEmpty() && valor.isEmpty())
                return op->falta;
            if (op->falta.isEmpty() && !Hoja(Desmarcar(valor)))
                return QStringLiteral("%1 necesita un número de hoja a partir de 1.").arg(escrita);
        }
        if (!leido && !EsMarca(*op) && ultima == escrita) {
            if (!final)
                return std::nullopt;
            return op->falta.isEmpty()
                       ? QStringLiteral("Falta el número después de %1.").arg(escrita)
                       : op->falta;
        }
    }
    // Not a missing value: a flag given one ("--prueba=1").
    if (!leido)
        return QStringLiteral("Argumento no válido: %1").arg(ultima);
    return std::nullopt;
}

// The options, read into `o` from a line found right.
void Leer(const QCommandLineParser& p, const std::vector<const Opcion*>& propias, Opciones& o) {
    for (const Opcion* op : propias) {
        const bool puesta = p.isSet(op->nombre);
        const QString valor = Desmarcar(p.value(op->nombre)); // the last one given
        if (const auto* marca = std::get_if<bool Opciones::*>(&op->destino))
            o.*(*marca) = puesta;
        else if (const auto* hoja = std::get_if<std::optional<qint64> Opciones::*>(&op->destino);
                 hoja && puesta)
            o.*(*hoja) = Hoja(valor);
        else if (const auto* texto = std::get_if<QString Opciones::*>(&op->destino);
                 texto && puesta)
            o.*(*texto) = valor;
    }
}

// The rules between options, once each is right by itself.
std::optional<QString> Conflicto(const Opciones& o) {
    if (o.desde && o.hasta && *o.desde > *o.hasta)
        return QStringLiteral("--desde no puede ser mayor que --hasta.");
    if (o.sinEsperar && o.prueba)
        return QStringLiteral("--sin-esperar no admite --prueba.");
    if (!o.orientacion.isEmpty() && o.orientacion != u"vertical" && o.orientacion != u"horizontal")
        return QStringLiteral("--orientacion es vertical u horizontal.");
    if (o.comando == u"verificar" && o.escaneos.isEmpty() && o.escaner.isEmpty())
        return QStringLiteral(
            "Faltan los escaneos de la tirada: --escaneo ARCHIVO... o --escaner NOMBRE.");
    if (o.paginas && o.escaner.isEmpty())
        return QStringLiteral("--paginas va con --escaner.");
    if (o.comando == u"calibrar" && o.escaneo.isEmpty())
        return QStringLiteral("Falta el escaneo de la página de prueba: --escaneo ARCHIVO.");
    if (!o.resolucion.isEmpty()) {
        bool ok = false;
        const double ppp = o.resolucion.toDouble(&ok);
        // Written so that "nan" (which toDouble takes) is out of range too.
        if (!ok || !(ppp >= 50 && ppp <= 4800))
            return QStringLiteral("--resolucion necesita los puntos por pulgada del escaneo, "
                                  "de 50 a 4800.");
    }
    if (o.escala && !o.guardar)
        return QStringLiteral("--escala acompaña a --guardar.");
    if (o.reanudar && (o.desde || o.hasta || o.prueba || o.inverso))
        return QStringLiteral("--continuar sigue la última tirada del trabajo, con sus hojas y su "
                              "orden: no admite --desde, --hasta, --prueba ni --orden-inverso.");
    if (!o.numeros.isEmpty() && (o.desde || o.hasta || o.prueba || o.reanudar))
        return QStringLiteral("--numeros imprime las hojas que llevan esos números: no admite "
                              "--desde, --hasta, --prueba ni --continuar.");
    if (o.conTapas && o.numeros.isEmpty())
        return QStringLiteral("--con-tapas va con --numeros.");
    if (o.hojasEnteras && o.numeros.isEmpty())
        return QStringLiteral("--hojas-enteras va con --numeros.");
    if (!o.partes.isEmpty() && !LeerPartes(o.partes))
        return QStringLiteral("--partes necesita los números de las partes, de 1 a 5, como 1,3.");
    if (!o.partes.isEmpty() && o.reanudar)
        return QStringLiteral("--continuar sigue la última tirada del trabajo, con sus partes: no "
                              "admite --partes.");
    return std::nullopt;
}

} // namespace

std::optional<Opciones> Analizar(const QStringList& args, QString& error) {
    if (args.isEmpty()) {
        error = QStringLiteral("Falta la orden.");
        return std::nullopt;
    }
    Opciones o;
    o.comando = args.first();
    if (!Posicionales().contains(o.comando)) {
        error = QStringLiteral("Orden desconocida: %1").arg(o.comando);
        return std::nullopt;
    }
    QCommandLineParser p;
    std::vector<const Opcion*> propias;
    for (const Opcion& op : Todas()) {
        if (!op.ordenes.contains(o.comando))
            continue;
        propias.push_back(&op);
        p.addOption(EsMarca(op)
                        ? QCommandLineOption(op.nombre)
                        : QCommandLineOption(op.nombre, QString(), QStringLiteral("valor")));
    }
    // The command stands where the parser expects the program's name.
    QStringList palabras = {o.comando};
    for (qsizetype i = 1; i < args.size(); ++i)
        palabras.append(Marcar(args[i]));
    // The parser says what is wrong but not where, and the operator is told
    // of the first wrong word: the line is parsed a word longer each time.
    for (qsizetype n = 1; n <= palabras.size(); ++n) {
        const bool leido = p.parse(palabras.first(n));
        if (const auto e = Error(p, leido, propias, args[n - 1], n == palabras.size())) {
            error = *e;
            return std::nullopt;
        }
    }
    QStringList posicionales = p.positionalArguments();
    for (QString& a : posicionales)
        a = Desmarcar(a);
    const int esperados = Posicionales().value(o.comando);
    // verificar's scans: every --escaneo, and the words after the job.
    if (o.comando == u"verificar") {
        for (const QString& v : p.values(QStringLiteral("escaneo")))
            o.escaneos.append(Desmarcar(v));
        o.escaneos += posicionales.mid(1);
        posicionales = posicionales.mid(0, 1);
    }
    if (posicionales.size() != esperados) {
        error = posicionales.size() < esperados ? QStringLiteral("Faltan argumentos.")
                                                : QStringLiteral("Sobran argumentos.");
        return std::nullopt;
    }
    o.archivo = posicionales.value(0);
    Leer(p, propias, o);
    if (esperados == 2)
        o.salida = posicionales[1];
    if (const auto e = Conflicto(o)) {
        error = *e;
        return std::nullopt;
    }
    return o;
}

} // namespace cli
