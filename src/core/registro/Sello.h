// The ledger's events and their seal. Events are append-only; each carries
// sello = SHA-256(sello of the event before || its canonical row), hex, the
// first one chained to the empty string. An edited, inserted or deleted
// event breaks the chain at that event, and the last seal stands for the
// whole history (it is printed on the reconciliation).
#pragma once

#include "core/registro/Rangos.h"

#include <QString>
#include <optional>
#include <vector>

// What happened to a range of numbers. Confirmado comes only from the
// printer's own count of sheets, never from the spooler.
enum class TipoEvento {
    Enviado,
    Confirmado,
    Estropeado,
    Anulado,
    Reimpreso,
    Entregado,
    Verificado,
    Discrepancia
};

QString NombreTipo(TipoEvento t);
std::optional<TipoEvento> TipoPorNombre(const QString& nombre);

struct EventoLibro {
    qint64 id = 0; // given by the store
    QString serie;
    Rango numeros;
    QString tirada;
    qint32 hojaDesde = 0, hojaHasta = 0, parte = 0;
    TipoEvento tipo = TipoEvento::Confirmado;
    QString motivo;
    QString operador;
    QString momento; // UTC, ISO 8601 with milliseconds: part of the sealed row
    QString selloPrevio;
    QString sello;
};

// The row as sealed: every field but the id and the seals, in a fixed order,
// separated by U+001F (a field never holds it: the store refuses it).
QByteArray FilaCanonica(const EventoLibro& e);
QString Sellar(const QString& previo, const EventoLibro& e);

struct VerificacionSello {
    bool integra = true;
    qint64 eventos = 0;
    QString ultimo;    // the last seal, checked
    qint64 rotoEn = 0; // the first event whose seal does not follow
    QString motivo;    // Spanish, empty when whole
};
// Checks the chain of `eventos` (in id order).
VerificacionSello VerificarCadena(const std::vector<EventoLibro>& eventos);
