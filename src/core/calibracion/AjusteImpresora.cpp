/*
 * Backs the printer adjustment dialog without widgets, driving a settings store, the program's
 * printer holder, message boxes and the print-setup dialog handed to the constructor. Abrir holds
 * the program's printer for the dialog's lifetime and Cerrar lets it go. Each other action looks
 * up the current printer first and does nothing, or returns nothing, when there is none.
 * Corrections cross the user's boundary in centimetres or millimetres and are stored in twips,
 * keyed by printer name and orientation, while scanner scale is kept once for the whole product.
 * Storage errors are shown to the user and end the action with no result.
 */
#include "AjusteImpresora.h"

#include "core/calibracion/Correccion.h"
#include "core/fallas/Fallas.h"
#include "core/impresora/ImpresoraPrograma.h"
#include "core/puertos/DialogosImpresion.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Valores.h"

#include <cmath>

AjusteImpresora::AjusteImpresora(Preferencias& preferencias, PoliticaFallas& politica,
                                 Mensajes& mensajes, DialogosImpresion& dialogos,
                                 ImpresoraPrograma& impresora, QStringList carpetas,
                                 const LectorImagenes* lector)
    : m_pref(preferencias), m_politica(politica), m_mensajes(mensajes), m_dialogos(dialogos),
      m_imp(impresora), m_carpetas(std::move(carpetas)), m_lector(lector) {}

// Emplacing again while open destroys the held ConImpresora before building the new one, so a
// repeated Abrir never stacks two.
void AjusteImpresora::Abrir() {
    m_con.emplace(m_imp, m_politica, ImpresoraDelPrograma(m_pref, m_imp));
}

void AjusteImpresora::Cerrar() {
    m_con.reset();
}

QString AjusteImpresora::Formato(double v) const {
    return FormatoFijo(v, m_pref.idioma(), 1);
}

QLocale AjusteImpresora::Idioma() const {
    return m_pref.idioma();
}

// kTwipsPorCm is per centimetre, so millimetres divide it by ten: 25 mm gives 2.5 × kTwipsPorCm,
// the same as 2.5 cm.
double AjusteImpresora::Twips(double valor, bool milimetros) {
    return milimetros ? valor * kTwipsPorCm / 10.0 : valor * kTwipsPorCm;
}

double AjusteImpresora::DeTwips(double twips, bool milimetros) {
    return milimetros ? twips / (kTwipsPorCm / 10.0) : twips / kTwipsPorCm;
}

AjusteImpresora::Valores AjusteImpresora::BuscarIniPrinter(bool milimetros) {
    Valores v;
    Impresora* imp = m_imp.objeto();
    if (!imp) {
        m_politica.ejecutar([] {
            throw Falla{CodigoFalla::DispositivoNoDisponible,
                        QStringLiteral("No hay ninguna impresora instalada.")};
        });
        return v;
    }
    const QString nombre = imp->nombreDispositivo();
    // Runs before the read so that values taken over from an old per-printer file are the ones
    // shown; passing true makes an old file without its marker count as a zero correction.
    MigrarAjusteAntiguo(m_pref.ajustes(), nombre, m_carpetas, m_politica, m_pref.idioma(), true);
    // The orientation is read once so the stored values and the label below describe the same
    // orientation.
    const Orientacion o = imp->orientacion();
    // A damaged correction is reported and shown as none, to be measured again.
    QPointF c;
    m_politica.ejecutar([&] { c = LeerCorreccion(m_pref.ajustes(), nombre, o); });
    v.x = Formato(DeTwips(c.x(), milimetros));
    v.y = Formato(DeTwips(c.y(), milimetros));
    v.orientacion = o == Orientacion::Vertical ? QStringLiteral("Orientación  Vertical")
                                               : QStringLiteral("Orientación  Horizontal");
    v.titulo = QStringLiteral("Valores actuales para %1 :").arg(nombre);
    return v;
}

std::optional<QString> AjusteImpresora::Aplicar(double x, double y, bool milimetros) {
    Impresora* imp = m_imp.objeto();
    if (!imp)
        return std::nullopt;
    // The limit is checked in twips, after the unit conversion, so 60 mm and 6 cm are refused
    // alike.
    if (std::fabs(Twips(x, milimetros)) > kMaxCorreccion ||
        std::fabs(Twips(y, milimetros)) > kMaxCorreccion) {
        m_mensajes.mostrar(QStringLiteral("La corrección debe estar entre -5 y 5 cm"),
                           QStringLiteral("Error"), Icono::Exclamacion, Botones::Aceptar);
        return std::nullopt;
    }
    const QString nombre = imp->nombreDispositivo();
    // Y is narrowed to float here, matching how LeerCorreccion reads it back.
    const QString error =
        GenerarIniPrinter(m_pref.ajustes(), nombre, imp->orientacion(), Twips(x, milimetros),
                          static_cast<float>(Twips(y, milimetros)), m_pref.idioma());
    if (!error.isEmpty()) {
        m_mensajes.mostrar(
            QStringLiteral("La corrección para %1 no pudo guardarse: %2.\r\rSe usará hasta "
                           "cerrar el programa; vuelva a aplicarla cuando se pueda guardar.")
                .arg(nombre, error),
            QStringLiteral("Ajuste Impresora"), Icono::Critico, Botones::Aceptar);
        return std::nullopt;
    }
    return QStringLiteral("Corrección guardada para %1").arg(nombre);
}

// The missing-printer case is thrown inside the policy, so it is reported like any other printing
// failure rather than ignored.
void AjusteImpresora::ImprimirPrueba() {
    m_politica.ejecutar([&] {
        Impresora* imp = m_imp.objeto();
        if (!imp)
            throw Falla{CodigoFalla::DispositivoNoDisponible,
                        QStringLiteral("No hay ninguna impresora instalada.")};
        ::ImprimirPrueba(*imp);
    });
}

bool AjusteImpresora::Configurar() {
    Impresora* imp = m_imp.objeto();
    if (!imp)
        return false;
    // Only a printer actually chosen becomes the program's default; a cancelled dialog leaves it
    // as it was.
    const bool elegida = m_dialogos.configurar(*imp, imp->orientacion(), false);
    if (elegida)
        m_imp.FijarImpresoraPredeterminada(imp->nombreDispositivo());
    // Runs whether or not a printer was chosen, under the failure policy.
    m_politica.ejecutar([&] { m_imp.TerminarDocumento(); });
    return elegida;
}

std::optional<PatronPrueba> AjusteImpresora::Patron() {
    Impresora* imp = m_imp.objeto();
    if (!imp)
        return std::nullopt;
    // The pattern uses the printer's physical paper size in millimetres, which depends on the
    // orientation set at the time of the call.
    return PatronDePagina(PaginaMm(*imp));
}

QString AjusteImpresora::Destino() {
    Impresora* imp = m_imp.objeto();
    if (!imp)
        return {};
    return QStringLiteral("%1, orientación %2")
        .arg(imp->nombreDispositivo(), imp->orientacion() == Orientacion::Vertical
                                           ? QStringLiteral("vertical")
                                           : QStringLiteral("horizontal"));
}

std::optional<QString> AjusteImpresora::AceptarMedicion(const Medicion& m, bool escala) {
    Impresora* imp = m_imp.objeto();
    // A measurement whose targets were not found (no medida) is neither stored nor reported.
    if (!imp || !m.medida)
        return std::nullopt;
    const QString nombre = imp->nombreDispositivo();
    const QString error =
        GuardarMedicion(m_pref.ajustes(), nombre, imp->orientacion(), m, escala, m_pref.idioma());
    if (!error.isEmpty()) {
        m_mensajes.mostrar(
            QStringLiteral("La corrección para %1 no pudo guardarse: %2.\r\rSe usará hasta "
                           "cerrar el programa; vuelva a aceptarla cuando se pueda guardar.")
                .arg(nombre, error),
            QStringLiteral("Ajuste Impresora"), Icono::Critico, Botones::Aceptar);
        return std::nullopt;
    }
    return escala ? QStringLiteral("Corrección y escala guardadas para %1").arg(nombre)
                  : QStringLiteral("Corrección guardada para %1").arg(nombre);
}

EscalaEscaner AjusteImpresora::EscalaDelEscaner() const {
    return LeerEscalaEscaner(m_pref.ajustes());
}

// Needs no printer: the scanner scale is kept once for the product, not per printer.
std::optional<QString> AjusteImpresora::AceptarEscalaEscaner(const Medicion& m) {
    if (!m.medida)
        return std::nullopt;
    const EscalaEscaner antes = EscalaDelEscaner();
    // The new factor compounds the old one, because the scan was measured with the old factor
    // already taken out: stored 1.01 with a measured 1.02 gives 1.0302.
    const EscalaEscaner escaner{antes.x * m.escalaX, antes.y * m.escalaY};
    // The combined factor, not the measured one, must stay within kMaxEscala of 1 on each axis, or
    // nothing is stored.
    if (std::fabs(escaner.x - 1) > kMaxEscala || std::fabs(escaner.y - 1) > kMaxEscala) {
        m_mensajes.mostrar(QStringLiteral("Un escáner no estira la imagen más de un 3 %: revise "
                                          "que el escaneo no se haya reducido ni ampliado."),
                           QStringLiteral("Ajuste Impresora"), Icono::Exclamacion,
                           Botones::Aceptar);
        return std::nullopt;
    }
    const QString error = GuardarEscalaEscaner(m_pref.ajustes(), escaner, m_pref.idioma());
    if (!error.isEmpty()) {
        m_mensajes.mostrar(
            QStringLiteral("La escala del escáner no pudo guardarse: %1.").arg(error),
            QStringLiteral("Ajuste Impresora"), Icono::Critico, Botones::Aceptar);
        return std::nullopt;
    }
    const QLocale idioma = m_pref.idioma();
    // Factors are shown as percentages with two decimals in the user's locale, so 1.0302 reads as
    // 103.02 %.
    return QStringLiteral("Escala del escáner guardada: %1 % horizontal, %2 % vertical")
        .arg(idioma.toString(escaner.x * 100, 'f', 2), idioma.toString(escaner.y * 100, 'f', 2));
}
