// The ".zulx" reader. QJsonDocument parses the text and gives the values;
// EscanerJson looks at the same text for what the parse hides (repeated keys,
// the nesting, members as written). Every value is checked against the limits
// of Limites.h and the model's types before anything is handed back.
#include "ArchivoZulx.h"

#include "core/trabajo/EscanerJson.h"
#include "core/trabajo/TablaPapeles.h"
#include "core/trabajo/Valores.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <cmath>
#include <limits>

namespace {

// Why the job is refused; thrown inside the reader, caught at its top.
struct Rechazo {
    // The member's dotted path as Hijo builds it, e.g. "cuadros[2].Fin"; empty for the whole file.
    QString ruta;
    // Index of the box the member belongs to, or -1 when it is in no box.
    int cuadro = -1;
    QString motivo;
};

// "cuadros[2].Fin" with box 2 gives "cuadros[2].Fin (cuadro Nº 3): motivo"; with no path and no
// box only the reason is left, and its first letter is raised.
QString Mensaje(const QString& ruta, int cuadro, const QString& motivo) {
    QString lugar = ruta;
    if (cuadro >= 0)
        lugar += QStringLiteral(" (cuadro Nº %1)").arg(cuadro + 1);
    if (lugar.isEmpty())
        return motivo.left(1).toUpper() + motivo.mid(1);
    return lugar + QStringLiteral(": ") + motivo;
}

// A number of the file as it was most likely written.
QString Numero(double v) {
    // 3.0 prints "3" and 2.5 prints "2.5"; at 1e15 and above the shortest general form is used, so
    // 1e20 prints "1e+20".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// "hoja" and "Zoom" give "hoja.Zoom"; at the root the key stands alone.
QString Hijo(const QString& ruta, const QString& clave) {
    return ruta.isEmpty() ? clave : ruta + u'.' + clave;
}

// Error codes not listed here all fall back to the general "invalid value" phrase.
QString ParteDanada(QJsonParseError::ParseError e) {
    using P = QJsonParseError;
    switch (e) {
    case P::UnterminatedObject:
        return QStringLiteral("falta una llave de cierre «}» o una coma");
    case P::MissingNameSeparator:
        return QStringLiteral("falta «:» tras un nombre");
    case P::UnterminatedArray:
        return QStringLiteral("falta un corchete de cierre «]» o una coma");
    case P::MissingValueSeparator:
        return QStringLiteral("falta una coma entre dos valores");
    case P::IllegalNumber:
        return QStringLiteral("hay un número no válido");
    case P::TerminationByNumber:
        return QStringLiteral("el archivo termina en medio de un número");
    case P::IllegalEscapeSequence:
        return QStringLiteral("hay una secuencia de escape no válida en un texto");
    case P::IllegalUTF8String:
        return QStringLiteral("hay un texto que no es UTF-8 válido");
    case P::UnterminatedString:
        return QStringLiteral("falta la comilla que cierra un texto");
    case P::DeepNesting:
        return QStringLiteral("hay demasiados niveles de objetos y listas uno dentro de otro");
    case P::GarbageAtEnd:
        return QStringLiteral("hay datos de más tras el final");
    default:
        return QStringLiteral("hay un valor no válido");
    }
}

// "El archivo está dañado (línea 3, columna 7): falta ...".
QString Danado(QByteArrayView texto, const QJsonParseError& e) {
    // The parser's offset is clamped into the text so the line and column below never read past
    // it.
    qsizetype hasta = std::clamp<qsizetype>(e.offset, 0, texto.size());
    // The parser stops at the end of the object; what follows it is at fault.
    if (e.error == QJsonParseError::GarbageAtEnd)
        while (hasta < texto.size() && QByteArrayView(" \t\r\n").contains(texto[hasta]))
            ++hasta;
    const QByteArrayView antes = texto.first(hasta);
    const qsizetype linea = antes.count('\n') + 1;
    // With the text "{\n  \"a\" x" and hasta 8, one '\n' lies before it at index 1, so the line is
    // 2 and the column 8 − 2 + 1 = 7, the 'x'.
    const qsizetype columna = hasta - (antes.lastIndexOf('\n') + 1) + 1;
    return QStringLiteral("El archivo está dañado (línea %1, columna %2): %3.")
        .arg(linea)
        .arg(columna)
        .arg(ParteDanada(e.error));
}

// The known members of one object of the file, each checked for its type and
// range; a failure names the member's path.
class Objeto {
public:
    // Every getter either returns a value of the asked type and range or throws a Rechazo through
    // fallar; none falls back to a default.
    Objeto(QJsonObject o, QString ruta, int cuadro)
        : m_o(std::move(o)), m_ruta(std::move(ruta)), m_cuadro(cuadro) {}

    [[noreturn]] void fallar(const QString& clave, const QString& motivo) const {
        // The member's path joins this object's path, so a refusal deep in a box still names the
        // box.
        throw Rechazo{Hijo(m_ruta, clave), m_cuadro, motivo};
    }
    [[noreturn]] void fallar(const char* clave, const QString& motivo) const {
        fallar(QString::fromLatin1(clave), motivo);
    }
    QJsonValue dato(const char* clave) const {
        const QJsonValue v = m_o.value(QLatin1StringView(clave));
        // Only an absent key is "missing"; a key set to null is present and is refused by the type
        // check of the getter that asked.
        if (v.isUndefined())
            fallar(clave, QStringLiteral("falta este dato."));
        return v;
    }
    double numero(const char* clave) const {
        const QJsonValue v = dato(clave);
        if (!v.isDouble())
            fallar(clave, QStringLiteral("debe ser un número."));
        return v.toDouble();
    }
    qint64 entero(const char* clave, qint64 minimo, qint64 maximo) const {
        const double v = numero(clave);
        // A fraction is refused before the range, so 2.5 says "entero" even when it also lies out
        // of range.
        if (v != std::floor(v))
            fallar(clave, QStringLiteral("debe ser un número entero (es %1).").arg(Numero(v)));
        // Bounds are compared as doubles: entero<qint16> refuses 40000 as out of -32.768 to
        // 32.767.
        if (v < static_cast<double>(minimo) || v > static_cast<double>(maximo))
            fallar(clave, QStringLiteral("%1 está fuera de límites (de %2 a %3).")
                              .arg(Numero(v), Miles(minimo), Miles(maximo)));
        return static_cast<qint64>(v);
    }
    template <typename T> T entero(const char* clave) const {
        // The bounds are those of T, so entero<qint16> accepts -32768 to 32767 and the cast below
        // cannot overflow.
        return static_cast<T>(
            entero(clave, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
    bool booleano(const char* clave) const {
        const QJsonValue v = dato(clave);
        if (!v.isBool())
            fallar(clave, QStringLiteral("debe ser true o false."));
        return v.toBool();
    }
    QString texto(const char* clave) const;
    QJsonObject objeto(const char* clave) const {
        const QJsonValue v = dato(clave);
        if (!v.isObject())
            fallar(clave, QStringLiteral("debe ser un objeto «{...}»."));
        return v.toObject();
    }
    const QJsonObject& json() const { return m_o; }
    const QString& ruta() const { return m_ruta; }
    int cuadro() const { return m_cuadro; }

private:
    QJsonObject m_o;
    QString m_ruta;
    int m_cuadro;
};

QString Objeto::texto(const char* clave) const {
    const QJsonValue v = dato(clave);
    if (!v.isString())
        fallar(clave, QStringLiteral("debe ser un texto entre comillas."));
    // size() counts UTF-16 code units.
    QString s = v.toString();
    // The box text limits of the ".zul", in characters as the editor counts them.
    if (s.size() > kMaxLinea)
        fallar(clave, QStringLiteral("el texto tiene más de %1 caracteres.").arg(Miles(kMaxLinea)));
    // A lone half of a surrogate pair ("\ud800") is no character at all.
    if (!QStringView(s).isValidUtf16())
        fallar(clave, QStringLiteral("el texto tiene caracteres no válidos."));
    return s;
}

// Fractions pass here and a job with them still opens; only the size is bounded, by
// kMaxNumeroSerie either side of zero.
double NumeroSerie(const Objeto& o, const char* clave) {
    const double v = o.numero(clave);
    if (std::fabs(v) > kMaxNumeroSerie)
        o.fallar(clave, QStringLiteral("%1 está fuera de límites (de %2 a %3).")
                            .arg(Numero(v), Miles(-static_cast<qint64>(kMaxNumeroSerie)),
                                 Miles(static_cast<qint64>(kMaxNumeroSerie))));
    return v;
}

// Checked as the model will hold it: a tiny size that passes as a double is
// nothing as a float.
float TamLetra(const Objeto& o) {
    const double v = o.numero("FontSize");
    // Checked both as read and after the cast to float, as the comment above says; the float is
    // what the box keeps.
    if (!TamLetraValido(v) || !TamLetraValido(static_cast<float>(v)))
        o.fallar("FontSize", QStringLiteral("%1 está fuera de límites (más de 0 y hasta %2).")
                                 .arg(Numero(v), Miles(static_cast<qint64>(kMaxTamLetra))));
    return static_cast<float>(v);
}

::Trabajo LeerHoja(const Objeto& o) {
    ::Trabajo h;
    const auto lado = [&](const char* clave) {
        // Both sides must lie within kMinLadoHoja and kMaxLadoHoja.
        return static_cast<qint32>(o.entero(clave, kMinLadoHoja, kMaxLadoHoja));
    };
    h.HAlto = lado("HAlto");
    h.HAncho = lado("HAncho");
    const double zoom = o.numero("Zoom");
    // Zoom is checked twice, like FontSize: a value valid as a double may not stay so as a float.
    if (!ZoomValido(zoom) || !ZoomValido(static_cast<float>(zoom)))
        o.fallar("Zoom",
                 QStringLiteral("%1 está fuera de límites (de 0,05 a 10).").arg(Numero(zoom)));
    h.Zoom = static_cast<float>(zoom);
    h.AltoCuadro = o.entero<qint32>("AltoCuadro");
    h.AnchoCuadro = o.entero<qint32>("AnchoCuadro");
    h.TamTip = o.entero<qint16>("TamTip");
    // IdentificarPapel runs last, once every field of the sheet is set.
    IdentificarPapel(h);
    return h;
}

// A free slot holds only what a box later made in it takes (see the writer).
Cuadro LeerCuadro(const Objeto& o) {
    // A free slot reads only EnUso, Bloqueado and ColorFondo, the members of ClavesLibre; any
    // other member on it is refused by restos with m_deMasEnLibre, or kept as written when the
    // file is newer.
    Cuadro c;
    c.EnUso = o.booleano("EnUso");
    if (c.EnUso) {
        c.Cifras = o.entero<qint16>("Cifras");
        c.Inicio = NumeroSerie(o, "Inicio");
        c.Fin = NumeroSerie(o, "Fin");
        c.Salto = o.entero<qint16>("Salto");
        c.TextoIzq = o.texto("TextoIzq");
        c.TextoDer = o.texto("TextoDer");
        c.LineasGuia = o.booleano("LineasGuia");
        c.FontName = o.texto("FontName");
        c.FontSize = TamLetra(o);
        c.FontBold = o.booleano("FontBold");
        c.FontItalic = o.booleano("FontItalic");
        c.FontUnderline = o.booleano("FontUnderline");
        c.FontStrikethru = o.booleano("FontStrikethru");
        c.PosY = o.entero<qint32>("PosY");
        c.PosX = o.entero<qint32>("PosX");
        c.Color = o.entero<qint32>("Color");
        c.Rotacion = o.entero<qint16>("Rotacion");
    }
    c.Bloqueado = o.booleano("Bloqueado");
    c.ColorFondo = o.entero<qint32>("ColorFondo");
    return c;
}

// One of `opciones`, by its index; the refusal lists them.
int Opcion(const Objeto& o, const char* clave, const QStringList& opciones) {
    const QJsonValue v = o.dato(clave);
    // A value that is no text, or a text not among `opciones`, gives -1 and a refusal; `opciones`
    // must not be empty, as the last one is taken off for the "o" of the message.
    const int i = v.isString() ? static_cast<int>(opciones.indexOf(v.toString())) : -1;
    if (i < 0) {
        QStringList citadas;
        for (const QString& x : opciones)
            citadas.append(QStringLiteral("«%1»").arg(x));
        const QString ultima = citadas.takeLast();
        // For luhn, pesos31, mod11 and mod7 the message reads "debe ser «luhn», «pesos31», «mod11»
        // o «mod7»."
        o.fallar(
            clave,
            QStringLiteral("debe ser %1 o %2.").arg(citadas.join(QStringLiteral(", ")), ultima));
    }
    return i;
}

// A group of version 2's keys: its first key says whether the box has it;
// the others go with it and only with it.
bool Grupo(const Objeto& o, const QStringList& claves) {
    // When the first key is absent, any other key of the group is refused; when it is present, the
    // others are not checked here, and the reads that follow demand each one.
    const bool hay = o.json().contains(claves.first());
    for (qsizetype i = 1; i < claves.size() && !hay; ++i)
        if (o.json().contains(claves[i]))
            o.fallar(claves[i], QStringLiteral("este dato sólo va con «%1».").arg(claves.first()));
    return hay;
}

void LeerControl(const Objeto& o, Cuadro& c) {
    // The first four keys of ClavesCuadroVersion2 are the control group read below.
    if (!Grupo(o, ClavesCuadroVersion2().mid(0, 4)))
        return;
    c.Control.metodo =
        static_cast<MetodoControl>(1 + Opcion(o, "Control",
                                              {QStringLiteral("luhn"), QStringLiteral("pesos31"),
                                               QStringLiteral("mod11"), QStringLiteral("mod7")}));
    // Unlike the method, this enum is mapped from its value 0.
    c.Control.diez = static_cast<DiezModulo11>(Opcion(
        o, "ControlDiez", {QStringLiteral("K"), QStringLiteral("X"), QStringLiteral("saltar")}));
    c.Control.separador = o.texto("ControlSeparador");
    c.Control.sobreTexto = o.booleano("ControlSobreTexto");
}

// A length in millimetres within [minimo, maximo].
double Milimetros(const Objeto& o, const char* clave, double minimo, double maximo) {
    const auto texto = [](double x) {
        // Bounds print as whole numbers with Miles or with a Spanish decimal comma, e.g. 0.5 as
        // "0,5".
        return x == std::floor(x) ? Miles(static_cast<qint64>(x))
                                  : QLocale(QLocale::Spanish).toString(x);
    };
    const double v = o.numero(clave);
    // Written as a negation so that any value no comparison holds for is refused too.
    if (!(v >= minimo && v <= maximo))
        o.fallar(clave, QStringLiteral("%1 está fuera de límites (de %2 a %3 mm).")
                            .arg(Numero(v), texto(minimo), texto(maximo)));
    return v;
}

void LeerCodigo(const Objeto& o, Cuadro& c) {
    // The keys after the first four form the barcode group.
    if (!Grupo(o, ClavesCuadroVersion2().mid(4)))
        return;
    CodigoBarras& b = c.Codigo;
    // ClavesSimbologia's first key is never accepted; the 1 + maps the file's index i to
    // Simbologia value i + 1.
    b.simbologia = static_cast<Simbologia>(1 + Opcion(o, "Codigo", ClavesSimbologia().mid(1)));
    b.modulo = Milimetros(o, "CodigoModulo", kMinModulo, kMaxModulo);
    b.alto = Milimetros(o, "CodigoAlto", kMinAltoBarras, kMaxAltoBarras);
    // A quiet zone of 0 is accepted, up to kMaxSilencio.
    b.silencio = static_cast<qint16>(o.entero("CodigoSilencio", 0, kMaxSilencio));
    b.legible = static_cast<LineaLegible>(Opcion(o, "CodigoLegible", ClavesLegible()));
    b.contenido = o.texto("CodigoContenido");
}

// The box's kind: absent is a number box.
TipoCuadro LeerTipo(const Objeto& o) {
    // The kind is optional: absent means a number box; present, it must be one of the known keys.
    if (!o.json().contains(QLatin1StringView("Tipo")))
        return TipoCuadro::Numero;
    const QString clave = o.texto("Tipo");
    if (const auto t = TipoCuadroDeClave(clave))
        return *t;
    QStringList validas;
    // Index 0 of TextosTipoCuadro is left out of the keys the refusal lists; fallar never returns,
    // so the function needs no value after it.
    for (int i = 1; i < TextosTipoCuadro().size(); ++i)
        validas.append(QStringLiteral("«%1»").arg(ClaveTipoCuadro(static_cast<TipoCuadro>(i))));
    o.fallar("Tipo", QStringLiteral("debe ser uno de %1.").arg(validas.join(QStringLiteral(", "))));
}

// The tie to the ticket's number box: absent is none. What it names is
// checked before a run, as the rest of the books: such a job opens.
qint32 LeerBoleto(const Objeto& o) {
    // Absent means 0; present, it must lie from 1 to kMaxBoleto, so a written 0 is refused.
    if (!o.json().contains(QLatin1StringView("Boleto")))
        return 0;
    return static_cast<qint32>(o.entero("Boleto", 1, kMaxBoleto));
}

const QSet<QString>& ClavesTalonario();

// `version`: the file's; a member a newer version added is left out.
Talonario LeerTalonario(const Objeto& o, qint64 version) {
    // Unknown members are refused only in files of a known version; a newer file's extra members
    // here are neither refused nor kept.
    if (version <= kVersionZulx)
        for (const QString& clave : o.json().keys())
            if (!ClavesTalonario().contains(clave))
                o.fallar(clave.left(40), QStringLiteral("este dato no es de la versión %1 del "
                                                        "formato.")
                                             .arg(version));
    Talonario t;
    t.partes = static_cast<int>(o.entero("partes", 1, kMaxPartes));
    const QJsonValue v = o.dato("leyendas");
    if (!v.isArray())
        o.fallar("leyendas", QStringLiteral("debe ser una lista «[...]»."));
    const QJsonArray leyendas = v.toArray();
    // At most kMaxPartes legends, whatever "partes" says.
    if (leyendas.size() > kMaxPartes)
        o.fallar("leyendas", QStringLiteral("hay más de %1 leyendas.").arg(kMaxPartes));
    for (qsizetype i = 0; i < leyendas.size(); ++i) {
        const QString clave = QStringLiteral("leyendas[%1]").arg(i);
        const QString l = leyendas.at(i).toString();
        if (!leyendas.at(i).isString())
            o.fallar(clave, QStringLiteral("debe ser un texto entre comillas."));
        // The length counts UTF-16 units; a lone half of a surrogate pair is refused with the same
        // message.
        if (l.size() > kMaxLeyenda || !QStringView(l).isValidUtf16())
            o.fallar(clave,
                     QStringLiteral("debe ser un texto de hasta %1 caracteres.").arg(kMaxLeyenda));
        t.leyendas.append(l);
    }
    const QString orden = o.texto("orden");
    // «intercalados» leaves t.orden as Talonario sets it; any other text is refused.
    if (orden == u"partePorParte")
        t.orden = OrdenPartes::PartePorParte;
    else if (orden != u"intercalados")
        o.fallar("orden", QStringLiteral("debe ser «intercalados» o «partePorParte»."));
    // These three accept 0 up to their own limits.
    t.juegosPorTalonario =
        static_cast<qint32>(o.entero("juegosPorTalonario", 0, kMaxJuegosPorTalonario));
    t.primerTalonario = static_cast<qint32>(o.entero("primerTalonario", 0, kMaxPrimerTalonario));
    t.hojasPorPila = static_cast<qint32>(o.entero("hojasPorPila", 0, kMaxHojasPorPila));
    t.tapas = o.booleano("tapas");
    return t;
}

// The job's tie to a ledger series: {"serie": key}.
QString LeerLibro(const Objeto& o, qint64 version) {
    if (version <= kVersionZulx)
        for (const QString& clave : o.json().keys())
            if (clave != u"serie")
                o.fallar(clave.left(40), QStringLiteral("este dato no es de la versión %1 del "
                                                        "formato.")
                                             .arg(version));
    const QString serie = o.texto("serie");
    // Control and format characters anywhere in the key are refused.
    const bool control = std::any_of(serie.begin(), serie.end(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    // Comparing with trimmed() refuses white space on either side, e.g. " A1".
    if (serie.isEmpty() || serie.size() > kMaxSerieLibro || control || serie != serie.trimmed())
        o.fallar("serie", QStringLiteral("debe ser la clave de una serie del registro de "
                                         "numeración, de 1 a %1 caracteres, sin espacios a los "
                                         "lados ni caracteres de control.")
                              .arg(kMaxSerieLibro));
    return serie;
}

using Claves = QSet<QString>;

const Claves& ClavesTrabajo() {
    // Member names of version 1 of each object; "extra" is among them but restos handles it apart.
    static const Claves k{"formato", "version", "textosZul", "hoja", "cuadros", "fondo", "extra"};
    return k;
}
const Claves& ClavesHoja() {
    static const Claves k{"HAlto",       "HAncho", "Zoom", "AltoCuadro",
                          "AnchoCuadro", "TamTip", "extra"};
    return k;
}
const Claves& ClavesCuadro() {
    static const Claves k{
        "EnUso",         "Cifras",         "Inicio",   "Fin",      "Salto",    "TextoIzq",
        "TextoDer",      "LineasGuia",     "FontName", "FontSize", "FontBold", "FontItalic",
        "FontUnderline", "FontStrikethru", "PosY",     "PosX",     "Color",    "Bloqueado",
        "Rotacion",      "ColorFondo",     "extra"};
    return k;
}
const Claves& ClavesTalonario() {
    static const Claves k{"partes",          "leyendas",     "orden", "juegosPorTalonario",
                          "primerTalonario", "hojasPorPila", "tapas"};
    return k;
}
// What each version added to an object, to those of the first.
Claves Con(Claves claves, qint64 version, const QStringList& desde2,
           const QStringList& desde3 = {}) {
    // From kVersionZulxTalonarios the keys of `desde2` are added, and from kVersionZulxBoletos
    // those of `desde3` too; older files keep the version 1 set.
    if (version >= kVersionZulxTalonarios)
        for (const QString& c : desde2)
            claves.insert(c);
    if (version >= kVersionZulxBoletos)
        for (const QString& c : desde3)
            claves.insert(c);
    return claves;
}
const Claves& ClavesLibre() {
    // Used for free slots at every version.
    static const Claves k{"EnUso", "Bloqueado", "ColorFondo", "extra"};
    return k;
}

// The whole job, after the marker was found and the text passed RevisarJson.
class LectorZulx {
public:
    // m_texto is only a view: the bytes must outlive the reader, as they do within LeerZulx.
    LectorZulx(QByteArrayView texto, QJsonObject raiz) : m_texto(texto), m_raiz(std::move(raiz)) {}
    void leer(LecturaZulx& r);

private:
    RestosObjetoZulx restos(const Objeto& o, TramoJson tramo, const Claves& conocidas,
                            const QString& desconocida) const;
    QByteArray escrito(TramoJson t) const {
        // A copy of the member's bytes exactly as written, so a newer file's data is saved back
        // unchanged.
        return m_texto.sliced(t.desde, t.hasta - t.desde).toByteArray();
    }
    void leerCuadros(const Objeto& trabajo, TramoJson tramo, LecturaZulx& r) const;

    QByteArrayView m_texto;
    QJsonObject m_raiz;
    // 1 until leer reads the file's version.
    qint64 m_version = 1;
    Claves m_clavesCuadro;
    QString m_desconocida; // said of a member the file's version does not have
    const QString m_deMasEnLibre = QStringLiteral("un cuadro libre no lleva este dato.");
};

// What of the object the model does not hold. In a file of this version
// every member is known, and one that is not is damage; a newer version's are
// kept as written.
RestosObjetoZulx LectorZulx::restos(const Objeto& o, TramoJson tramo, const Claves& conocidas,
                                    const QString& desconocida) const {
    RestosObjetoZulx r;
    // Members are walked as written, with their spans in the text; `conocidas` must hold every
    // member the model reads, or a known one would be taken for unknown.
    for (const MiembroJson& m : MiembrosJson(m_texto, tramo)) {
        if (m.clave == u"extra") {
            // "extra" must be an object; only a non-empty one is kept, as written.
            if (!o.objeto("extra").isEmpty())
                r.extra = escrito(m.valor);
        } else if (!conocidas.contains(m.clave)) {
            // In a file up to kVersionZulx an unknown member is damage; in a newer one its key and
            // value are kept as written.
            if (m_version <= kVersionZulx)
                o.fallar(m.clave.left(40), desconocida);
            r.desconocidos.append({escrito(m.claveEscrita), escrito(m.valor)});
        }
    }
    return r;
}

void LectorZulx::leerCuadros(const Objeto& trabajo, TramoJson tramo, LecturaZulx& r) const {
    const QJsonValue v = trabajo.dato("cuadros");
    if (!v.isArray())
        trabajo.fallar("cuadros", QStringLiteral("debe ser una lista «[...]»."));
    const QJsonArray lista = v.toArray();
    // The limit is Estado::kMaxCuadros, so every box index fits 16 bits.
    if (lista.size() > Estado::kMaxCuadros)
        trabajo.fallar("cuadros", QStringLiteral("hay más de 32.767 cuadros."));
    // The element spans come in the same order as `lista`, so tramos[i] is the text of box i.
    const QList<TramoJson> tramos = ElementosJson(m_texto, tramo);
    bool hayRestos = false;
    for (qsizetype i = 0; i < lista.size(); ++i) {
        const QString ruta = QStringLiteral("cuadros[%1]").arg(i);
        if (!lista.at(i).isObject())
            throw Rechazo{ruta, static_cast<int>(i), QStringLiteral("debe ser un objeto «{...}».")};
        const Objeto o(lista.at(i).toObject(), ruta, static_cast<int>(i));
        Cuadro c = LeerCuadro(o);
        // The version 2 fields are read only for live boxes in files from kVersionZulxTalonarios;
        // otherwise they keep a new Cuadro's values.
        if (c.EnUso && m_version >= kVersionZulxTalonarios) {
            LeerControl(o, c);
            LeerCodigo(o, c);
            c.Tipo = LeerTipo(o);
            // «rango» is refused in a file older than kVersionZulxRango.
            if (c.Tipo == TipoCuadro::Rango && m_version < kVersionZulxRango)
                o.fallar("Tipo", QStringLiteral("«rango» es de la versión %1 del formato y el "
                                                "archivo dice ser de la versión %2.")
                                     .arg(kVersionZulxRango)
                                     .arg(m_version));
            if (m_version >= kVersionZulxBoletos)
                c.Boleto = LeerBoleto(o);
        }
        // A free slot is checked against ClavesLibre with its own message, so a box member left on
        // it is refused rather than called unknown.
        r.restos.cuadros.push_back(c.EnUso ? restos(o, tramos[i], m_clavesCuadro, m_desconocida)
                                           : restos(o, tramos[i], ClavesLibre(), m_deMasEnLibre));
        hayRestos = hayRestos || !r.restos.cuadros.back().vacio();
        r.lectura.cuadros.push_back(c);
    }
    // An empty table is one free slot, as a new job's.
    if (r.lectura.cuadros.empty())
        r.lectura.cuadros.emplace_back();
    // With nothing to keep in any box the list is emptied; otherwise it has one entry per box, at
    // the same index as lectura.cuadros.
    if (!hayRestos)
        r.restos.cuadros.clear();
}

void LectorZulx::leer(LecturaZulx& r) {
    const Objeto trabajo(m_raiz, QString(), -1);
    // The version is at least 1 and fits in 32 bits; it sets which members each object may have.
    m_version = trabajo.entero("version", 1, std::numeric_limits<qint32>::max());
    r.restos.version = static_cast<int>(m_version);
    m_desconocida = QStringLiteral("este dato no es de la versión %1 del formato.")
                        .arg(std::min<qint64>(m_version, kVersionZulx));
    // Box members at this version: version 1's, plus the version 2 keys and "Tipo" from
    // kVersionZulxTalonarios, plus "Boleto" from kVersionZulxBoletos.
    m_clavesCuadro =
        Con(ClavesCuadro(), m_version, ClavesCuadroVersion2() + QStringList{QStringLiteral("Tipo")},
            {QStringLiteral("Boleto")});

    const QString textos = trabajo.texto("textosZul");
    // Only these two exact spellings are accepted.
    if (textos != u"utf-8" && textos != u"windows-1252")
        trabajo.fallar("textosZul", QStringLiteral("debe ser «utf-8» o «windows-1252»."));
    r.lectura.utf8 = textos == u"utf-8";
    const Objeto hoja(trabajo.objeto("hoja"), QStringLiteral("hoja"), -1);
    r.lectura.hoja = LeerHoja(hoja);

    TramoJson tramoHoja, tramoCuadros;
    // The root's span; the loop finds the spans of "hoja" and "cuadros" so their members can be
    // copied as written.
    const TramoJson tramoTrabajo = ValorJson(m_texto);
    for (const MiembroJson& m : MiembrosJson(m_texto, tramoTrabajo)) {
        if (m.clave == u"hoja")
            tramoHoja = m.valor;
        else if (m.clave == u"cuadros")
            tramoCuadros = m.valor;
    }
    // The sheet's values were read above; here its unknown members are refused or kept.
    r.restos.hoja = restos(hoja, tramoHoja, ClavesHoja(), m_desconocida);
    leerCuadros(trabajo, tramoCuadros, r);
    // The form's picture: optional, a path as the operator's system writes it.
    if (const QJsonValue f = m_raiz.value(QLatin1StringView("fondo")); !f.isUndefined()) {
        const QString ruta = f.toString();
        // Empty, longer than kMaxRutaFondoZulx or holding a NUL character is refused; any other
        // path is kept unchecked on disk.
        if (!f.isString() || ruta.isEmpty() || ruta.size() > kMaxRutaFondoZulx ||
            ruta.contains(QChar(0)))
            trabajo.fallar("fondo", QStringLiteral("debe ser la ruta de una imagen, de 1 a "
                                                   "4.096 caracteres."));
        r.fondo = ruta;
    }
    // Read only from kVersionZulxTalonarios; in an older file "talonario" is not among the root's
    // keys, so restos below refuses it.
    if (m_version >= kVersionZulxTalonarios && m_raiz.contains(QLatin1StringView("talonario")))
        r.lectura.talonario = LeerTalonario(
            Objeto(trabajo.objeto("talonario"), QStringLiteral("talonario"), -1), m_version);
    Claves claves = Con(ClavesTrabajo(), m_version, {QStringLiteral("talonario")});
    // "libro" is a known root member only from kVersionZulxLibro.
    if (m_version >= kVersionZulxLibro) {
        claves.insert(QStringLiteral("libro"));
        if (m_raiz.contains(QLatin1StringView("libro")))
            r.lectura.serieLibro =
                LeerLibro(Objeto(trabajo.objeto("libro"), QStringLiteral("libro"), -1), m_version);
    }
    // The root's unknown members are checked last, after every known one was read.
    r.restos.trabajo = restos(trabajo, tramoTrabajo, claves, m_desconocida);

    r.lectura.resultado = LecturaTrabajo::Resultado::Leido;
    // A newer file still reads; the notice tells the operator its unknown members are kept.
    if (m_version > kVersionZulx)
        r.aviso = QStringLiteral("El archivo viene de una versión más nueva de Velquira (formato "
                                 "%1; esta versión conoce hasta el %2). Lo que esta versión no "
                                 "conoce se conserva tal cual al guardar.")
                      .arg(m_version)
                      .arg(kVersionZulx);
}

} // namespace

// Checks run in order: size, content kind, the structural scan, the parse, the "formato" marker,
// then any scan problem held back, then the reader. Any failure ends the read with r.error set;
// only a file that is no ".zulx" also gets NoEsTrabajo.
LecturaZulx LeerZulx(QByteArrayView bytes) {
    using R = LecturaTrabajo::Resultado;
    LecturaZulx r;
    if (bytes.size() > kMaxArchivoZulx) {
        r.error = ErrorGrandeZulx();
        return r;
    }
    const TipoContenido tipo = TipoDeContenido(bytes);
    if (tipo != TipoContenido::Zulx) {
        r.lectura.resultado = R::NoEsTrabajo;
        r.error = tipo == TipoContenido::Zul
                      ? QStringLiteral("El archivo es un trabajo .zul, no un .zulx.")
                      : QStringLiteral("El archivo no es un trabajo de Velquira.");
        return r;
    }
    const QByteArrayView texto = SinBom(bytes);
    // The look runs first: an "extra" of millions of values would cost the
    // parse a minute and a gigabyte before it could be refused.
    const auto problema = RevisarJson(texto, kMaxNivelesZulx, kMaxExtraZulx);
    // Only a problem of size stops the read before the parse; others wait, so a damaged or foreign
    // file is reported as such first.
    if (problema && problema->grande) {
        r.error = Mensaje(problema->ruta, problema->cuadro, problema->motivo + u'.');
        return r;
    }
    QJsonParseError e{};
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromRawData(texto.data(), texto.size()), &e);
    if (e.error != QJsonParseError::NoError) {
        r.error = Danado(texto, e);
        return r;
    }
    // A valid JSON file without this marker is some other file, not a damaged job.
    if (doc.object().value(QStringLiteral("formato")) != kFormatoZulx) {
        r.lectura.resultado = R::NoEsTrabajo;
        r.error = QStringLiteral("El archivo no es un trabajo de Velquira.");
        return r;
    }
    if (problema) {
        r.error = Mensaje(problema->ruta, problema->cuadro, problema->motivo + u'.');
        return r;
    }
    try {
        LectorZulx(texto, doc.object()).leer(r);
    } catch (const Rechazo& x) {
        // A refusal drops everything read so far, so no half-filled lectura or restos goes back
        // with the error.
        r = LecturaZulx{};
        r.error = Mensaje(x.ruta, x.cuadro, x.motivo);
    }
    return r;
}

// Reads the version 2 fields, "Tipo" and "Boleto" of one box into a copy, and writes it to
// `destino` only when every check passes; returns the message of the first refusal, or an empty
// text on success.
QString LeerCamposVersion2(const QJsonObject& o, int cuadro, Cuadro& destino) {
    Cuadro c = destino;
    try {
        const Objeto objeto(o, QString(), cuadro);
        // Any other member, EnUso included, is refused.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != u"Tipo" && it.key() != u"Boleto" &&
                !ClavesCuadroVersion2().contains(it.key()))
                objeto.fallar(it.key().left(40),
                              QStringLiteral("este dato no es de los que se copian."));
        // An absent group leaves the copy's control or barcode as it was.
        LeerControl(objeto, c);
        LeerCodigo(objeto, c);
        // Absent "Tipo" and "Boleto" do not keep the box's own values: they reset it to a number
        // box with no ticket tie.
        c.Tipo = LeerTipo(objeto);
        c.Boleto = LeerBoleto(objeto);
    } catch (const Rechazo& x) {
        return Mensaje(x.ruta, x.cuadro, x.motivo);
    }
    destino = c;
    return {};
}
