// A print run's numbers kept in the ledger (Libro): reserved in one
// transaction, noted printed once each (a number a set's several parts carry
// is printed when its first sheet is), handed back at the end.
#pragma once

#include "core/registro/LibroTirada.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <vector>

class Libro;
struct EventoLibro;

class LibroTiradaSql : public LibroTirada {
public:
    // A ledger that does not answer is asked again every kReintento ms, not
    // at every look of a run waiting for it (a connection may take seconds).
    static constexpr int kReintento = 2000;

    LibroTiradaSql(Libro& libro, QString puesto, QString operador);
    ~LibroTiradaSql() override;
    // The ledger the program uses (see ConexionElegida: VELQUIRA_REGISTRO,
    // the setting `ajuste`, the file in `carpetaDatos`), for a run on this
    // workstation by the user logged in; nothing, and why, when it cannot
    // be opened.
    static std::unique_ptr<LibroTiradaSql> Abrir(const QString& ajuste, const QString& carpetaDatos,
                                                 QString& error);

    std::optional<QString> reservar(const PedidoLibroTirada& p) override;
    std::optional<QString> impresos(const ConjuntoRangos& numeros, qint32 hojaDesde,
                                    qint32 hojaHasta, bool confirmados) override;
    std::optional<QString> liberar(const ConjuntoRangos& numeros) override;
    QString cerrar() override;
    // What opening the ledger brought up to date (see Libro::alDia).
    QStringList alDia() const override;

private:
    std::optional<QString> releer();
    // `eventos`: the series' events, as the reservation read them.
    QString huerfana(const PedidoLibroTirada& p, const std::vector<EventoLibro>& eventos);
    std::optional<QString> reservarNumeros(const PedidoLibroTirada& p,
                                           const std::vector<EventoLibro>& eventos);

    std::unique_ptr<Libro> m_propio; // the ledger Abrir opened
    QString m_carpeta;               // where what is owed waits (Abrir's data folder)
    Libro& m_libro;
    QString m_puesto;
    QString m_operador;
    PedidoLibroTirada m_p;
    ConjuntoRangos m_anotados; // of the run's numbers, those the ledger has printed
    // What the run asked to note: what the ledger lacks of it is owed.
    ConjuntoRangos m_confirmados, m_enviados, m_libres;
    // A write failed: whether it reached the ledger is not known until the
    // ledger is read again.
    bool m_dudoso = false;
    QElapsedTimer m_intento;
    // Held while the run lives: a run of this machine that holds numbers and
    // is not in the run log is dead only when nobody holds its lock (another
    // program may keep another run log).
    std::unique_ptr<QLockFile> m_viva;
    QString m_fallo;
};
