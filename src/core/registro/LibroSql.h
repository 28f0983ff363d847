// Helpers the ledger's store files share (not for use outside the ledger).
#pragma once

#include "core/registro/Conciliacion.h"
#include "core/registro/ConexionLibro.h"
#include "core/registro/Sello.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <optional>

// Declared only, so the header needs no QSqlError include.
class QSqlError;

namespace sql {
QString Ahora();
QString Fecha(const QDate& d);
QVariant FechaONulo(const QDate& d);
QString TextoError(const QSqlError& e);
bool Correr(QSqlQuery& q, QString& error);
bool Correr(QSqlDatabase db, const QString& sql, QString& error);
// Binds valores in order; a null text becomes an empty string, while a null value stays NULL.
QSqlQuery Preparar(QSqlDatabase db, const QString& sql, const QVariantList& valores = {});
bool AbrirBase(QSqlDatabase& db, const ConexionLibro& c, QString& error);
// Nothing when the driver has no id for the last insert.
std::optional<qint64> UltimoId(QSqlDatabase db, const QSqlQuery& q, const QString& tabla);
EventoLibro LeerEvento(const QSqlQuery& q);
ReservaLibro LeerReserva(const QSqlQuery& q);
// True when any of the event's text fields holds the 0x1f separator.
bool TieneSeparador(const EventoLibro& e);
} // namespace sql
