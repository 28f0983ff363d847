/*
 * Reads and writes the program's settings through an Ajustes store, with each key spelt once in
 * `clave` and kept under either the product (P) or the title (T). Three typed readers turn a
 * stored text into a number or boolean and fall back to the caller's default when the key is
 * missing or does not convert; the writers store numbers as plain digits and booleans as the
 * operator locale's word. The higher-level getters build on those readers and then check each
 * value's range, so a hand-edited or damaged setting gives a default instead of reaching the
 * editor. The recent files and the background pictures live in numbered keys, and on a write only
 * the keys whose value moved are rewritten.
 */
#include "Preferencias.h"

#include "core/trabajo/Limites.h"
#include "core/trabajo/Valores.h"

#include <QFileInfo>
#include <cmath>

namespace {
// The keys, each spelt once. "Titulo" keys live under the program's title
// (the stored sheet, the dialogs' folder, the window's place); the others
// under its product name.
namespace clave {
const QString Cifras = QStringLiteral("Cifras");
const QString VerLineas = QStringLiteral("VerLineas");
const QString FontName = QStringLiteral("FontName");
const QString FontSize = QStringLiteral("FontSize");
const QString FontBold = QStringLiteral("FontBold");
const QString FontItalic = QStringLiteral("FontItalic");
const QString FontUnderline = QStringLiteral("FontUnderline");
const QString FontStrikethru = QStringLiteral("FontStrikethru");
const QString FontColor = QStringLiteral("FontColor");
const QString Rotacion = QStringLiteral("Rotacion");
const QString Printer = QStringLiteral("Printer");
const QString Registro = QStringLiteral("Registro");
const QString PrinterDefault = QStringLiteral("PrinterDefault");
const QString OrdenInverso = QStringLiteral("OrdenInverso");
const QString VerRegla = QStringLiteral("VerRegla");
const QString VerMargen = QStringLiteral("VerMargen");
const QString VerEjes = QStringLiteral("VerEjes");
const QString UltRegla = QStringLiteral("UltRegla");
const QString UltMargen = QStringLiteral("UltMargen");
const QString UltEjes = QStringLiteral("UltEjes");
// Under the title.
const QString HName = QStringLiteral("HName");
const QString HOrienta = QStringLiteral("HOrienta");
const QString HAlto = QStringLiteral("HAlto");
const QString HAncho = QStringLiteral("HAncho");
const QString InitDir = QStringLiteral("InitDir");
const QString MainLeft = QStringLiteral("MainLeft");
const QString MainTop = QStringLiteral("MainTop");
const QString VentanaIzq = QStringLiteral("VentanaIzq");
const QString VentanaSup = QStringLiteral("VentanaSup");
const QString VentanaAncho = QStringLiteral("VentanaAncho");
const QString VentanaAlto = QStringLiteral("VentanaAlto");
const QString VentanaMaximizada = QStringLiteral("VentanaMaximizada");
// "Reciente1" (the most recent) to "Reciente8".
const QString Reciente = QStringLiteral("Reciente");
// The background pictures, in a section of their own under the title: pairs
// "Trabajo1"/"Imagen1" (the most recent) to "Trabajo20"/"Imagen20". The
// paths are values, not keys: keys match without regard to case.
const QString ImagenesFondo = QStringLiteral("ImagenesFondo");
const QString FondoTrabajo = QStringLiteral("Trabajo");
const QString FondoImagen = QStringLiteral("Imagen");
// The print shop's profile: "ImprentaNombre", and per country code
// "ImprentaIdAR", "ImprentaRegistroAR" ...
const QString ImprentaNombre = QStringLiteral("ImprentaNombre");
const QString ImprentaId = QStringLiteral("ImprentaId");
const QString ImprentaRegistro = QStringLiteral("ImprentaRegistro");
} // namespace clave

// Short names for the two Aplicacion values that choose whether a key is kept under the product or
// under the title.
constexpr auto P = Aplicacion::Producto;
constexpr auto T = Aplicacion::Titulo;

const QString kFuentePorDefecto = QStringLiteral("Tahoma");
constexpr int kCifrasCuadro = 5;
// Kept as text because DefectosGrupo::cifras is a QString and defectosGrupo hands back the stored
// digits unparsed.
const QString kCifrasGrupo = QStringLiteral("7");
// Past any desktop's size: a larger stored value is a damaged setting.
constexpr qint64 kMaxPixeles = 1000000;
} // namespace

// Only a reference to the store is kept, so `ajustes` must outlive this object; the locale
// supplies the words used when writing booleans and the format used when writing the font size.
Preferencias::Preferencias(Ajustes& ajustes, const QLocale& idioma, QObject* padre)
    : QObject(padre), m_a(ajustes), m_idioma(idioma) {}

// A missing key, a text LeerNumero rejects, or a magnitude above 9e15 gives `defecto`. The bound
// keeps the cast to qint64 in range and stays below 2^53, so the double still holds a whole number
// exactly. A fractional value is rounded by RedondearPar rather than truncated.
qint64 Preferencias::entero(Aplicacion app, const QString& c, qint64 defecto) const {
    const auto t = m_a.leer(app, kSeccionAjustes, c);
    if (!t)
        return defecto;
    const auto v = LeerNumero(*t);
    if (!v || std::abs(*v) > 9e15)
        return defecto;
    return static_cast<qint64>(RedondearPar(*v));
}

// Unlike entero, no range is checked: any number LeerNumero accepts is returned as is.
double Preferencias::real(Aplicacion app, const QString& c, double defecto) const {
    const auto t = m_a.leer(app, kSeccionAjustes, c);
    if (!t)
        return defecto;
    return LeerNumero(*t).value_or(defecto);
}

// Only a missing key gives `defecto`; a key that is present goes to LeerBooleano, whatever its
// text.
bool Preferencias::booleano(Aplicacion app, const QString& c, bool defecto) const {
    const auto t = m_a.leer(app, kSeccionAjustes, c);
    return t ? LeerBooleano(*t) : defecto;
}

void Preferencias::escribirEntero(Aplicacion app, const QString& c, qint64 valor) {
    m_a.escribirTexto(app, c, QString::number(valor));
}

// The word comes from PalabraBooleana in the operator's locale, and booleano reads it back through
// LeerBooleano.
void Preferencias::escribirBooleano(Aplicacion app, const QString& c, bool valor) {
    m_a.escribirTexto(app, c, PalabraBooleana(valor, m_idioma));
}

Cuadro Preferencias::defectosCuadro() const {
    // A stored value outside qint16 falls back to the default instead of wrapping; for example,
    // Cifras "40000" gives 5 digits.
    const auto entero16 = [&](const QString& c, qint16 defecto) {
        const qint64 v = entero(P, c, defecto);
        return static_cast<qint16>(v < -32768 || v > 32767 ? defecto : v);
    };
    Cuadro c;
    c.Cifras = entero16(clave::Cifras, kCifrasCuadro);
    c.Inicio = 1;
    c.Fin = 1;
    c.Salto = 1;
    c.TextoIzq = QStringLiteral(" ");
    c.TextoDer = QStringLiteral(" ");
    // The options dialog stores the check box as -1 or 0; the words for true
    // and false are read too.
    const QString lineas = texto(P, clave::VerLineas, QStringLiteral("-1"));
    const auto numero = LeerNumero(lineas);
    // The default "-1" gives guides on. A numeric text is on when it is non-zero; any other text
    // is read as a boolean word.
    c.LineasGuia = numero ? *numero != 0 : LeerBooleano(lineas);
    c.FontName = texto(P, clave::FontName, kFuentePorDefecto);
    const double puntos = real(P, clave::FontSize, 10);
    // A size the job file could not hold back would make every new box unsavable.
    c.FontSize = TamLetraValido(puntos) ? static_cast<float>(puntos) : 10.0f;
    c.FontBold = booleano(P, clave::FontBold, false);
    c.FontItalic = booleano(P, clave::FontItalic, false);
    c.FontUnderline = booleano(P, clave::FontUnderline, false);
    c.FontStrikethru = booleano(P, clave::FontStrikethru, false);
    c.EnUso = true;
    const qint64 color = entero(P, clave::FontColor, 0);
    // Only values that fit in 24 bits (0 to 0xFFFFFF) are kept; anything else, including a
    // negative number, becomes 0.
    c.Color = color >= 0 && color <= 0xFFFFFF ? static_cast<qint32>(color) : 0;
    // Any rotation within qint16 is taken here; opciones accepts only right angles.
    c.Rotacion = entero16(clave::Rotacion, 0);
    return c;
}

// The digits are the raw stored text with "7" as default, not clamped the way opciones clamps its
// own cifras. Rotation, font and colour come through opciones, so they have passed its checks.
Preferencias::DefectosGrupo Preferencias::defectosGrupo() const {
    // The font, colour and rotation as the options dialog shows them; the
    // digits as stored, with the group's own default.
    const OpcionesGuardadas o = opciones();
    return {texto(P, clave::Cifras, kCifrasGrupo), o.rotacion, o.fuente, o.color};
}

OpcionesGuardadas Preferencias::opciones() const {
    OpcionesGuardadas o;
    // A view setting outside 0..2 gives the key's own default instead.
    const auto vista = [&](const QString& c, int defecto) {
        const qint64 v = entero(P, c, defecto);
        return v >= 0 && v <= 2 ? static_cast<int>(v) : defecto;
    };
    o.verRegla = vista(clave::VerRegla, 0);
    o.verMargen = vista(clave::VerMargen, 2);
    o.verEjes = vista(clave::VerEjes, 2);
    o.fuente.nombre = texto(P, clave::FontName, kFuentePorDefecto);
    o.fuente.puntos = real(P, clave::FontSize, 10);
    o.fuente.negrita = booleano(P, clave::FontBold, false);
    o.fuente.cursiva = booleano(P, clave::FontItalic, false);
    o.fuente.subrayado = booleano(P, clave::FontUnderline, false);
    o.fuente.tachado = booleano(P, clave::FontStrikethru, false);
    o.color = static_cast<qint32>(entero(P, clave::FontColor, 0));
    // Stored as -1 (set) or 0 (clear); older stores may hold the words.
    const QString lineas = texto(P, clave::VerLineas, QStringLiteral("-1"));
    o.lineasGuia = LeerNumero(lineas) ? LeerNumero(lineas).value() != 0 : LeerBooleano(lineas);
    // Clamped, not defaulted: a stored 0 gives 1, and 45 gives 30.
    o.cifras = static_cast<int>(std::clamp<qint64>(entero(P, clave::Cifras, kCifrasCuadro), 1, 30));
    const qint64 r = entero(P, clave::Rotacion, 0);
    // Any value that is not a right angle, such as 45 or -90, becomes 0.
    o.rotacion = r == 90 || r == 180 || r == 270 ? static_cast<int>(r) : 0;
    return o;
}

void Preferencias::guardarOpciones(const OpcionesGuardadas& o) {
    // In this order: the store is a file another copy of the program may read.
    escribirEntero(P, clave::VerRegla, o.verRegla);
    escribirEntero(P, clave::VerMargen, o.verMargen);
    escribirEntero(P, clave::VerEjes, o.verEjes);
    escribirBooleano(P, clave::FontBold, o.fuente.negrita);
    escribirBooleano(P, clave::FontItalic, o.fuente.cursiva);
    escribirEntero(P, clave::FontColor, o.color);
    escribirTexto(P, clave::FontName, o.fuente.nombre);
    escribirBooleano(P, clave::FontStrikethru, o.fuente.tachado);
    escribirBooleano(P, clave::FontUnderline, o.fuente.subrayado);
    // The size is written with FormatoGeneral and the operator's locale, so a fractional size such
    // as 10.5 is written in that locale's form; real reads it back through LeerNumero.
    escribirTexto(P, clave::FontSize, FormatoGeneral(o.fuente.puntos, m_idioma));
    // -1 and 0 match what defectosCuadro and opciones expect, and -1 is also their default when
    // the key is absent.
    escribirEntero(P, clave::VerLineas, o.lineasGuia ? -1 : 0);
    escribirEntero(P, clave::Cifras, o.cifras);
    escribirEntero(P, clave::Rotacion, o.rotacion);
}

::Trabajo Preferencias::hojaGuardada() const {
    ::Trabajo h;
    // A missing side reads as 0, and so does any value LadoHojaValido rejects; either one makes
    // the whole sheet count as not stored.
    const auto lado = [&](const QString& c) {
        const qint64 v = entero(T, c, 0);
        return LadoHojaValido(v) ? static_cast<qint32>(v) : 0;
    };
    h.HAlto = lado(clave::HAlto);
    h.HAncho = lado(clave::HAncho);
    // A stored sheet no job file could hold (a hand-edited or damaged
    // setting) counts as none: the default sheet takes its place.
    if (h.HAlto == 0 || h.HAncho == 0)
        return {};
    h.HName = texto(T, clave::HName, QString());
    // With no stored orientation, the word "True" is passed to LeerBooleano.
    h.HOrienta = LeerBooleano(texto(T, clave::HOrienta, QStringLiteral("True")));
    return h;
}

::Trabajo Preferencias::conHojaGuardada(const ::Trabajo& actual) const {
    // Only the name, the two sides and the orientation are taken. When no valid sheet is stored,
    // these four fields become those of a default-constructed Trabajo.
    const ::Trabajo g = hojaGuardada();
    ::Trabajo h = actual;
    h.HName = g.HName;
    h.HAlto = g.HAlto;
    h.HAncho = g.HAncho;
    h.HOrienta = g.HOrienta;
    return h;
}

::Trabajo Preferencias::hojaParaOpciones(const ::Trabajo& actual) const {
    ::Trabajo h = actual;
    // Unlike hojaGuardada, no size check is made here. Each missing key keeps `actual`'s value,
    // and the orientation's fallback is written with the C locale's word.
    h.HName = texto(T, clave::HName, actual.HName);
    h.HOrienta =
        LeerBooleano(texto(T, clave::HOrienta, PalabraBooleana(actual.HOrienta, QLocale::c())));
    h.HAncho = static_cast<qint32>(entero(T, clave::HAncho, actual.HAncho));
    h.HAlto = static_cast<qint32>(entero(T, clave::HAlto, actual.HAlto));
    return h;
}

void Preferencias::guardarHoja(const ::Trabajo& h) {
    escribirBooleano(T, clave::HOrienta, h.HOrienta);
    escribirTexto(T, clave::HName, h.HName);
    escribirEntero(T, clave::HAlto, h.HAlto);
    escribirEntero(T, clave::HAncho, h.HAncho);
}

// With no keys stored, the ruler shows (VerRegla defaults to 1), while margins and axes fall to
// Ver 2 and so hide. When VerMargen is 0, UltMargen decides: 1 shows, 0 or missing hides, and any
// other value gives nullopt. A Ver value other than 0, 1 or 2 also gives nullopt.
VistaInicial Preferencias::vistaInicial() const {
    // "Ver..." is 1 (always), 2 (never) or 0: as the editor window last closed
    // ("Ult...", 1 shown, 0 hidden).
    const auto una = [&](const QString& ver, const QString& ultima, int defecto,
                         int ultimaDefecto) -> std::optional<bool> {
        qint64 valor = entero(P, ver, defecto);
        if (valor == 0) {
            const qint64 u = entero(P, ultima, ultimaDefecto);
            valor = u == 1 ? 1 : (u == 0 ? 2 : -1);
        }
        if (valor == 1)
            return true;
        if (valor == 2)
            return false;
        return std::nullopt;
    };
    return {una(clave::VerRegla, clave::UltRegla, 1, 1),
            una(clave::VerMargen, clave::UltMargen, 2, 0),
            una(clave::VerEjes, clave::UltEjes, 2, 0)};
}

// These "Ult" keys are read by vistaInicial only when the matching "Ver" key is 0.
void Preferencias::guardarVistas(bool reglas, bool margenes, bool ejes) {
    escribirEntero(P, clave::UltRegla, reglas ? 1 : 0);
    escribirEntero(P, clave::UltMargen, margenes ? 1 : 0);
    escribirEntero(P, clave::UltEjes, ejes ? 1 : 0);
}

// The value is read straight from the store, so a key present but empty gives an empty string, not
// nullopt.
std::optional<QString> Preferencias::impresora() const {
    return m_a.leer(P, kSeccionAjustes, clave::Printer);
}

void Preferencias::fijarImpresora(const QString& nombre) {
    escribirTexto(P, clave::Printer, nombre);
    // Emitted after every write, even when the name is the one already stored.
    emit impresoraCambiada();
}

QString Preferencias::registro() const {
    return texto(P, clave::Registro, {});
}

void Preferencias::fijarRegistro(const QString& conexion) {
    escribirTexto(P, clave::Registro, conexion);
}

bool Preferencias::impresoraFija() const {
    return booleano(P, clave::PrinterDefault, false);
}

void Preferencias::fijarImpresoraFija(bool si) {
    escribirBooleano(P, clave::PrinterDefault, si);
}

bool Preferencias::ordenInverso() const {
    return booleano(P, clave::OrdenInverso, false);
}

void Preferencias::fijarOrdenInverso(bool si) {
    escribirBooleano(P, clave::OrdenInverso, si);
}

QString Preferencias::imprentaNombre() const {
    // Trimmed and cut to kMaxDatoImprenta both here and on writing, so a longer hand-edited value
    // is still cut when read.
    return texto(P, clave::ImprentaNombre, {}).trimmed().left(kMaxDatoImprenta);
}

void Preferencias::fijarImprentaNombre(const QString& nombre) {
    escribirTexto(P, clave::ImprentaNombre, nombre.trimmed().left(kMaxDatoImprenta));
}

QString Preferencias::imprentaIdentificacion(const QString& pais) const {
    // The country code is upper-cased before it is appended, so "ar" and "AR" both use the key
    // "ImprentaIdAR".
    return texto(P, clave::ImprentaId + pais.toUpper(), {}).trimmed().left(kMaxDatoImprenta);
}

void Preferencias::fijarImprentaIdentificacion(const QString& pais, const QString& id) {
    escribirTexto(P, clave::ImprentaId + pais.toUpper(), id.trimmed().left(kMaxDatoImprenta));
}

QString Preferencias::imprentaRegistro(const QString& pais) const {
    return texto(P, clave::ImprentaRegistro + pais.toUpper(), {}).trimmed().left(kMaxDatoImprenta);
}

void Preferencias::fijarImprentaRegistro(const QString& pais, const QString& registro) {
    escribirTexto(P, clave::ImprentaRegistro + pais.toUpper(),
                  registro.trimmed().left(kMaxDatoImprenta));
}

QString Preferencias::carpetaInicial() const {
    return texto(T, clave::InitDir, {});
}

void Preferencias::fijarCarpetaInicial(const QString& ruta) {
    escribirTexto(T, clave::InitDir, ruta);
}

std::optional<QPoint> Preferencias::lugarVentana() const {
    // Both keys must exist, because entero turns a missing key into 0 and (0,0) would then look
    // like a stored place.
    if (!m_a.leer(T, kSeccionAjustes, clave::MainLeft) ||
        !m_a.leer(T, kSeccionAjustes, clave::MainTop))
        return std::nullopt;
    return QPoint(static_cast<int>(entero(T, clave::MainLeft, 0)),
                  static_cast<int>(entero(T, clave::MainTop, 0)));
}

void Preferencias::guardarLugarVentana(QPoint lugar) {
    escribirEntero(T, clave::MainLeft, lugar.x());
    escribirEntero(T, clave::MainTop, lugar.y());
}

std::optional<VentanaGuardada> Preferencias::ventanaPrincipal() const {
    const auto pixeles = [&](const QString& c) -> std::optional<int> {
        if (!m_a.leer(T, kSeccionAjustes, c))
            return std::nullopt;
        // kMaxPixeles + 1 is passed as the default so that a text which does not convert lands
        // outside the accepted range and is rejected as well.
        const qint64 v = entero(T, c, kMaxPixeles + 1);
        if (v < -kMaxPixeles || v > kMaxPixeles)
            return std::nullopt;
        return static_cast<int>(v);
    };
    const auto x = pixeles(clave::VentanaIzq);
    const auto y = pixeles(clave::VentanaSup);
    const auto ancho = pixeles(clave::VentanaAncho);
    const auto alto = pixeles(clave::VentanaAlto);
    // A single missing or out-of-range value, or a width or height of 0 or less, discards the
    // whole saved window.
    if (!x || !y || !ancho || !alto || *ancho <= 0 || *alto <= 0)
        return std::nullopt;
    return VentanaGuardada{QRect(*x, *y, *ancho, *alto),
                           booleano(T, clave::VentanaMaximizada, false)};
}

void Preferencias::guardarVentanaPrincipal(const VentanaGuardada& v) {
    escribirEntero(T, clave::VentanaIzq, v.marco.x());
    escribirEntero(T, clave::VentanaSup, v.marco.y());
    escribirEntero(T, clave::VentanaAncho, v.marco.width());
    escribirEntero(T, clave::VentanaAlto, v.marco.height());
    escribirBooleano(T, clave::VentanaMaximizada, v.maximizada);
}

QStringList Preferencias::trabajosRecientes() const {
    QStringList rutas;
    // Empty or missing slots are skipped, so the entries after a gap move up in the returned list.
    for (int i = 1; i <= kMaxTrabajosRecientes; ++i) {
        const QString ruta = texto(T, clave::Reciente + QString::number(i), {});
        if (!ruta.isEmpty())
            rutas.append(ruta);
    }
    return rutas;
}

void Preferencias::fijarTrabajosRecientes(const QStringList& rutas) {
    // Every key is a rewrite of the settings file: only the entries that moved.
    for (int i = 1; i <= kMaxTrabajosRecientes; ++i) {
        const QString c = clave::Reciente + QString::number(i);
        // Slots past the end of `rutas` are set empty, which clears older entries; any path past
        // the eighth is ignored.
        const QString ruta = i <= rutas.size() ? rutas.at(i - 1) : QString();
        // A missing key counts as empty, so clearing a slot that was never stored writes nothing.
        if (m_a.leer(T, kSeccionAjustes, c).value_or(QString()) != ruta)
            escribirTexto(T, c, ruta);
    }
}

namespace {
QString RutaCompleta(const QString& ruta) {
    // An empty path stays empty and is not resolved; any other path becomes absolute against the
    // current directory, so that stored paths compare equal.
    return ruta.isEmpty() ? QString() : QFileInfo(ruta).absoluteFilePath();
}
} // namespace

QString Preferencias::imagenFondo(const QString& rutaTrabajo) const {
    const QString trabajo = RutaCompleta(rutaTrabajo);
    if (trabajo.isEmpty())
        return {};
    // The first slot whose job path equals the absolute path exactly wins, and that slot's picture
    // is returned.
    for (int i = 1; i <= kMaxImagenesFondo; ++i) {
        const QString n = QString::number(i);
        if (m_a.leer(T, clave::ImagenesFondo, clave::FondoTrabajo + n).value_or(QString()) ==
            trabajo)
            return m_a.leer(T, clave::ImagenesFondo, clave::FondoImagen + n).value_or(QString());
    }
    return {};
}

void Preferencias::fijarImagenFondo(const QString& rutaTrabajo, const QString& imagen) {
    const QString trabajo = RutaCompleta(rutaTrabajo);
    if (trabajo.isEmpty())
        return;
    // The new pair goes first, so the job becomes the most recent; an empty `imagen` adds nothing,
    // which forgets the job.
    QList<std::pair<QString, QString>> pares;
    if (!imagen.isEmpty())
        pares.append({trabajo, imagen});
    for (int i = 1; i <= kMaxImagenesFondo; ++i) {
        const QString n = QString::number(i);
        const QString t =
            m_a.leer(T, clave::ImagenesFondo, clave::FondoTrabajo + n).value_or(QString());
        const QString f =
            m_a.leer(T, clave::ImagenesFondo, clave::FondoImagen + n).value_or(QString());
        // The job's earlier entry and any half-empty slot are dropped. The list can reach 21
        // pairs, and since only 20 are written back, the oldest falls off: with 20 stored and a
        // new job set, slots 1..19 move to 2..20 and the old slot 20 is lost.
        if (!t.isEmpty() && !f.isEmpty() && t != trabajo)
            pares.append({t, f});
    }
    // Every key is a rewrite of the settings file: only the entries that moved.
    for (int i = 1; i <= kMaxImagenesFondo; ++i) {
        const QString n = QString::number(i);
        // Slots past the end of the list are written as empty strings, clearing what they held.
        const auto par = i <= pares.size() ? pares.at(i - 1) : std::pair<QString, QString>();
        for (const auto& [c, v] : {std::pair(clave::FondoTrabajo + n, par.first),
                                   std::pair(clave::FondoImagen + n, par.second)})
            if (m_a.leer(T, clave::ImagenesFondo, c).value_or(QString()) != v)
                m_a.escribir(T, clave::ImagenesFondo, c, v);
    }
}

#include "moc_Preferencias.cpp"
