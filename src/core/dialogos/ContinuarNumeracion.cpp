#include "ContinuarNumeracion.h"

#include "core/fallas/Falla.h"
#include "core/impresion/SecuenciaHojas.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Valores.h"

ContinuarNumeracion::ContinuarNumeracion(Documento& documento, Preferencias& preferencias,
                                         Mensajes& mensajes)
    : m_doc(documento), m_pref(preferencias), m_mensajes(mensajes) {}

namespace {
// The books a run of the job makes (0 for a job without books); the reason
// when its settings make no run.
qint64 TalonariosDeTirada(const Talonario& t, const std::vector<Cuadro>& cuadros, QString& error) {
    if (t.juegosPorTalonario <= 0)
        return 0;
    PreparacionSecuencia p;
    try {
        p = PrepararSecuencia(t, cuadros);
    } catch (const Falla& f) {
        p.errores.append(f.descripcion);
    }
    if (!p.valida()) {
        error = QStringLiteral("No se puede continuar la numeración: %1").arg(p.errores.first());
        return 0;
    }
    const qint64 b = t.juegosPorTalonario;
    return (p.secuencia.disposicion.juegos + b - 1) / b;
}
} // namespace

bool ContinuarNumeracion::Abrir() {
    m_k = CalcularContinuacion(m_doc.Cuadros(), m_pref.idioma());
    if (m_k.error.isEmpty()) {
        const Talonario& t = m_doc.Talonario();
        m_talonarios = TalonariosDeTirada(t, m_doc.Cuadros(), m_k.error);
        if (m_k.error.isEmpty() && t.primerTalonario + m_talonarios > kMaxPrimerTalonario)
            m_k.error = QStringLiteral("No se puede continuar la numeración: el primer talonario "
                                       "llegaría al %1, y no pasa de %2.")
                            .arg(FormatoMiles(t.primerTalonario + m_talonarios, m_pref.idioma()),
                                 FormatoMiles(kMaxPrimerTalonario, m_pref.idioma()));
    }
    if (m_k.error.isEmpty())
        return true;
    m_mensajes.mostrar(m_k.error, QStringLiteral("Continuar numeración"), Icono::Exclamacion,
                       Botones::Aceptar);
    return false;
}

QStringList ContinuarNumeracion::encabezados() {
    return {QStringLiteral("Cuadro"), QStringLiteral("Primero"), QStringLiteral("Último"),
            QStringLiteral("Primero siguiente"), QStringLiteral("Último siguiente")};
}

QList<QStringList> ContinuarNumeracion::filas() const {
    QList<QStringList> filas;
    for (const FilaContinuacion& f : m_k.filas) {
        const int cifras = m_doc.Cuadros()[f.cuadro].Cifras;
        filas.append({QStringLiteral("Nº %1").arg(f.cuadro + 1), FormatearNumero(f.primero, cifras),
                      FormatearNumero(f.ultimo, cifras),
                      FormatearNumero(f.siguientePrimero, cifras),
                      FormatearNumero(f.siguienteUltimo, cifras)});
    }
    return filas;
}

QString ContinuarNumeracion::explicacion() const {
    const QLocale& idioma = m_pref.idioma();
    const QString sube = QStringLiteral("los cuadros que suben empiezan %1 números más arriba")
                             .arg(FormatoMiles(m_k.subida, idioma));
    const QString baja = QStringLiteral("los cuadros que bajan empiezan %1 números más abajo")
                             .arg(FormatoMiles(m_k.bajada, idioma));
    QStringList partes;
    if (m_k.subida > 0)
        partes.append(sube);
    if (m_k.bajada > 0)
        partes.append(baja);
    if (m_talonarios > 0)
        partes.append(
            QStringLiteral("el primer talonario es el Nº %1")
                .arg(FormatoMiles(m_doc.Talonario().primerTalonario + m_talonarios, idioma)));
    return QStringLiteral("Al aceptar, la próxima tirada sigue donde termina esta: %1.")
        .arg(partes.join(QStringLiteral("; ")));
}

void ContinuarNumeracion::Aceptar() {
    Documento::Paso paso(m_doc, QStringLiteral("continuar numeración de %n"));
    Documento::Lote lote(m_doc);
    for (const FilaContinuacion& f : m_k.filas)
        m_doc.cambiarCuadro(f.cuadro, [&](Cuadro& c) { Continuar(c, f, m_k); });
    if (m_talonarios > 0) {
        Talonario t = m_doc.Talonario();
        t.primerTalonario += static_cast<qint32>(m_talonarios);
        m_doc.fijarTalonario(t);
    }
}
