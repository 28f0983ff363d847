// "Registro de numeración": the shop's number ledger as its window shows it
// (customers, authorisations, series with their watermark, runs, events,
// deliveries, the reconciliation of a series) and the operator's actions on
// it. Every refusal is the ledger's own Spanish message, shown through
// Mensajes, and leaves the ledger as it was. A ledger that cannot be opened
// leaves the presenter closed with the reason in error(); every list is then
// empty and every action does nothing.
#pragma once

#include "core/registro/Conciliacion.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Libro;
class Mensajes;

// A table as the window shows it: one row of texts per record.
struct TablaRegistro {
    QStringList encabezados;
    QList<QStringList> filas;
    bool operator==(const TablaRegistro&) const = default;
};

struct DatosCliente {
    QString nombre;
    QString identificacion; // CUIT, RUC or NIT, by `pais`; may be empty
    QString pais = QStringLiteral("AR");
};

// As typed in the form: numbers and dates are read (and refused) here.
struct DatosNuevaAutorizacion {
    qint64 cliente = 0;
    QString tipo, numero, comprobante, serie;
    QString desde, hasta;
    QString validaDesde, vence; // AAAA-MM-DD, empty: no bound
};

struct DatosAnulacion {
    QString serie;
    QString numeros; // "N" or "N-M"
    QString motivo;
};

struct DatosEntrega {
    QString serie;
    QString numeros; // "N" or "N-M"
    QString libros;
    QString retira;
    QString fecha; // AAAA-MM-DD, empty: today
    QString confirmacion;
};

// The seal chain checked, said as the window shows it.
struct EstadoSello {
    bool integra = true;
    QString texto;
};

class RegistroNumeracion {
public:
    // Writes report lines as a PDF at a path: empty when written, else why not.
    using EscritorPdf = std::function<QString(const QStringList& lineas, const QString& ruta)>;
    static const QString kTitulo;

    RegistroNumeracion(Mensajes& mensajes, QString operador = {});
    ~RegistroNumeracion();
    RegistroNumeracion(const RegistroNumeracion&) = delete;
    RegistroNumeracion& operator=(const RegistroNumeracion&) = delete;

    // Opens the ledger VELQUIRA_REGISTRO names, else `ajuste` (the setting),
    // else the file in `carpetaDatos`. False (and error() says why) when it
    // cannot be reached, is of a newer schema or cannot be made.
    bool Abrir(const QString& ajuste, const QString& carpetaDatos);
    bool abierto() const { return m_libro != nullptr; }
    const QString& error() const { return m_error; }
    // Where the ledger is (the file, or the server and database).
    QString ubicacion() const;

    // The program's PDF writer; unset: no PDF export.
    EscritorPdf escribirPdf;

    TablaRegistro Clientes();
    TablaRegistro Autorizaciones();
    TablaRegistro Series();
    TablaRegistro Tiradas();
    TablaRegistro Eventos();
    TablaRegistro Entregas();
    QStringList ClavesSeries();
    // (id, "id — name") of each customer, for the authorisation's form.
    QList<std::pair<qint64, QString>> NombresClientes();

    // Each records one thing: true when done, else the reason is shown.
    bool NuevoCliente(const DatosCliente& d);
    bool NuevaAutorizacion(const DatosNuevaAutorizacion& d);
    bool Anular(const DatosAnulacion& d);
    bool Entrega(const DatosEntrega& d);

    // What opening the ledger noted that runs of this workstation owed it.
    QStringList alDia() const;
    // A period (from, to) whose activity the reconciliation adds; none: none.
    void fijarPeriodo(std::optional<std::pair<QDate, QDate>> periodo) { m_periodo = periodo; }
    // The reconciliation of series `serie`; nothing (and why, in `error`)
    // when the series is not in the ledger.
    std::optional<Conciliacion> Conciliar(const QString& serie, QString& error);
    // Its text with the columns lined up, as shown, printed and exported.
    static QStringList Lineas(const Conciliacion& c);
    // "Aviso: ..." when printed work waits uncollected past the limit; else empty.
    static QString AvisoSinRetirar(const Conciliacion& c);
    // True when written; the outcome is shown either way.
    bool ExportarCsv(const QString& serie, const QString& ruta);
    bool ExportarPdf(const QString& serie, const QString& ruta);
    EstadoSello Sello();

private:
    bool Negar(const QString& error);
    bool Hecho(const QString& aviso);

    Mensajes& m_mensajes;
    QString m_operador;
    std::unique_ptr<Libro> m_libro;
    QString m_error;
    std::optional<std::pair<QDate, QDate>> m_periodo;
};
