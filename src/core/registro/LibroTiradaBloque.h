// A run's numbers while the shared ledger does not answer: the run prints
// only numbers of a block this workstation reserved in advance (`registro
// reservar --sin-conexion`), all of them, and what it printed is kept on the
// workstation until the ledger answers again (LibroPuesto.h). Never a number
// the ledger did not hand out: without such a block nothing prints.
#pragma once

#include "core/registro/LibroPuesto.h"
#include "core/registro/LibroTirada.h"

class LibroTiradaBloque : public LibroTirada {
public:
    // `registro`: the ledger's description; `motivo`: why it cannot be opened.
    LibroTiradaBloque(QString carpeta, QString registro, QString motivo, QString operador);

    std::optional<QString> reservar(const PedidoLibroTirada& p) override;
    std::optional<QString> impresos(const ConjuntoRangos& numeros, qint32 hojaDesde,
                                    qint32 hojaHasta, bool confirmados) override;
    std::optional<QString> liberar(const ConjuntoRangos& numeros) override;
    QString cerrar() override;
    QStringList alDia() const override;

private:
    PendienteLibro pendiente() const;

    QString m_carpeta;
    QString m_registro;
    QString m_motivo;
    QString m_operador;
    PedidoLibroTirada m_p;
    BloquePuesto m_bloque;
    ConjuntoRangos m_confirmados, m_enviados;
};

// The ledger for a run on this workstation: the one the program uses (see
// LibroTiradaSql::Abrir) or, when it cannot be opened and this workstation
// keeps blocks reserved in advance in it, those blocks. Nothing, and why,
// otherwise.
std::unique_ptr<LibroTirada> AbrirLibroDelPuesto(const QString& ajuste, const QString& carpetaDatos,
                                                 QString& error);
