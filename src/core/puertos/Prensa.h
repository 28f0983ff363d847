// The printer's own account of a run: the state of the print jobs a run
// handed to the spooler (asked by id, or found by a piece of their name) and
// of the queue, as the print server tells them; the holding, release and
// withdrawal of a job. Nothing here is guessed: a server that does not
// answer says so. A job id names a job only on one server and only until it
// is set up anew: callers check a job's name, queue and time before they
// count or touch it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

enum class EstadoTrabajoPrensa {
    Pendiente,
    Retenido,
    Imprimiendo,
    Detenido,
    Cancelado,
    Abortado,
    Completado
};

struct TrabajoPrensa {
    int id = 0;
    EstadoTrabajoPrensa estado = EstadoTrabajoPrensa::Pendiente;
    // Pages (impressions, one side of paper each) the printer reported
    // printed; -1 when the server holds no count.
    int impresiones = -1;
    // Sheets of paper reported; -1 when none.
    int hojasPapel = -1;
    int copias = 1;
    QString nombre;
    QString cola;      // the queue it was sent to; empty when the server did not say
    qint64 creado = 0; // when the server took it, seconds since 1970; 0 when unknown

    bool terminado() const {
        return estado == EstadoTrabajoPrensa::Cancelado ||
               estado == EstadoTrabajoPrensa::Abortado || estado == EstadoTrabajoPrensa::Completado;
    }
};

struct ColaPrensa {
    bool responde = true; // the print server answered
    bool existe = true;
    bool detenida = false; // the queue is stopped (paused, or stopped by the printer)
    bool aceptando = true;
    QStringList motivos; // printer-state-reasons, without their severity suffix
    QString mensaje;     // the printer's own message
};

class Prensa {
public:
    virtual ~Prensa() = default;
    // Whether the print server answers at all.
    virtual bool responde() = 0;
    virtual ColaPrensa cola(const QString& cola) = 0;
    // The jobs of `ids` the server still knows (a job it forgot is absent);
    // nothing when the server does not answer.
    virtual std::optional<std::vector<TrabajoPrensa>> trabajos(const QString& cola,
                                                               const QList<int>& ids) = 0;
    // Every job of the queue, in any state, whose name holds `parte`;
    // nothing when the server does not answer.
    virtual std::optional<std::vector<TrabajoPrensa>> trabajosConNombre(const QString& cola,
                                                                        const QString& parte) = 0;
    // Withdraws job `id` (nothing more of it is printed); false when the
    // server refused or did not answer. A job already ended counts as withdrawn.
    virtual bool cancelar(const QString& cola, int id) = 0;
    // Holds job `id`: a job waiting stays in the queue, one being printed
    // stops where it is (released, the server prints it again from its
    // first page); false when the server refused or did not answer.
    virtual bool retener(const QString& cola, int id) = 0;
    // Lets held job `id` be printed again; false when the server refused.
    virtual bool soltar(const QString& cola, int id) = 0;
};
