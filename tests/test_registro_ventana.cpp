// The "Registro de numeración" window and its presenter over an SQLite
// ledger in a scratch folder: what is added is listed, voids and deliveries
// reach the reconciliation, a refused action changes nothing and says the
// ledger's reason, a ledger that cannot be opened leaves a window that only
// closes, the exports hold the reconciliation, and Opciones keeps passwords
// out of the ledger's setting.
#include "core/dialogos/Opciones.h"
#include "core/dialogos/RegistroNumeracion.h"
#include "core/programa/InformePdf.h"
#include "core/registro/Libro.h"
#include "core/registro/LibroTiradaSql.h"
#include "core/trabajo/Preferencias.h"
#include "fakes/Banco.h"
#include "fakes/Externos.h"
#include "fakes/Mesa.h"
#include "fakes/Modal.h"
#include "platform/ImpresoraQt.h"
#include "ui/FrmOpciones.h"
#include "ui/FrmRegistro.h"
#include "ui/PpalMdi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using Accion = std::function<bool(RegistroNumeracion&)>;
Q_DECLARE_METATYPE(Accion)

namespace {
const QString kSerie = QStringLiteral("AR:20055361682:001:00003");

void Escribir(QWidget* w, const QString& nombre, const QString& texto) {
    auto* campo = w->findChild<QLineEdit*>(nombre);
    QVERIFY2(campo, qPrintable(nombre));
    campo->setText(texto);
}

// Every table the presenter shows, to see that a refusal changed none.
QList<TablaRegistro> Todo(RegistroNumeracion& r) {
    return {r.Clientes(), r.Autorizaciones(), r.Series(), r.Tiradas(), r.Eventos(), r.Entregas()};
}

QByteArray Bytes(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class PruebaRegistroVentana : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir; // one per case
    MensajesGuion m_mensajes;
    std::unique_ptr<RegistroNumeracion> m_r;

    QString ruta() const { return m_dir->filePath(QStringLiteral("registro.sqlite")); }

    // A ledger with one customer and the authorisation of series 1-1000.
    RegistroNumeracion& conAutorizacion() {
        m_r = std::make_unique<RegistroNumeracion>(m_mensajes, QStringLiteral("ana"));
        if (!m_r->Abrir(ruta(), {}))
            qFatal("%s", qPrintable(m_r->error()));
        m_r->NuevoCliente({"Ferretería Sur", "20-05536168-2", "AR"});
        DatosNuevaAutorizacion a;
        a.cliente = 1;
        a.tipo = QStringLiteral("CAI");
        a.numero = QStringLiteral("12345678901234");
        a.serie = kSerie;
        a.desde = QStringLiteral("1");
        a.hasta = QStringLiteral("1000");
        a.vence = QStringLiteral("2099-12-31");
        m_r->NuevaAutorizacion(a);
        if (!m_mensajes.mostrados.isEmpty())
            qFatal("%s", qPrintable(m_mensajes.mostrados[0].texto));
        return *m_r;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        QStandardPaths::setTestModeEnabled(true);
        qunsetenv("VELQUIRA_REGISTRO");
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_mensajes.mostrados.clear();
    }
    void cleanup() {
        qunsetenv("VELQUIRA_REGISTRO");
        m_r.reset();
    }

    // What is added is listed, in the presenter and in the window's tabs;
    // the series shows its watermark.
    void clientesYAutorizacionesListados() {
        RegistroNumeracion& r = conAutorizacion();
        QVERIFY(r.NuevoCliente({"Bodega Lima", "20512333797", "PE"}));
        const TablaRegistro clientes = r.Clientes();
        QCOMPARE(clientes.filas.size(), 2);
        QCOMPARE(clientes.filas[1].mid(1, 3), (QStringList{"Bodega Lima", "PE", "20512333797"}));
        const TablaRegistro a = r.Autorizaciones();
        QCOMPARE(a.filas.size(), 1);
        QCOMPARE(a.filas[0][1], "Ferretería Sur");
        QCOMPARE(a.filas[0][6], "1-1000");
        QCOMPARE(r.Series().filas.value(0),
                 (QStringList{kSerie, "1-1000", "1", "1000", "2099-12-31", "1"}));

        FrmRegistro ventana(r);
        QCOMPARE(ventana.windowTitle(), "Registro de numeración");
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Clientes)->rowCount(), 2);
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Clientes)->item(1, 1)->text(), "Bodega Lima");
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Autorizaciones)->item(0, 5)->text(), kSerie);
        QCOMPARE(ventana.serie()->currentText(), kSerie);
        QVERIFY(ventana.texto()->toPlainText().contains("Sin reservar"));
        QVERIFY(ventana.sello()->text().startsWith("Cadena de sellos íntegra"));
    }

    // A customer added through the window's own form shows in its tab.
    void clienteDesdeElFormulario() {
        RegistroNumeracion& r = conAutorizacion();
        FrmRegistro ventana(r);
        AlAbrirse([](QWidget* w) {
            Escribir(w, "TxtNombre", "Imprenta Norte");
            Escribir(w, "TxtIdentificacion", "20-05536168-2");
            w->findChild<QPushButton*>("BtnAceptar")->click();
        });
        ventana.findChild<QPushButton*>("BtnNuevoCliente")->click();
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Clientes)->rowCount(), 2);
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Clientes)->item(1, 1)->text(),
                 "Imprenta Norte");
        QVERIFY(m_mensajes.mostrados.isEmpty());
    }

    // A void and a delivery made in the window's forms are sealed events
    // and show in the reconciliation, and a run's reservation in Tiradas.
    void anulacionYEntregaEnLaConciliacion() {
        RegistroNumeracion& r = conAutorizacion();
        QString error;
        {
            auto libro = Libro::Abrir({ConexionLibro::Motor::Sqlite, ruta(), {}}, error);
            PedidoReserva p;
            p.serie = kSerie;
            p.cantidad = 200;
            p.tirada = QStringLiteral("T1");
            p.puesto = QStringLiteral("PC-2");
            QVERIFY2(libro && libro->reservar(p, error), qPrintable(error));
        }
        FrmRegistro ventana(r);
        AlAbrirse([](QWidget* w) {
            Escribir(w, "TxtNumeros", "151-160");
            Escribir(w, "TxtMotivo", "atasco");
            w->findChild<QPushButton*>("BtnAceptar")->click();
        });
        ventana.anular();
        AlAbrirse([](QWidget* w) {
            Escribir(w, "TxtNumeros", "1-100");
            Escribir(w, "TxtLibros", "1 a 2");
            Escribir(w, "TxtRetira", "Juan Pérez");
            Escribir(w, "TxtFecha", "2026-12-01");
            Escribir(w, "TxtConfirmacion", "F-123");
            w->findChild<QPushButton*>("BtnAceptar")->click();
        });
        ventana.entrega();
        QVERIFY2(m_mensajes.mostrados.isEmpty(), qPrintable(m_mensajes.mostrados.value(0).texto));

        const auto c = r.Conciliar(kSerie, error);
        QVERIFY(c);
        QCOMPARE(c->anulados, (ConjuntoRangos{{151, 160}}));
        QCOMPARE(c->pendientes, (ConjuntoRangos{{1, 150}, {161, 200}}));
        QCOMPARE(c->entregas.size(), size_t(1));
        QCOMPARE(c->entregas[0].confirmado, "F-123");
        const QString texto = ventana.texto()->toPlainText();
        QVERIFY2(texto.contains(QRegularExpression("Anulados / destruidos +151-160 +10")),
                 qPrintable(texto));
        QVERIFY(texto.contains("Entrega: 1-100 (1 a 2), retirado por Juan Pérez, 2026-12-01; "
                               "confirmación del cliente: F-123"));
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Eventos)->rowCount(), 2);
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Eventos)->item(0, 7)->text(), "ana");
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Entregas)->item(0, 4)->text(), "Juan Pérez");
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Tiradas)->item(0, 6)->text(),
                 kSerie + " 1-200 (reservada)");
        QVERIFY(ventana.sello()->text().contains("2 eventos"));
        // A period: today's voids are in it; a month long past holds nothing.
        ventana.periodo()->setChecked(true);
        ventana.desde()->setDate(QDate::currentDate());
        QVERIFY2(ventana.texto()->toPlainText().contains(
                     QRegularExpression("Anulados en el período +151-160 +10")),
                 qPrintable(ventana.texto()->toPlainText()));
        ventana.desde()->setDate(QDate(2020, 1, 1));
        ventana.hasta()->setDate(QDate(2020, 1, 31));
        QVERIFY2(ventana.texto()->toPlainText().contains("Período del 01/01/2020 al 31/01/2020"),
                 qPrintable(ventana.texto()->toPlainText()));
        QVERIFY(ventana.texto()->toPlainText().contains(
            QRegularExpression("Anulados en el período +— +0")));
        ventana.periodo()->setChecked(false);
        QVERIFY(!ventana.texto()->toPlainText().contains("Período"));
    }

    // A refusal says the ledger's reason and leaves every table as it was.
    void accionRechazada_data() {
        QTest::addColumn<Accion>("accion");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("anulación fuera de la serie") << Accion([](RegistroNumeracion& r) {
            return r.Anular({kSerie, "990-1010", "rotos"});
        }) << "fuera del rango de la serie";
        QTest::newRow("anulación de otra serie") << Accion([](RegistroNumeracion& r) {
            return r.Anular({"X", "1-5", "rotos"});
        }) << "La serie X no está en el registro";
        QTest::newRow("anulación sin motivo") << Accion([](RegistroNumeracion& r) {
            return r.Anular({kSerie, "1-5", " "});
        }) << "necesita un motivo";
        QTest::newRow("números al revés") << Accion([](RegistroNumeracion& r) {
            return r.Anular({kSerie, "10-5", "rotos"});
        }) << "N o N-M";
        QTest::newRow("CUIT con el dígito mal") << Accion([](RegistroNumeracion& r) {
            return r.NuevoCliente({"Otro", "20-05536168-3", "AR"});
        }) << "dígito verificador";
        QTest::newRow("entrega sin quien retira") << Accion([](RegistroNumeracion& r) {
            return r.Entrega({kSerie, "1-10", "1", " ", "", ""});
        }) << "quien retira";
        QTest::newRow("entrega con fecha mala") << Accion([](RegistroNumeracion& r) {
            return r.Entrega({kSerie, "1-10", "1", "Juan", "1/12/2026", ""});
        }) << "AAAA-MM-DD";
        QTest::newRow("autorización que se superpone") << Accion([](RegistroNumeracion& r) {
            DatosNuevaAutorizacion a;
            a.cliente = 1;
            a.numero = QStringLiteral("9");
            a.serie = kSerie;
            a.desde = QStringLiteral("500");
            a.hasta = QStringLiteral("1500");
            return r.NuevaAutorizacion(a);
        }) << "serie";
    }
    void accionRechazada() {
        QFETCH(Accion, accion);
        QFETCH(QString, motivo);
        RegistroNumeracion& r = conAutorizacion();
        QVERIFY(r.Anular({kSerie, "1-2", "prueba"}));
        const QList<TablaRegistro> antes = Todo(r);
        QVERIFY(!accion(r));
        QCOMPARE(m_mensajes.mostrados.size(), 1);
        QVERIFY2(m_mensajes.mostrados[0].texto.contains(motivo),
                 qPrintable(m_mensajes.mostrados[0].texto));
        QCOMPARE(m_mensajes.mostrados[0].icono, Icono::Exclamacion);
        QVERIFY(Todo(r) == antes);
        QVERIFY(r.Sello().integra);
    }

    // A refused form stays open with what was typed, to mend or cancel.
    void formularioRechazadoSigueAbierto() {
        RegistroNumeracion& r = conAutorizacion();
        FrmRegistro ventana(r);
        bool abierto = false;
        QString numeros;
        AlAbrirse([&](QWidget* w) {
            Escribir(w, "TxtNumeros", "990-1010");
            Escribir(w, "TxtMotivo", "rotos");
            w->findChild<QPushButton*>("BtnAceptar")->click();
            abierto = w->isVisible();
            numeros = w->findChild<QLineEdit*>("TxtNumeros")->text();
            qobject_cast<QDialog*>(w)->reject();
        });
        ventana.anular();
        QVERIFY(abierto);
        QCOMPARE(numeros, "990-1010");
        QCOMPARE(m_mensajes.mostrados.size(), 1);
        QCOMPARE(ventana.tabla(FrmRegistro::Pestana::Eventos)->rowCount(), 0);
    }

    // A ledger that cannot be opened: the reason at the top, nothing to do
    // but close, the file on disk untouched.
    void registroQueNoAbre_data() {
        QTest::addColumn<QString>("entorno");
        QTest::addColumn<QByteArray>("contenido"); // of the file named, when one is
        QTest::addColumn<bool>("masNuevo");        // a ledger of a later schema there
        QTest::addColumn<QString>("motivo");
        QTest::newRow("PostgreSQL inalcanzable")
            << "host=/nonexistent dbname=x" << QByteArray() << false << "";
        QTest::newRow("archivo que no es una base")
            << "ajeno.sqlite" << QByteArray("esto no es SQLite\n").repeated(200) << false << "";
        QTest::newRow("esquema más nuevo")
            << "nuevo.sqlite" << QByteArray() << true << "versión más nueva";
        QTest::newRow("contraseña en la variable")
            << "host=/nonexistent dbname=x password=secreto" << QByteArray() << false << ".pgpass";
    }
    void registroQueNoAbre() {
        QFETCH(QString, entorno);
        QFETCH(QByteArray, contenido);
        QFETCH(bool, masNuevo);
        QFETCH(QString, motivo);
        const QString archivo = m_dir->filePath(entorno);
        if (masNuevo) {
            QString error;
            auto libro = Libro::Abrir({ConexionLibro::Motor::Sqlite, archivo, {}}, error);
            QVERIFY2(libro, qPrintable(error));
            QSqlQuery q(QSqlDatabase::database(libro->nombreConexion()));
            QVERIFY(q.exec("UPDATE version SET numero = 99"));
            q.finish();
            libro.reset();
            contenido = Bytes(archivo);
            QVERIFY(!contenido.isEmpty());
        } else if (!contenido.isEmpty()) {
            QFile f(archivo);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size());
        }
        qputenv("VELQUIRA_REGISTRO", (contenido.isEmpty() ? entorno : archivo).toUtf8());
        RegistroNumeracion r(m_mensajes);
        QVERIFY(!r.Abrir(ruta(), m_dir->path()));
        QVERIFY(!r.error().isEmpty());
        QVERIFY2(r.error().contains(motivo), qPrintable(r.error()));
        FrmRegistro ventana(r);
        QVERIFY(ventana.ubicacion()->text().startsWith("No se pudo abrir el registro"));
        QVERIFY(ventana.ubicacion()->text().contains(r.error()));
        QVERIFY(!ventana.pestanas()->isEnabled());
        for (const char* b : {"BtnNuevoCliente", "BtnNuevaAutorizacion", "BtnAnular", "BtnEntrega",
                              "BtnExportarCsv", "BtnExportarPdf"})
            QVERIFY2(!ventana.findChild<QPushButton*>(b)->isEnabled(), b);
        QVERIFY(ventana.findChild<QPushButton*>("BtnCerrar")->isEnabled());
        QVERIFY(!r.Anular({kSerie, "1", "x"}));
        QCOMPARE(ventana.serie()->count(), 0);
        QVERIFY(!r.Sello().integra);
        if (!contenido.isEmpty())
            QCOMPARE(Bytes(archivo), contenido);
        QVERIFY(!QFile::exists(ruta()));
        QVERIFY(m_mensajes.mostrados.isEmpty());
    }

    // "Exportar CSV..." writes the reconciliation as the batch tool does.
    void exportarCsv() {
        RegistroNumeracion& r = conAutorizacion();
        QVERIFY(r.Anular({kSerie, "151-160", "atasco"}));
        FrmRegistro ventana(r);
        const QString csv = m_dir->filePath("conciliacion.csv");
        QString nombre;
        ventana.elegirArchivo = [&](const QString&, const QString& n, const QString&) {
            nombre = n;
            return csv;
        };
        ventana.findChild<QPushButton*>("BtnExportarCsv")->click();
        QVERIFY(!nombre.contains(u':'));
        const QString texto = Leer(csv);
        QString error;
        QCOMPARE(texto, CsvConciliacion(*r.Conciliar(kSerie, error)));
        QVERIFY(texto.startsWith("concepto,numeros,cantidad\nAutorizados,1-1000,1000\n"));
        QVERIFY(texto.contains("Anulados / destruidos,151-160,10\n"));
        QVERIFY2(texto.contains("Sin reservar,\"1-150, 161-1000\",990\n"), qPrintable(texto));
        QCOMPARE(m_mensajes.mostrados.size(), 1);
        QVERIFY(m_mensajes.mostrados[0].texto.contains("escrita en"));
        // Cancelled: nothing written, nothing said.
        QFile::remove(csv);
        ventana.elegirArchivo = [](const QString&, const QString&, const QString&) {
            return QString();
        };
        ventana.exportar(false);
        QVERIFY(!QFile::exists(csv));
        QCOMPARE(m_mensajes.mostrados.size(), 1);
    }

    // "Exportar PDF..." goes through the program's own writer; a folder
    // that cannot take the file is said.
    void exportarPdf() {
        RegistroNumeracion& r = conAutorizacion();
        QVERIFY(r.Anular({kSerie, "151-160", "atasco"}));
        CatalogoImpresorasQt catalogo;
        r.escribirPdf = [&catalogo](const QStringList& lineas, const QString& ruta) {
            return EscribirInformePdf(catalogo, lineas, ruta);
        };
        const QString pdf = m_dir->filePath("conciliacion.pdf");
        QVERIFY(r.ExportarPdf(kSerie, pdf));
        QVERIFY(Leer(pdf).startsWith("%PDF-"));
        QStringList palabras;
        for (const auto& pagina : externos::Palabras(pdf))
            for (const auto& p : pagina)
                palabras.append(p.texto);
        if (palabras.isEmpty())
            QSKIP("pdftotext no está instalado");
        QVERIFY(palabras.contains("CONCILIACIÓN"));
        QVERIFY(palabras.contains("151-160"));
        QVERIFY(palabras.contains(kSerie));
        // Written by the program's own writer, not handed to Qt's painter.
        QVERIFY(externos::Ejecutar("pdfinfo", {pdf})
                    .contains(QRegularExpression("Producer: +ZUL Velquira")));

        QVERIFY(!r.ExportarPdf(kSerie, m_dir->filePath("no/existe/c.pdf")));
        QCOMPARE(m_mensajes.mostrados.last().icono, Icono::Exclamacion);
    }

    // Work printed and not collected is warned about only past 60 days.
    void avisoSinRetirar_data() {
        QTest::addColumn<int>("dias");
        QTest::addColumn<bool>("conNumeros");
        QTest::addColumn<bool>("aviso");
        QTest::newRow("59 días") << 59 << true << false;
        QTest::newRow("60 días") << 60 << true << false;
        QTest::newRow("61 días") << 61 << true << true;
        QTest::newRow("todo retirado") << 200 << false << false;
    }
    void avisoSinRetirar() {
        QFETCH(int, dias);
        QFETCH(bool, conNumeros);
        QFETCH(bool, aviso);
        Conciliacion c;
        if (conNumeros)
            c.sinRetirar = ConjuntoRangos{{1, 100}};
        c.diasSinRetirar = dias;
        const QString texto = RegistroNumeracion::AvisoSinRetirar(c);
        QCOMPARE(!texto.isEmpty(), aviso);
        if (aviso)
            QCOMPARE(texto, QStringLiteral("Aviso: 100 números impresos sin retirar hace 61 días "
                                           "(más de 60): 1-100."));
    }

    // Numbers the printer confirmed 90 days ago and nobody collected: the
    // reconciliation's tab says so under the text; once delivered, not.
    void avisoEnLaVentana() {
        RegistroNumeracion& r = conAutorizacion();
        QString error;
        {
            auto libro = Libro::Abrir({ConexionLibro::Motor::Sqlite, ruta(), {}}, error);
            PedidoReserva p;
            p.serie = kSerie;
            p.cantidad = 100;
            p.tirada = QStringLiteral("T1");
            p.puesto = QStringLiteral("PC-2");
            QVERIFY2(libro && libro->reservar(p, error), qPrintable(error));
            // Appended as the ledger seals an event, with its moment long past.
            EventoLibro e;
            e.serie = kSerie;
            e.numeros = {1, 100};
            e.tirada = QStringLiteral("T1");
            e.tipo = TipoEvento::Confirmado;
            e.momento = QDateTime::currentDateTimeUtc().addDays(-90).toString(Qt::ISODateWithMs);
            e.sello = Sellar({}, e);
            QSqlQuery q(QSqlDatabase::database(libro->nombreConexion()));
            q.prepare("INSERT INTO evento(serie, lo, hi, tirada, hoja_desde, hoja_hasta, parte, "
                      "tipo, motivo, operador, momento, sello_previo, sello) VALUES (?, 1, 100, "
                      "'T1', 0, 0, 0, 'confirmado', '', '', ?, '', ?)");
            q.addBindValue(kSerie);
            q.addBindValue(e.momento);
            q.addBindValue(e.sello);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        FrmRegistro ventana(r);
        QVERIFY(ventana.sello()->text().startsWith("Cadena de sellos íntegra: 1 eventos"));
        QVERIFY(!ventana.aviso()->isHidden());
        // 90 days back in UTC is 89 to 91 local days, by the hour it runs.
        const QRegularExpression aviso("^Aviso: 100 números impresos sin retirar hace (89|90|91) "
                                       "días \\(más de 60\\): 1-100\\.$");
        QVERIFY2(aviso.match(ventana.aviso()->text()).hasMatch(),
                 qPrintable(ventana.aviso()->text()));
        QVERIFY(r.Entrega({kSerie, "1-100", "1", "Juan Pérez", "", ""}));
        ventana.actualizar();
        QVERIFY(ventana.aviso()->isHidden());
    }

    // The ledger's setting in Opciones: a text carrying a password is
    // refused and nothing is written; a place that reads is stored.
    void opcionesRegistro_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("admitido");
        QTest::newRow("password= en la cadena")
            << "host=servidor dbname=imprenta password=secreto" << false;
        QTest::newRow("PASSWORD= en mayúsculas") << "host=servidor PASSWORD=secreto" << false;
        QTest::newRow("password= sola") << "password=secreto" << false;
        QTest::newRow("URL con usuario:clave")
            << "postgresql://ana:secreto@servidor/imprenta" << false;
        QTest::newRow("cadena con ;") << "host=servidor;dbname=x" << false;
        QTest::newRow("cadena") << "host=servidor dbname=imprenta" << true;
        QTest::newRow("URL sin clave") << "postgresql://ana@servidor:5432/imprenta" << true;
        QTest::newRow("archivo") << "/srv/velquira/registro.sqlite" << true;
        QTest::newRow("vacío: el archivo de la carpeta de datos") << "" << true;
    }
    void opcionesRegistro() {
        QFETCH(QString, texto);
        QFETCH(bool, admitido);
        Mesa m;
        m.preferencias.fijarRegistro(QStringLiteral("antes.sqlite"));
        m.preferencias.fijarImprentaNombre(QStringLiteral("Imprenta Sur"));
        Opciones o(m.documento, m.preferencias, m.impresoras, m.mensajes);
        o.carpetaDatos = m_dir->path();
        FrmOpciones dialogo(o);
        QCOMPARE(dialogo.campoRegistro()->placeholderText(), ruta());
        QCOMPARE(dialogo.campoRegistro()->text(), "antes.sqlite");
        dialogo.pestanas()->setCurrentIndex(3);
        dialogo.campoRegistro()->selectAll();
        QTest::keyClicks(dialogo.campoRegistro(), texto);
        if (texto.isEmpty())
            QTest::keyClick(dialogo.campoRegistro(), Qt::Key_Delete);
        QVERIFY(dialogo.botonAplicar()->isEnabled());
        dialogo.botonAplicar()->click();
        QCOMPARE(m.preferencias.registro(), admitido ? texto : QStringLiteral("antes.sqlite"));
        QCOMPARE(dialogo.botonAplicar()->isEnabled(), !admitido);
        QCOMPARE(m.mensajes.mostrados.size(), 1);
        QCOMPARE(m.mensajes.mostrados[0].icono, admitido ? Icono::Informacion : Icono::Exclamacion);
        if (!admitido)
            QCOMPARE(m.preferencias.opciones().cifras, 5); // nothing else written either
        QCOMPARE(m.preferencias.imprentaNombre(), "Imprenta Sur");
    }

    // The shop's fiscal profile is kept per country; a tax ID with a wrong
    // check digit is refused.
    void perfilFiscal() {
        Mesa m;
        Opciones o(m.documento, m.preferencias, m.impresoras, m.mensajes);
        FrmOpciones dialogo(o);
        auto* pais = dialogo.findChild<QComboBox*>("CboPais");
        auto* id = dialogo.findChild<QLineEdit*>("TxtImprentaId");
        auto* registro = dialogo.findChild<QLineEdit*>("TxtImprentaRegistro");
        QTest::keyClicks(dialogo.findChild<QLineEdit*>("TxtImprentaNombre"), "Imprenta Sur");
        QTest::keyClicks(id, "20-05536168-2");
        QTest::keyClicks(registro, "H-77");
        pais->setCurrentIndex(pais->findData("PE"));
        QVERIFY(id->text().isEmpty());
        QTest::keyClicks(id, "20512333797");
        QTest::keyClicks(registro, "L-5");
        dialogo.botonAplicar()->click();
        QCOMPARE(m.preferencias.imprentaNombre(), "Imprenta Sur");
        QCOMPARE(m.preferencias.imprentaIdentificacion("AR"), "20-05536168-2");
        QCOMPARE(m.preferencias.imprentaRegistro("AR"), "H-77");
        QCOMPARE(m.preferencias.imprentaIdentificacion("PE"), "20512333797");
        QCOMPARE(m.preferencias.imprentaRegistro("PE"), "L-5");
        pais->setCurrentIndex(pais->findData("AR"));
        QCOMPARE(registro->text(), "H-77");

        id->clear();
        QTest::keyClicks(id, "20-05536168-3");
        dialogo.botonAplicar()->click();
        QVERIFY(m.mensajes.mostrados.last().texto.contains("CUIT"));
        QCOMPARE(m.mensajes.mostrados.last().icono, Icono::Exclamacion);
        QCOMPARE(m.preferencias.imprentaIdentificacion("AR"), "20-05536168-2");
    }

    // Herramientas > "Registro de numeración..." opens the window over the
    // ledger VELQUIRA_REGISTRO names.
    // The desktop program's PDF export of a job bound to a series reserves
    // its numbers first and notes them sent; the same numbers again are
    // refused and nothing is written; without a ledger nothing is exported.
    void exportarLigado() {
        conAutorizacion();
        m_r.reset();
        const QString registro = ruta();
        Banco b;
        b.abrirLibro = [registro](QString& error) -> std::unique_ptr<LibroTirada> {
            return LibroTiradaSql::Abrir(registro, {}, error);
        };
        Programa& p = b.crear();
        p.barra().pulsar("BtnNuevo");
        AjustesMemoria vacios;
        const int i = p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        p.documento().cambiarCuadro(i, [](Cuadro& c) {
            c.Inicio = 1;
            c.Fin = 3;
        });
        p.documento().ligarSerieLibro(kSerie);
        b.dialogos.rutas = {m_dir->filePath("a.pdf")};
        p.barra().pulsar("BtnExportarPdf");
        QCOMPARE(b.impresoras.pdfs, QStringList{m_dir->filePath("a.pdf")});
        QString error;
        {
            auto libro = Libro::Abrir({ConexionLibro::Motor::Sqlite, registro, {}}, error);
            QVERIFY2(libro, qPrintable(error));
            ConjuntoRangos enviados;
            for (const EventoLibro& e : libro->eventos(kSerie))
                if (e.tipo == TipoEvento::Enviado)
                    enviados.agregar(e.numeros);
            QCOMPARE(enviados.texto(), QStringLiteral("1-3"));
            // The file printed elsewhere: a person confirms what came out.
            QVERIFY(!libro->confirmarEnviados(kSerie, {2, 4}, "salió bien", "JP", error));
            QVERIFY2(error.contains(u"Los números 4 de la serie"), qPrintable(error));
            QVERIFY2(libro->confirmarEnviados(kSerie, {1, 2}, "salió bien", "JP", error),
                     qPrintable(error));
            QVERIFY(!libro->confirmarEnviados(kSerie, {2, 3}, "salió bien", "JP", error));
            QVERIFY2(error.contains(u"Los números 2 de la serie"), qPrintable(error));
            ConjuntoRangos confirmados;
            for (const EventoLibro& e : libro->eventos(kSerie))
                if (e.tipo == TipoEvento::Confirmado) {
                    confirmados.agregar(e.numeros);
                    QVERIFY(!e.tirada.isEmpty()); // the export's own run
                    QCOMPARE(e.motivo, QStringLiteral("confirmado a mano: salió bien"));
                }
            QCOMPARE(confirmados.texto(), QStringLiteral("1-2"));
        }
        // Its sheets again, from the history: pointed to the reprint by
        // number, nothing drawn.
        b.mensajes.mostrados.clear();
        const qsizetype dibujadas = b.impresoras.creadas.last()->de("texto").size();
        RegistroTirada exportada;
        exportada.id = QStringLiteral("E1");
        exportada.pdf = true;
        exportada.desde = 1;
        exportada.hasta = 3;
        p.impresion.Reimprimir(exportada);
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), dibujadas);
        QVERIFY(!b.mensajes.mostrados.isEmpty());
        QVERIFY2(b.mensajes.mostrados.last().texto.contains(u"«Reimprimir números...»"),
                 qPrintable(b.mensajes.mostrados.last().texto));
        b.mensajes.mostrados.clear();
        b.dialogos.rutas = {m_dir->filePath("b.pdf")};
        p.barra().pulsar("BtnExportarPdf");
        // Refused before the first sheet: nothing drawn (an export never
        // ended leaves its path as it was).
        QCOMPARE(b.impresoras.creadas.last()->de("texto").size(), 0);
        QVERIFY(!b.mensajes.mostrados.isEmpty());
        QVERIFY2(b.mensajes.mostrados.last().texto.contains(u"ya los reservó la tirada"),
                 qPrintable(b.mensajes.mostrados.last().texto));
        Banco sinLibro;
        Programa& q = sinLibro.crear();
        q.barra().pulsar("BtnNuevo");
        q.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), {});
        q.documento().ligarSerieLibro(kSerie);
        sinLibro.dialogos.rutas = {m_dir->filePath("c.pdf")};
        q.barra().pulsar("BtnExportarPdf");
        QCOMPARE(sinLibro.impresoras.creadas.last()->de("texto").size(), 0);
        QVERIFY(sinLibro.mensajes.mostrados.last().texto.contains(u"no se puede abrir"));
    }

    void abiertoDesdeHerramientas() {
        conAutorizacion();
        m_r.reset();
        qputenv("VELQUIRA_REGISTRO", ruta().toUtf8());
        Banco b;
        Programa& p = b.crear();
        PpalMdi v(p);
        p.barra().pulsar("BtnNuevo");
        QAction* accion = v.accion("BtnRegistroNumeracion");
        QVERIFY(accion && accion->isEnabled());
        QCOMPARE(accion->text(), "Registro de &numeración...");
        QString titulo, ligar, ligada, desligar;
        int clientes = -1;
        AlAbrirse([&](QWidget* w) {
            titulo = w->windowTitle();
            auto* f = qobject_cast<FrmRegistro*>(w);
            clientes = f ? f->tabla(FrmRegistro::Pestana::Clientes)->rowCount() : -1;
            // The open job bound to the series chosen, and freed again.
            if (f) {
                f->serie()->setCurrentText(kSerie);
                ligar = f->botonLigar()->text();
                f->botonLigar()->click();
                ligada = p.principal.documento.SerieLibro();
                desligar = f->botonLigar()->text();
            }
            w->findChild<QPushButton*>("BtnCerrar")->click();
        });
        accion->trigger();
        QCOMPARE(titulo, "Registro de numeración");
        QCOMPARE(clientes, 1);
        QCOMPARE(ligar, "Ligar el tra&bajo abierto");
        QCOMPARE(ligada, kSerie);
        QCOMPARE(desligar, "Desligar el tra&bajo abierto");
        // A step of the job's history, like any change.
        QVERIFY(p.principal.documento.Modificado());
        p.principal.documento.deshacer();
        QCOMPARE(p.principal.documento.SerieLibro(), QString());
        p.principal.documento.rehacer();
        QCOMPARE(p.principal.documento.SerieLibro(), kSerie);
    }
};

QTEST_MAIN(PruebaRegistroVentana)
#include "test_registro_ventana.moc"
