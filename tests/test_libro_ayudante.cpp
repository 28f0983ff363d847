// A workstation for the ledger's tests: reserves from one series many times
// in a row, as a second program beside the test, and prints each range.
//   test_libro_ayudante CONEXION SERIE VECES TIRADA
// Exit 0 when every reservation was granted, 1 (with the message) when one
// was refused, 3 when the ledger could not be opened.
#include "core/registro/Libro.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    QString error;
    const auto conexion = LeerConexion(a[1], error);
    auto libro = conexion ? Libro::Abrir(*conexion, error) : nullptr;
    if (!libro) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 3;
    }
    const int veces = a[3].toInt();
    for (int i = 0; i < veces; ++i) {
        PedidoReserva p;
        p.serie = a[2];
        p.cantidad = 1 + i % 3;
        p.tirada = a[4] + QString::number(i);
        p.puesto = a[4];
        const auto r = libro->reservar(p, error);
        if (!r) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        std::printf("%lld %lld\n", static_cast<long long>(r->numeros.lo),
                    static_cast<long long>(r->numeros.hi));
    }
    return 0;
}
