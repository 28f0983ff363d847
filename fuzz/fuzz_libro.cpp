// libFuzzer entry over the number ledger read from a database somebody
// tampered with. Each input is a list of SQL statements (";" between them)
// run on a fresh SQLite ledger, past its triggers when the input drops them;
// then the ledger is read as the program reads it: its series, reservations,
// events and deliveries, the reconciliation of every series and the seal
// check. Its first line is also read as a connection string and as a range.
// Nothing may crash, hang or take memory without end, whatever the rows say.
#include "core/registro/ConexionLibro.h"
#include "core/registro/Libro.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam) {
    // Qt SQL loads its drivers through the application.
    static int argc = 1;
    static char nombre[] = "fuzz_libro";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir carpeta;
    if (!carpeta.isValid())
        std::abort();
    const QString texto = QString::fromUtf8(reinterpret_cast<const char*>(datos), qsizetype(tam));
    QString error;
    const QString primera = texto.section(u'\n', 0, 0);
    LeerConexion(primera, error);
    LeerRango(primera);

    const QString ruta = carpeta.filePath(QStringLiteral("libro.sqlite"));
    for (const char* cola : {"", "-wal", "-shm", "-journal"})
        QFile::remove(ruta + QLatin1String(cola));
    ConexionLibro conexion;
    conexion.ruta = ruta;
    {
        auto libro = Libro::Abrir(conexion, error);
        if (!libro)
            std::abort(); // a fresh file always opens: the harness is broken
        {
            QSqlDatabase db = QSqlDatabase::database(libro->nombreConexion(), false);
            int n = 0;
            for (const QString& orden : texto.split(u';', Qt::SkipEmptyParts)) {
                if (++n > 64)
                    break;
                QSqlQuery(db).exec(orden);
            }
        }
        libro->clientes();
        libro->autorizaciones();
        libro->reservas();
        libro->eventos();
        libro->entregas();
        for (const SerieLibro& s : libro->series())
            libro->conciliar(s.clave, error);
        libro->verificarSello();
    }
    // Opened again, as the next command would: a schema it did not write is
    // refused or read, never trusted blindly.
    auto otra = Libro::Abrir(conexion, error);
    if (otra)
        otra->verificarSello();
    return 0;
}
