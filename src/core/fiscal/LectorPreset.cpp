/*
 * Turns a preset file's JSON into a PresetFiscal, and finds and lists the preset files that sit
 * beside the program. LeerPreset first checks the envelope: a JSON object, the exact format name,
 * and a supported version. LeerCuerpo then reads each section through Lector objects that all
 * write into one shared error string, so the first fault anywhere is the one reported, prefixed
 * with its key path. Any fault gives the caller a default preset plus the message, never a partly
 * filled one. The order of CamposFijosPreset is the index that PedidoFiscal's field filler
 * switches on.
 */
#include "PresetFiscal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// A preset is a page of text; anything far bigger is not one.
constexpr qint64 kMaxPreset = 1024 * 1024;

// Reads the keys of one object, keeping the first fault with its key's path.
class Lector {
public:
    // m_ruta is the path of this object's keys from the root, empty at the root. error is shared
    // with the parent and every sibling reader, so a fault in a child stops the parent's reading
    // too.
    Lector(const QJsonObject& o, QString ruta, QString* error)
        : m_o(o), m_ruta(std::move(ruta)), m_error(error) {}

    // True until any reader that shares the error string records a fault.
    bool bien() const { return m_error->isEmpty(); }
    // Joins the object's path and a key: inside «serie», the key «ancho» becomes «serie.ancho».
    QString ruta(const QString& clave) const {
        return m_ruta.isEmpty() ? clave : m_ruta + u'.' + clave;
    }
    // Only the first fault is kept and later calls are ignored, so faults from reading an already
    // missing object do not hide the cause.
    void falla(const QString& clave, const QString& que) {
        if (bien())
            *m_error = QStringLiteral("«%1»: %2").arg(ruta(clave), que);
    }
    // A missing optional key comes back undefined with no fault, so each caller chooses its own
    // default.
    QJsonValue valor(const QString& clave, bool requerido) {
        const QJsonValue v = m_o.value(clave);
        if (v.isUndefined() && requerido)
            falla(clave, QStringLiteral("falta."));
        return v;
    }
    // A missing or wrongly typed key yields an empty string.
    QString texto(const QString& clave, bool requerido = true) {
        const QJsonValue v = valor(clave, requerido);
        if (!v.isUndefined() && !v.isString())
            falla(clave, QStringLiteral("debe ser un texto."));
        return v.toString();
    }
    // A missing key and a wrong type both return defecto; only the wrong type is a fault.
    bool booleano(const QString& clave, bool defecto) {
        const QJsonValue v = valor(clave, false);
        if (!v.isUndefined() && !v.isBool())
            falla(clave, QStringLiteral("debe ser true o false."));
        return v.toBool(defecto);
    }
    // A missing optional key returns minimo, and so does any fault. Once any fault exists, even a
    // good value returns minimo; this is harmless because a faulty read is discarded whole.
    int entero(const QString& clave, int minimo, int maximo, bool requerido = true) {
        const QJsonValue v = valor(clave, requerido);
        if (v.isUndefined())
            return minimo;
        // A value that is not a number reads as -1e18 and then fails the range test. Example: 2.5
        // passes the range but fails the floor test, while 3.0 becomes 3.
        const double d = v.toDouble(-1e18);
        // Range first: a double past int's range must not be converted at all.
        if (!v.isDouble() || !(d >= minimo && d <= maximo) || d != std::floor(d))
            falla(clave, QStringLiteral("debe ser un entero de %1 a %2.").arg(minimo).arg(maximo));
        return bien() ? static_cast<int>(d) : minimo;
    }
    // The key is optional: an absent or empty text gives an invalid date, which the preset takes
    // as an open end. Only a non-empty text that is not an AAAA-MM-DD date is a fault.
    QDate fecha(const QString& clave) {
        const QString t = texto(clave, false);
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (!t.isEmpty() && !d.isValid())
            falla(clave, QStringLiteral("«%1» no es una fecha AAAA-MM-DD.").arg(t));
        return d;
    }
    // Each bad element reports the same message, and only the first report is kept; the strings
    // found alongside are still collected.
    QStringList textos(const QString& clave, bool requerido = true) {
        const QJsonValue v = valor(clave, requerido);
        QStringList l;
        if (v.isUndefined())
            return l;
        if (!v.isArray())
            falla(clave, QStringLiteral("debe ser una lista de textos."));
        for (const QJsonValue& e : v.toArray()) {
            if (!e.isString())
                falla(clave, QStringLiteral("debe ser una lista de textos."));
            l.append(e.toString());
        }
        return l;
    }
    QJsonObject objeto(const QString& clave) {
        const QJsonValue v = valor(clave, true);
        if (!v.isUndefined() && !v.isObject())
            falla(clave, QStringLiteral("debe ser un objeto."));
        return v.toObject();
    }
    QJsonArray lista(const QString& clave) {
        const QJsonValue v = valor(clave, true);
        if (!v.isUndefined() && !v.isArray())
            falla(clave, QStringLiteral("debe ser una lista."));
        return v.toArray();
    }
    QString* error() { return m_error; }

private:
    QJsonObject m_o;
    QString m_ruta;
    QString* m_error;
};

// anchoredPattern makes the expression match the whole value rather than a part of it. The check
// is skipped once reading has failed, so a missing key is not also reported as a bad pattern.
QString Patron(Lector& l, const QString& clave) {
    const QString p = l.texto(clave);
    if (l.bien() && !QRegularExpression(QRegularExpression::anchoredPattern(p)).isValid())
        l.falla(clave, QStringLiteral("«%1» no es una expresión regular válida.").arg(p));
    return p;
}

// If the «autorizacion» object is missing, l reads an empty object, and its own «falta» faults are
// ignored behind the first one.
void LeerAutorizacion(Lector& raiz, PresetFiscal& p) {
    Lector l(raiz.objeto(QStringLiteral("autorizacion")), QStringLiteral("autorizacion"),
             raiz.error());
    p.claseAutorizacion = l.texto(QStringLiteral("clase"));
    p.patronAutorizacion = Patron(l, QStringLiteral("patron"));
    p.descripcionAutorizacion = l.texto(QStringLiteral("descripcion"));
    p.vence = l.booleano(QStringLiteral("vence"), true);
}

void LeerNumero(Lector& raiz, PresetFiscal& p) {
    Lector s(raiz.objeto(QStringLiteral("serie")), QStringLiteral("serie"), raiz.error());
    p.serie.nombre = s.texto(QStringLiteral("nombre"));
    p.serie.patron = Patron(s, QStringLiteral("patron"));
    p.serie.descripcion = s.texto(QStringLiteral("descripcion"));
    // The series width is limited to 0 to 20; a width of 0 with rellenar pads nothing.
    p.serie.ancho = s.entero(QStringLiteral("ancho"), 0, 20);
    p.serie.rellenar = s.booleano(QStringLiteral("rellenar"), false);
    Lector n(raiz.objeto(QStringLiteral("numero")), QStringLiteral("numero"), raiz.error());
    // 18 digits still fit the run's 64-bit numbers.
    p.cifrasNumero = n.entero(QStringLiteral("cifras"), 0, 18);
    // The separator is optional; an empty one joins the series and the number directly.
    p.separador = n.texto(QStringLiteral("separador"), false);
}

void LeerCampos(Lector& raiz, PresetFiscal& p) {
    const QJsonArray campos = raiz.lista(QStringLiteral("campos"));
    // The loop stops at the first fault; an element's path reads like «campos[2]».
    for (qsizetype i = 0; i < campos.size() && raiz.bien(); ++i) {
        const QString ruta = QStringLiteral("campos[%1]").arg(i);
        if (!campos[i].isObject()) {
            raiz.falla(ruta, QStringLiteral("debe ser un objeto."));
            break;
        }
        Lector c(campos[i].toObject(), ruta, raiz.error());
        CampoPreset campo{c.texto(QStringLiteral("clave")), c.texto(QStringLiteral("rotulo")),
                          c.booleano(QStringLiteral("requerido"), false)};
        // A key is a letter followed by letters or digits. Every such key fits the pattern
        // LlenarTextoFiscal replaces, so a declared field's placeholder gets filled.
        static const QRegularExpression kClave(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
        if (c.bien() && !kClave.match(campo.clave).hasMatch())
            c.falla(QStringLiteral("clave"),
                    QStringLiteral("«%1» no es un nombre de campo (letras y "
                                   "cifras).")
                        .arg(campo.clave));
        p.campos.append(campo);
    }
}

void LeerPartes(Lector& raiz, PresetFiscal& p) {
    const QJsonArray partes = raiz.lista(QStringLiteral("partes"));
    // An empty list, or one with more than five parts, is a fault; this is checked only when
    // «partes» was read as a list.
    if (raiz.bien() && (partes.isEmpty() || partes.size() > 5))
        raiz.falla(QStringLiteral("partes"), QStringLiteral("debe tener de 1 a 5 partes."));
    // Each element is wrapped under a key named after its index, so Lector::textos reports a fault
    // as «partes[1]» at the root path. The wrapper keeps earlier entries, which later reads never
    // look at.
    QJsonObject envoltorio;
    for (qsizetype i = 0; i < partes.size() && raiz.bien(); ++i) {
        envoltorio[QStringLiteral("partes[%1]").arg(i)] = partes[i];
        Lector l(envoltorio, {}, raiz.error());
        p.partes.append(l.textos(QStringLiteral("partes[%1]").arg(i)));
    }
}

void LeerBarras(Lector& raiz, PresetFiscal& p) {
    Lector b(raiz.objeto(QStringLiteral("codigoBarras")), QStringLiteral("codigoBarras"),
             raiz.error());
    // «rg1702» selects the barcode rule, «ninguna» keeps the default Ninguna, and any other text
    // is a fault.
    const QString regla = b.texto(QStringLiteral("regla"));
    if (regla == u"rg1702")
        p.barras = ReglaBarras::Rg1702;
    else if (regla != u"ninguna")
        b.falla(QStringLiteral("regla"),
                QStringLiteral("«%1» no es una regla conocida (rg1702, ninguna).").arg(regla));
    p.barrasObligatorias = b.booleano(QStringLiteral("obligatorio"), false);
}

void LeerVigencia(Lector& raiz, PresetFiscal& p) {
    Lector v(raiz.objeto(QStringLiteral("vigencia")), QStringLiteral("vigencia"), raiz.error());
    p.vigenteDesde = v.fecha(QStringLiteral("desde"));
    p.vigenteHasta = v.fecha(QStringLiteral("hasta"));
    // The two dates are compared only when both ends are given; equal dates are allowed.
    if (v.bien() && p.vigenteDesde.isValid() && p.vigenteHasta.isValid() &&
        p.vigenteHasta < p.vigenteDesde)
        v.falla(QStringLiteral("hasta"), QStringLiteral("es anterior a «desde»."));
}

// Every {field} of the texts must be one the job can fill.
void ComprobarCampos(Lector& raiz, const PresetFiscal& p) {
    // The known names are the fixed ones plus this preset's own field keys.
    QStringList conocidos = CamposFijosPreset();
    for (const CampoPreset& c : p.campos)
        conocidos.append(c.clave);
    // Anything between braces counts, even «{}» or a name with spaces, and each must be a known
    // name; the fault path reads like «pie[0]». Only encabezado and pie are checked.
    static const QRegularExpression kCampo(QStringLiteral("\\{([^}]*)\\}"));
    const auto comprobar = [&](const QString& clave, const QStringList& lineas) {
        for (qsizetype i = 0; i < lineas.size(); ++i)
            for (const auto& m : kCampo.globalMatch(lineas[i]))
                if (!conocidos.contains(m.captured(1)))
                    raiz.falla(QStringLiteral("%1[%2]").arg(clave).arg(i),
                               QStringLiteral("el campo {%1} no existe.").arg(m.captured(1)));
    };
    comprobar(QStringLiteral("encabezado"), p.encabezado);
    comprobar(QStringLiteral("pie"), p.pie);
}

// Keys are read in a fixed order, and that order decides which fault is reported when several
// exist. Reading continues after a fault, but falla keeps only the first.
void LeerCuerpo(Lector& l, PresetFiscal& p) {
    p.titulo = l.texto(QStringLiteral("titulo"));
    const QString pais = l.texto(QStringLiteral("pais"));
    if (const auto c = PaisDeClave(pais))
        p.pais = *c;
    else
        l.falla(QStringLiteral("pais"),
                QStringLiteral("«%1» no es un país conocido (AR, PE, CO, PY).").arg(pais));
    p.documento = l.texto(QStringLiteral("documento"));
    p.letra = l.texto(QStringLiteral("letra"), false);
    // The code is optional; when absent it is 0, the value for no code.
    p.codigo = l.entero(QStringLiteral("codigo"), 0, 999, false);
    LeerAutorizacion(l, p);
    LeerNumero(l, p);
    LeerCampos(l, p);
    p.encabezado = l.textos(QStringLiteral("encabezado"));
    LeerPartes(l, p);
    p.pie = l.textos(QStringLiteral("pie"));
    LeerBarras(l, p);
    LeerVigencia(l, p);
    p.base = l.texto(QStringLiteral("base"));
    p.porVerificar = l.textos(QStringLiteral("porVerificar"), false);
    // The range check admits 2 to 4, and 3 is then rejected with its own message.
    const int porHoja = l.entero(QStringLiteral("porHoja"), 2, 4);
    if (l.bien() && porHoja != 2 && porHoja != 4)
        l.falla(QStringLiteral("porHoja"), QStringLiteral("debe ser 2 o 4."));
    p.porHoja = porHoja;
    // Placeholders are checked only after every key was read cleanly, because the list of known
    // fields depends on «campos».
    if (l.bien())
        ComprobarCampos(l, p);
}
} // namespace

// This order is the index that ValorCampo in PedidoFiscal switches on, from 0 for documento to 15
// for fechaImpresion. Inserting or moving a name shifts the value of every fixed field after it.
const QStringList& CamposFijosPreset() {
    static const QStringList campos = {QStringLiteral("documento"),
                                       QStringLiteral("letra"),
                                       QStringLiteral("codigo"),
                                       QStringLiteral("identificacion"),
                                       QStringLiteral("autorizacion"),
                                       QStringLiteral("emision"),
                                       QStringLiteral("vencimiento"),
                                       QStringLiteral("serie"),
                                       QStringLiteral("desde"),
                                       QStringLiteral("hasta"),
                                       QStringLiteral("primero"),
                                       QStringLiteral("ultimo"),
                                       QStringLiteral("imprenta"),
                                       QStringLiteral("imprentaId"),
                                       QStringLiteral("imprentaRegistro"),
                                       QStringLiteral("fechaImpresion")};
    return campos;
}

// The checks run in order: a valid JSON object, the exact format name, then an integer version
// from 1 up to kVersionPreset. Each failure returns a default preset with a message.
LecturaPreset LeerPreset(QByteArrayView bytes) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.toByteArray(), &pe);
    if (pe.error != QJsonParseError::NoError || !doc.isObject())
        return {{},
                QStringLiteral("El preset está dañado: no es un objeto JSON (%1).")
                    .arg(pe.error != QJsonParseError::NoError ? pe.errorString()
                                                              : QStringLiteral("otro valor"))};
    const QJsonObject o = doc.object();
    if (o.value(u"formato").toString() != kFormatoPreset)
        return {{},
                QStringLiteral("El archivo no es un preset fiscal de Velquira (falta «formato»).")};
    const QJsonValue v = o.value(u"version");
    // A version of 0 or 1.5 is rejected here; a version newer than kVersionPreset is refused below
    // with its own message.
    if (!v.isDouble() || v.toDouble() < 1 || v.toDouble() != v.toInt())
        return {{}, QStringLiteral("El preset está dañado: «version» debe ser un entero desde 1.")};
    if (v.toInt() > kVersionPreset)
        return {{},
                QStringLiteral("El preset es de una versión más nueva del formato (%1); este "
                               "programa lee hasta la %2. Actualice Velquira.")
                    .arg(v.toInt())
                    .arg(kVersionPreset)};
    LecturaPreset r;
    // r.error is the string every Lector shares, so any fault in the body lands there, and the
    // body's preset is then dropped for a default one.
    Lector l(o, {}, &r.error);
    LeerCuerpo(l, r.preset);
    if (!r.error.isEmpty())
        return {{}, QStringLiteral("El preset está dañado: %1").arg(r.error)};
    return r;
}

LecturaPreset LeerArchivoPreset(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("No se puede leer el preset %1: %2").arg(ruta, f.errorString())};
    // The size is checked before reading, so an oversized file is refused without being loaded;
    // kMaxPreset is 1 MiB.
    if (f.size() > kMaxPreset)
        return {{}, QStringLiteral("El preset %1 es demasiado grande (más de 1 MB).").arg(ruta)};
    return LeerPreset(f.readAll());
}

// An invalid bound is an open end, and both bounds are inclusive: with only vigenteDesde set, that
// day and every later one are within the preset's dates.
bool PresetVigente(const PresetFiscal& p, QDate fecha) {
    return (!p.vigenteDesde.isValid() || fecha >= p.vigenteDesde) &&
           (!p.vigenteHasta.isValid() || fecha <= p.vigenteHasta);
}

// cleanPath resolves the «..», so a binary folder «…/bin» gives «…/share/velquira/fiscal».
QString CarpetaPresets(const QString& carpetaPrograma) {
    return QDir::cleanPath(carpetaPrograma + QStringLiteral("/../share/velquira/fiscal"));
}

QList<PresetListado> ListarPresets(const QString& carpeta) {
    QList<PresetListado> l;
    const QFileInfoList archivos =
        QDir(carpeta).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable);
    // Each file is read and validated in full just to learn its title.
    for (const QFileInfo& a : archivos) {
        const LecturaPreset p = LeerArchivoPreset(a.absoluteFilePath());
        // A damaged file is listed by its name, so the operator sees it and its fault.
        l.append(
            {p.error.isEmpty() ? p.preset.titulo : a.completeBaseName(), a.absoluteFilePath()});
    }
    // The list is sorted by title in the order the user's locale gives text, so the names of
    // damaged files mix in among the titles.
    std::sort(l.begin(), l.end(), [](const PresetListado& a, const PresetListado& b) {
        return QString::localeAwareCompare(a.titulo, b.titulo) < 0;
    });
    return l;
}
