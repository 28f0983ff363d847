// What a fiscal form takes from the tax office's authorisation of its run:
// the CAI (Argentina), SUNAT's print authorisation (Peru), DIAN's numbering
// resolution (Colombia) or the timbrado (Paraguay). A plain value; the number
// ledger keeps the authorisations themselves.
#pragma once

#include "core/fiscal/IdentificacionFiscal.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

struct DatosAutorizacion {
    Pais pais = Pais::Argentina;
    QString clase;           // "CAI", "autorización SUNAT", "resolución DIAN", "timbrado"
    QString numero;          // the authorisation's number as the office wrote it
    QString identificacion;  // the issuer's tax ID, as typed
    int codigoDocumento = 0; // Argentina's comprobante code (1 Factura A, 6 Factura B ...)
    QString letra;           // A, B, C, E; empty where the country has none
    // Point of sale (AR), series (PE), prefix (CO), establishment and point
    // of issue "001-001" (PY): what comes before the number.
    QString serie;
    qint64 desde = 0; // the authorised range, both ends included
    qint64 hasta = 0;
    QDate emision;
    QDate vencimiento; // the last day a form of the run may be issued

    bool operator==(const DatosAutorizacion&) const = default;
};
