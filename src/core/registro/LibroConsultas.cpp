// The ledger's lists the registry window reads beside the CLI's.
#include "core/registro/Libro.h"

#include "core/registro/LibroSql.h"

#include <QSqlQuery>
#include <QVariant>

// Every run, oldest first by creation time, with id breaking ties. A failed query is not reported:
// the list comes back empty, the same as a ledger with no runs, and the error text is dropped.
std::vector<TiradaLibro> Libro::tiradas() {
    std::vector<TiradaLibro> lista;
    QSqlQuery q = sql::Preparar(base(), QStringLiteral("SELECT id, huella, puesto, operador, "
                                                       "creada, estado, hojas FROM tirada "
                                                       "ORDER BY creada, id"));
    QString error;
    if (sql::Correr(q, error))
        while (q.next())
            lista.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                             q.value(6).toLongLong()});
    return lista;
}
