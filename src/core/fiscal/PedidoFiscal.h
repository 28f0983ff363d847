// A run of fiscal forms as the operator asks for it: the preset, the
// authorisation it binds to, the issuer's header values, the print shop's
// profile, the numbers of this run and its print date. The guards check it
// before anything is printed; the job is built from it.
#pragma once

#include "core/fiscal/DatosAutorizacion.h"
#include "core/fiscal/PresetFiscal.h"

#include <QDate>
#include <QMap>
#include <QString>

// The print shop itself, as every footer prints it (Opciones).
struct PerfilImprenta {
    QString nombre;
    QString identificacion; // its CUIT / RUC / NIT
    QString registro;       // its habilitación or registry number in that country
};

struct PedidoFiscal {
    PresetFiscal preset;
    DatosAutorizacion autorizacion;
    QMap<QString, QString> valores; // the preset's `campos`, by key
    PerfilImprenta imprenta;
    qint64 primero = 0; // this run's numbers, both included
    qint64 ultimo = 0;
    QDate fecha; // the print date
    // The number ledger's series of the authorisation, when the request named
    // the ledger's: the job's runs reserve their numbers there.
    QString serieLibro;
};

// The series as printed: padded to its legal width when the preset says so.
QString SerieLegal(const PresetFiscal& p, const QString& serie);
// The whole number in its legal form: 00003-00000001, 0001-00000001,
// SETP-990000001, 001-001-0000001.
QString NumeroLegal(const PresetFiscal& p, const QString& serie, qint64 numero);
// The text before the number box's digits (the series and its separator).
QString PrefijoNumero(const PresetFiscal& p, const QString& serie);

// A date as the forms print it: 31/12/2027.
QString FechaFiscal(QDate d);

// `texto` with its {fields} filled from the request (unknown ones stay).
QString LlenarTextoFiscal(const QString& texto, const PedidoFiscal& pedido);
