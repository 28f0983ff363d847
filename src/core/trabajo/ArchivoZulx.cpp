// The ".zulx" writer and what the reader and the open path share; the reader
// itself is in LectorZulx.cpp.
#include "ArchivoZulx.h"

#include "core/trabajo/Cp1252.h"
#include "core/trabajo/EscritorJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty "extra" is not written, so a file that had "extra": {} loses it on the next save.
void Extra(EscritorJson& j, const RestosObjetoZulx& r) {
    if (!r.extra.isEmpty())
        j.miembro("\"extra\"", r.extra);
}

// A newer version's members, after every member this version writes.
void Desconocidos(EscritorJson& j, const RestosObjetoZulx& r) {
    // Each member goes out as the file held it, key quotes included, and in the file's order.
    for (const MiembroEscrito& m : r.desconocidos)
        j.miembro(m.clave, m.valor);
}

// "extra" goes before the unknown members; the writer's output is fixed byte for byte, so this
// order matters.
void Restos(EscritorJson& j, const RestosObjetoZulx& r) {
    Extra(j, r);
    Desconocidos(j, r);
}

// Ninguno, and any value outside the enum, writes JSON null.
QByteArray TextoMetodo(MetodoControl m) {
    switch (m) {
    case MetodoControl::Luhn:
        return "\"luhn\"";
    case MetodoControl::Pesos31:
        return "\"pesos31\"";
    case MetodoControl::Modulo11:
        return "\"mod11\"";
    case MetodoControl::Modulo7:
        return "\"mod7\"";
    case MetodoControl::Ninguno:
        break;
    }
    return "null";
}

// Any value outside the enum writes null.
QByteArray TextoDiez(DiezModulo11 d) {
    switch (d) {
    case DiezModulo11::K:
        return "\"K\"";
    case DiezModulo11::X:
        return "\"X\"";
    case DiezModulo11::Saltar:
        return "\"saltar\"";
    }
    return "null";
}

// Version 2's keys of a live box, after its "extra": each group only when
// the box uses it, so a box without them is written as version 1 writes it.
void EscribirVersion2(EscritorJson& j, const Cuadro& c) {
    // The four check digit keys go together or not at all, so a box with no check digit writes
    // none of them.
    if (c.Control.activo()) {
        j.miembro("\"Control\"", TextoMetodo(c.Control.metodo));
        j.miembro("\"ControlDiez\"", TextoDiez(c.Control.diez));
        j.miembro("\"ControlSeparador\"", TextoJson(c.Control.separador));
        j.miembro("\"ControlSobreTexto\"", BooleanoJson(c.Control.sobreTexto));
    }
    const CodigoBarras& b = c.Codigo;
    // The same for the barcode: the six keys only when a symbology is set.
    if (b.activo()) {
        j.miembro("\"Codigo\"", TextoJson(ClaveSimbologia(b.simbologia)));
        j.miembro("\"CodigoModulo\"", RealJson(b.modulo));
        j.miembro("\"CodigoAlto\"", RealJson(b.alto));
        j.miembro("\"CodigoSilencio\"", EnteroJson(b.silencio));
        j.miembro("\"CodigoLegible\"", TextoJson(ClaveLegible(b.legible)));
        j.miembro("\"CodigoContenido\"", TextoJson(b.contenido));
    }
}

// Every value other than PartePorParte writes "intercalados".
QByteArray OrdenPartesEscrito(OrdenPartes o) {
    return o == OrdenPartes::PartePorParte ? QByteArrayLiteral("\"partePorParte\"")
                                           : QByteArrayLiteral("\"intercalados\"");
}

// The key order is fixed: TalonarioEscrito passes this output on to the run log's fingerprints, so
// reordering keys or changing a form here changes them.
void EscribirTalonario(EscritorJson& j, const Talonario& t) {
    j.abrir('{');
    j.miembro("\"partes\"", EnteroJson(t.partes));
    j.clave("\"leyendas\"");
    j.abrir('[');
    for (const QString& l : t.leyendas)
        j.elemento(TextoJson(l));
    j.cerrar(']');
    j.miembro("\"orden\"", OrdenPartesEscrito(t.orden));
    j.miembro("\"juegosPorTalonario\"", EnteroJson(t.juegosPorTalonario));
    j.miembro("\"primerTalonario\"", EnteroJson(t.primerTalonario));
    j.miembro("\"hojasPorPila\"", EnteroJson(t.hojasPorPila));
    j.miembro("\"tapas\"", BooleanoJson(t.tapas));
    j.cerrar('}');
}

void EscribirHoja(EscritorJson& j, const ::Trabajo& h, const RestosObjetoZulx& r) {
    j.abrir('{');
    j.miembro("\"HAlto\"", EnteroJson(h.HAlto));
    j.miembro("\"HAncho\"", EnteroJson(h.HAncho));
    j.miembro("\"Zoom\"", RealJson(h.Zoom));
    j.miembro("\"AltoCuadro\"", EnteroJson(h.AltoCuadro));
    j.miembro("\"AnchoCuadro\"", EnteroJson(h.AnchoCuadro));
    j.miembro("\"TamTip\"", EnteroJson(h.TamTip));
    // Only the remains of the sheet's object, "extra" and then the unknown members, follow the six
    // known members.
    Restos(j, r);
    j.cerrar('}');
}

// A free slot keeps only what a box later made in it takes from it.
void EscribirCuadro(EscritorJson& j, const Cuadro& c, const RestosObjetoZulx& r) {
    j.abrir('{');
    j.miembro("\"EnUso\"", BooleanoJson(c.EnUso));
    // Only a live box writes its content, position and font; a free slot keeps just "EnUso",
    // "Bloqueado", "ColorFondo" and its remains.
    if (c.EnUso) {
        j.miembro("\"Cifras\"", EnteroJson(c.Cifras));
        j.miembro("\"Inicio\"", RealJson(c.Inicio));
        j.miembro("\"Fin\"", RealJson(c.Fin));
        j.miembro("\"Salto\"", EnteroJson(c.Salto));
        j.miembro("\"TextoIzq\"", TextoJson(c.TextoIzq));
        j.miembro("\"TextoDer\"", TextoJson(c.TextoDer));
        j.miembro("\"LineasGuia\"", BooleanoJson(c.LineasGuia));
        j.miembro("\"FontName\"", TextoJson(c.FontName));
        j.miembro("\"FontSize\"", RealJson(c.FontSize));
        j.miembro("\"FontBold\"", BooleanoJson(c.FontBold));
        j.miembro("\"FontItalic\"", BooleanoJson(c.FontItalic));
        j.miembro("\"FontUnderline\"", BooleanoJson(c.FontUnderline));
        j.miembro("\"FontStrikethru\"", BooleanoJson(c.FontStrikethru));
        j.miembro("\"PosY\"", EnteroJson(c.PosY));
        j.miembro("\"PosX\"", EnteroJson(c.PosX));
        j.miembro("\"Color\"", EnteroJson(c.Color));
    }
    j.miembro("\"Bloqueado\"", BooleanoJson(c.Bloqueado));
    if (c.EnUso)
        j.miembro("\"Rotacion\"", EnteroJson(c.Rotacion));
    j.miembro("\"ColorFondo\"", EnteroJson(c.ColorFondo));
    Extra(j, r);
    // The version 2 keys, "Tipo" and "Boleto" come after "extra" and before the unknown members,
    // in this order. A Numero box with Boleto 0 writes neither of the last two, as version 1 does.
    if (c.EnUso)
        EscribirVersion2(j, c);
    if (c.EnUso && c.Tipo != TipoCuadro::Numero)
        j.miembro("\"Tipo\"", TextoJson(ClaveTipoCuadro(c.Tipo)));
    if (c.EnUso && c.Boleto > 0)
        j.miembro("\"Boleto\"", EnteroJson(c.Boleto));
    Desconocidos(j, r);
    j.cerrar('}');
}

// The four blank characters JSON allows between tokens.
bool EsBlancoJson(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QByteArrayView SinBom(QByteArrayView bytes) {
    // Drops a leading UTF-8 byte order mark of three bytes; any other start is returned whole.
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

QString ErrorGrandeZulx() {
    return QStringLiteral("El archivo es demasiado grande para ser un trabajo de Velquira "
                          "(más de 128 MB).");
}

// The ".zul" test comes first. Failing that, only the first non-blank byte decides: for
// "\xEF\xBB\xBF  {..." the mark is dropped, the first line is not the marker, the blanks are
// skipped and '{' gives Zulx. Bytes that are only blanks give Otro.
TipoContenido TipoDeContenido(QByteArrayView bytes) {
    const QByteArrayView texto = SinBom(bytes);
    // The ".zul" marker line, as the ".zul" reader compares it.
    const qsizetype fin = texto.indexOf('\n');
    const QByteArrayView primera = fin < 0 ? texto : texto.first(fin);
    // A first line longer than kMaxLinea is never decoded. trimmed() also takes off the '\r' of a
    // "\r\n" ending.
    if (primera.size() <= kMaxLinea && DecodificarCp1252(primera).trimmed() == kMarcaTrabajo)
        return TipoContenido::Zul;
    for (const char c : texto) {
        if (!EsBlancoJson(c))
            return c == '{' ? TipoContenido::Zulx : TipoContenido::Otro;
    }
    return TipoContenido::Otro;
}

QByteArray SerializarZulx(const Estado& estado, const RestosZulx& restos, const QString& fondo) {
    // Slots past the end of restos.cuadros are written with no remains.
    static const RestosObjetoZulx kNada;
    EscritorJson j;
    // Only a capacity guess, 256 bytes plus 560 per slot; the output does not depend on it.
    j.salida().reserve(256 + static_cast<qsizetype>(estado.Cuadros.size()) * 560);
    j.abrir('{');
    j.miembro("\"formato\"", TextoJson(kFormatoZulx));
    // A newer file's version stays with the keys kept from it.
    const int version = restos.version > kVersionZulx ? restos.version : VersionNecesaria(estado);
    j.miembro("\"version\"", EnteroJson(version));
    j.miembro("\"textosZul\"", estado.TextosUtf8 ? "\"utf-8\"" : "\"windows-1252\"");
    j.clave("\"hoja\"");
    EscribirHoja(j, estado.Trabajo, restos.hoja);
    j.clave("\"cuadros\"");
    j.abrir('[');
    // Every slot is written, free ones included, so an entry's index stays the box's number;
    // remains go by that index.
    for (size_t i = 0; i < estado.Cuadros.size(); ++i) {
        j.elemento();
        EscribirCuadro(j, estado.Cuadros[i], i < restos.cuadros.size() ? restos.cuadros[i] : kNada);
    }
    j.cerrar(']');
    // Optional job members follow a fixed order: "fondo", "extra", "talonario" (only when not the
    // default), "libro" (only with a series) and then the unknown members, last.
    if (!fondo.isEmpty())
        j.miembro("\"fondo\"", TextoJson(fondo));
    Extra(j, restos.trabajo);
    if (!estado.Talonario.porDefecto()) {
        j.clave("\"talonario\"");
        EscribirTalonario(j, estado.Talonario);
    }
    if (!estado.SerieLibro.isEmpty()) {
        j.clave("\"libro\"");
        j.abrir('{');
        j.miembro("\"serie\"", TextoJson(estado.SerieLibro));
        j.cerrar('}');
    }
    Desconocidos(j, restos.trabajo);
    j.cerrar('}');
    // The file ends in a newline after the closing brace.
    j.salida() += '\n';
    return j.salida();
}

// The index is the Simbologia value; index 0 (none) is empty.
const QStringList& ClavesSimbologia() {
    static const QStringList k{QString(),
                               QStringLiteral("code128"),
                               QStringLiteral("code39"),
                               QStringLiteral("itf"),
                               QStringLiteral("ean13"),
                               QStringLiteral("qr"),
                               QStringLiteral("datamatrix"),
                               QStringLiteral("pdf417")};
    return k;
}

const QStringList& ClavesLegible() {
    static const QStringList k{QStringLiteral("no"), QStringLiteral("debajo"),
                               QStringLiteral("encima")};
    return k;
}

QString ClaveSimbologia(Simbologia s) {
    // QList::value gives an empty string for an index outside the list.
    return ClavesSimbologia().value(static_cast<int>(s));
}

QString ClaveLegible(LineaLegible l) {
    return ClavesLegible().value(static_cast<int>(l));
}

// Checks run from the highest version down and return the first need found: a job with a "rango"
// box and a "Boleto" tie gives 5. Free slots never raise the version. The last test returns 2, the
// same value as kVersionZulxTalonarios.
int VersionNecesaria(const Estado& estado) {
    for (const Cuadro& c : estado.Cuadros)
        if (c.EnUso && c.Tipo == TipoCuadro::Rango)
            return kVersionZulxRango;
    if (!estado.SerieLibro.isEmpty())
        return kVersionZulxLibro;
    for (const Cuadro& c : estado.Cuadros)
        if (c.EnUso && c.Tipo == TipoCuadro::Texto)
            return kVersionZulxLibro;
    for (const Cuadro& c : estado.Cuadros)
        if (c.EnUso && c.Boleto > 0)
            return kVersionZulxBoletos;
    if (UsaTalonarios(estado.Talonario, estado.Cuadros))
        return kVersionZulxTalonarios;
    for (const Cuadro& c : estado.Cuadros)
        if (c.EnUso && (c.Control.activo() || c.Codigo.activo()))
            return 2;
    return 1;
}

// Writes what EscribirCuadro writes after "extra" for a live box, without checking EnUso. When
// nothing is written, "{}" comes back as an empty array: a Numero box with no check digit, no
// barcode and Boleto 0 gives empty.
QByteArray CamposVersion2(const Cuadro& c) {
    EscritorJson j;
    j.abrir('{');
    EscribirVersion2(j, c);
    if (c.Tipo != TipoCuadro::Numero)
        j.miembro("\"Tipo\"", TextoJson(ClaveTipoCuadro(c.Tipo)));
    if (c.Boleto > 0)
        j.miembro("\"Boleto\"", EnteroJson(c.Boleto));
    j.cerrar('}');
    return j.salida() == "{}" ? QByteArray() : j.salida();
}

QByteArray TalonarioEscrito(const Talonario& t) {
    // The default settings give empty output, as a job without books writes nothing here.
    if (t.porDefecto())
        return {};
    EscritorJson j;
    EscribirTalonario(j, t);
    return j.salida();
}

const QList<QString>& ClavesCuadroVersion2() {
    // The same keys, in the same order, that EscribirVersion2 writes.
    static const QList<QString> k{
        QStringLiteral("Control"),          QStringLiteral("ControlDiez"),
        QStringLiteral("ControlSeparador"), QStringLiteral("ControlSobreTexto"),
        QStringLiteral("Codigo"),           QStringLiteral("CodigoModulo"),
        QStringLiteral("CodigoAlto"),       QStringLiteral("CodigoSilencio"),
        QStringLiteral("CodigoLegible"),    QStringLiteral("CodigoContenido")};
    return k;
}

// The first reason found wins: the ".zul" writer's check, then the zoom, then the size. The size
// is tested against the reader's bound, so a saved file can always be opened again.
QString ZulxNoGuardable(const Estado& estado, const QByteArray& datos) {
    if (const QString motivo = TrabajoNoGuardable(estado); !motivo.isEmpty())
        return motivo;
    if (!ZoomValido(estado.Trabajo.Zoom))
        return QStringLiteral("El zoom está fuera de límites (de 5 % a 1.000 %).");
    if (datos.size() > kMaxArchivoZulx)
        return QStringLiteral("El archivo pasaría de 128 MB.");
    return {};
}

LecturaZulx LeerArchivoZulx(const QString& ruta) {
    LecturaZulx r;
    const QFileInfo info(ruta);
    const QString nombre = QDir::toNativeSeparators(ruta);
    // A missing file fails before any other check and leaves lectura as a new LecturaZulx has it.
    if (!info.exists()) {
        r.error = QStringLiteral("No se encuentra el archivo %1").arg(nombre);
        return r;
    }
    // A folder, a pipe or a device is no job (and a pipe would stall the read).
    if (!info.isFile()) {
        r.lectura.resultado = LecturaTrabajo::Resultado::NoEsTrabajo;
        r.error = QStringLiteral("El archivo no es un trabajo de Velquira.");
        return r;
    }
    // The size is measured before the file is opened, so an oversized file is never read.
    if (info.size() > kMaxArchivoZulx) {
        r.error = ErrorGrandeZulx();
        return r;
    }
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error =
            QStringLiteral("No se puede abrir el archivo %1 (%2)").arg(nombre, f.errorString());
        return r;
    }
    // One byte past the bound: a file that grew since it was measured is
    // still refused as too large, never read cut.
    const QByteArray datos = f.read(kMaxArchivoZulx + 1);
    // A read error is reported by itself, so part of the file is never parsed.
    if (f.error() != QFileDevice::NoError) {
        r.error =
            QStringLiteral("No se puede leer el archivo %1 (%2)").arg(nombre, f.errorString());
        return r;
    }
    // From here the whole check is LeerZulx's, which also gets a file that grew past the bound
    // after it was measured.
    return LeerZulx(datos);
}
