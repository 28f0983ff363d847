/*
 * Works out, shows and applies the continuation of the job's numbering. Abrir computes it once
 * into m_k from the job's book settings and boxes, and shows its error if there is one. filas and
 * explicacion only read m_k, so Abrir must succeed before they are used. Aceptar copies the boxes
 * and book settings, lets ContinuarTirada move the copies on, and writes back only what differs,
 * inside one history step and one batch.
 */
#include "ContinuarNumeracion.h"

#include "core/fallas/Falla.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Preferencias.h"
#include "core/trabajo/Valores.h"

ContinuarNumeracion::ContinuarNumeracion(Documento& documento, Preferencias& preferencias,
                                         Mensajes& mensajes)
    : m_doc(documento), m_pref(preferencias), m_mensajes(mensajes) {}

bool ContinuarNumeracion::Abrir() {
    // Every later method reads m_k, so this is the only place the continuation is worked out; a
    // non-empty error means nothing else is to be called.
    m_k = CalcularContinuacionTirada(m_doc.Talonario(), m_doc.Cuadros(), m_pref.idioma());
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
    for (const FilaTirada& f : m_k.filas) {
        // The digits come from the box at f.cuadro, so each number is padded as that box prints
        // it.
        const int cifras = m_doc.Cuadros()[f.cuadro].Cifras;
        // A side with a number shows it formatted; a side without one, as in a legend box, shows
        // its stored text instead.
        const auto texto = [&](const std::optional<qint64>& n, const QString& t) {
            return n ? FormatearNumero(*n, cifras) : t;
        };
        // Boxes are shown counted from 1: index 0 reads "Nº 1".
        filas.append({QStringLiteral("Nº %1").arg(f.cuadro + 1),
                      texto(f.esta.primero, f.esta.textoPrimero),
                      texto(f.esta.ultimo, f.esta.textoUltimo),
                      texto(f.siguiente.primero, f.siguiente.textoPrimero),
                      texto(f.siguiente.ultimo, f.siguiente.textoUltimo)});
    }
    return filas;
}

QString ContinuarNumeracion::explicacion() const {
    const QLocale& idioma = m_pref.idioma();
    const Continuacion& k = m_k.numeros;
    const QString sube = QStringLiteral("los cuadros que suben empiezan %1 números más arriba")
                             .arg(FormatoMiles(k.subida, idioma));
    const QString baja = QStringLiteral("los cuadros que bajan empiezan %1 números más abajo")
                             .arg(FormatoMiles(k.bajada, idioma));
    QStringList partes;
    // A direction with no move is left out of the sentence.
    if (k.subida > 0)
        partes.append(sube);
    if (k.bajada > 0)
        partes.append(baja);
    // The next first book is the current one plus the books this run makes. For example, first
    // book 1 and a run of 50 books gives "el primer talonario es el Nº 51".
    if (m_k.talonarios > 0)
        partes.append(
            QStringLiteral("el primer talonario es el Nº %1")
                .arg(FormatoMiles(m_doc.Talonario().primerTalonario + m_k.talonarios, idioma)));
    return QStringLiteral("Al aceptar, la próxima tirada sigue donde termina esta: %1.")
        .arg(partes.join(QStringLiteral("; ")));
}

void ContinuarNumeracion::Aceptar() {
    std::vector<Cuadro> cuadros = m_doc.Cuadros();
    Talonario t = m_doc.Talonario();
    ContinuarTirada(m_k, cuadros, t);
    // The batch is declared after the step, so it is destroyed first. Every box and book change
    // below falls inside the one step.
    Documento::Paso paso(m_doc, QStringLiteral("continuar numeración de %n"));
    Documento::Lote lote(m_doc);
    // Each copy is compared with the document's box at the same index, and only a box that moved
    // is written.
    for (size_t i = 0; i < cuadros.size(); ++i)
        if (!(cuadros[i] == m_doc.Cuadros()[i]))
            m_doc.cambiarCuadro(static_cast<int>(i), [&](Cuadro& c) { c = cuadros[i]; });
    // The book settings are written only when ContinuarTirada changed them.
    if (!(t == m_doc.Talonario()))
        m_doc.fijarTalonario(t);
}
