/*
 * Stands in for the ledger when it does not answer: a run prints only numbers free in a block this
 * workstation reserved beforehand, and what it prints waits in a pending record that
 * GuardarPendiente keeps in the folder it was given. reservar must succeed first, since it sets
 * the request and block the other calls use. Each impresos report rewrites the pending record,
 * liberar hands back only numbers neither confirmed nor sent, and cerrar saves the record once
 * more. AbrirLibroDelPuesto falls back to this only when the SQL ledger cannot be opened and
 * blocks exist for the chosen connection.
 */
#include "core/registro/LibroTiradaBloque.h"

#include "core/registro/ConexionLibro.h"
#include "core/registro/LibroTiradaSql.h"

#include <utility>

// motivo is why the ledger did not answer; every refusal and notice quotes it.
LibroTiradaBloque::LibroTiradaBloque(QString carpeta, QString registro, QString motivo,
                                     QString operador)
    : m_carpeta(std::move(carpeta)), m_registro(std::move(registro)), m_motivo(std::move(motivo)),
      m_operador(std::move(operador)) {}

std::optional<QString> LibroTiradaBloque::reservar(const PedidoLibroTirada& p) {
    const QString sinRegistro =
        QStringLiteral("El registro de numeración no responde (%1). ").arg(m_motivo.trimmed());
    // What a reprint or a resumed run may print depends on what the ledger
    // holds: they wait for it.
    if (p.reimpresion || !p.reanudaDe.isEmpty())
        return sinRegistro + QStringLiteral("Una reimpresión o una tirada que continúa otra "
                                            "necesitan el registro: no se imprime nada.");
    QString error;
    const auto bloque = TomarDeBloque(m_carpeta, m_registro, p.serie, p.numeros, error);
    // An empty error means the block search found no free numbers; otherwise taking the block
    // itself failed.
    if (!bloque)
        return sinRegistro +
               (error.isEmpty()
                    ? QStringLiteral("Los números %1 de la serie %2 no están libres en ningún "
                                     "bloque que este puesto haya reservado por adelantado: no "
                                     "se imprime nada.")
                          .arg(p.numeros.texto(), p.serie)
                    : QStringLiteral("No se pudo tomar el bloque de este puesto (%1): no se "
                                     "imprime nada.")
                          .arg(error));
    // Kept only on success; if no reservar has succeeded, pendiente has an empty serie and cerrar
    // says nothing.
    m_p = p;
    m_bloque = *bloque;
    return std::nullopt;
}

// What the run printed so far, as it waits for the ledger on this
// workstation: kept as it goes, so that a run killed midway loses none of it.
PendienteLibro LibroTiradaBloque::pendiente() const {
    PendienteLibro p;
    p.registro = m_registro;
    p.serie = m_p.serie;
    p.tirada = m_bloque.tirada; // the reservation that holds them in the ledger
    p.corrida = m_p.tirada;
    p.operador = m_operador;
    p.confirmados = m_confirmados;
    // Numbers both sent and confirmed count once, as confirmed.
    p.enviados = m_enviados.menos(m_confirmados);
    return p;
}

std::optional<QString> LibroTiradaBloque::impresos(const ConjuntoRangos& numeros, qint32, qint32,
                                                   bool confirmados) {
    (confirmados ? m_confirmados : m_enviados).agregar(numeros);
    QString error;
    if (GuardarPendiente(m_carpeta, pendiente(), error))
        return std::nullopt;
    return QStringLiteral("no se pudo guardar en este puesto lo impreso del bloque %1: %2")
        .arg(m_bloque.tirada, error);
}

std::optional<QString> LibroTiradaBloque::liberar(const ConjuntoRangos& numeros) {
    QString error;
    // Only numbers neither confirmed nor sent go back to the block; with none left, nothing is
    // touched and the call succeeds.
    const ConjuntoRangos nunca = numeros.menos(m_confirmados).menos(m_enviados);
    if (nunca.vacio() || DevolverABloque(m_carpeta, m_bloque.tirada, nunca, error))
        return std::nullopt;
    return error;
}

QString LibroTiradaBloque::cerrar() {
    const PendienteLibro p = pendiente();
    // Nothing printed, or no successful reservar, means nothing to report.
    if (p.vacio() || p.serie.isEmpty())
        return {};
    QString error;
    if (!GuardarPendiente(m_carpeta, p, error))
        return QStringLiteral("La tirada imprimió del bloque %1 reservado por adelantado, pero "
                              "no se pudo guardar en este puesto lo impreso (%2): confirmados "
                              "%3, enviados %4. Anótelo a mano.")
            .arg(m_bloque.tirada, error, p.confirmados.texto(), p.enviados.texto());
    return QStringLiteral("La tirada imprimió del bloque %1 reservado por adelantado; lo impreso "
                          "(confirmados %2, enviados %3) se anotará cuando el registro vuelva a "
                          "responder.")
        .arg(m_bloque.tirada, p.confirmados.texto(), p.enviados.texto());
}

QStringList LibroTiradaBloque::alDia() const {
    return {QStringLiteral("El registro de numeración no responde (%1): la tirada sólo puede "
                           "imprimir números de un bloque que este puesto reservó por adelantado.")
                .arg(m_motivo.trimmed())};
}

std::unique_ptr<LibroTirada> AbrirLibroDelPuesto(const QString& ajuste, const QString& carpetaDatos,
                                                 QString& error) {
    // The SQL ledger is tried first; its failure text stays in error and becomes the motivo of the
    // fallback.
    if (auto libro = LibroTiradaSql::Abrir(ajuste, carpetaDatos, error))
        return libro;
    QString sinConexion;
    const auto conexion = ConexionElegida(ajuste, carpetaDatos, sinConexion);
    // No chosen connection, or no blocks under its description: nothing opens, and error still
    // holds the SQL failure.
    if (!conexion || Bloques(carpetaDatos, conexion->descripcion()).empty())
        return nullptr;
    // The operator is the USER environment variable, empty when unset.
    return std::make_unique<LibroTiradaBloque>(carpetaDatos, conexion->descripcion(), error,
                                               qEnvironmentVariable("USER"));
}
