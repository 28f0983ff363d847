// The box commands: new, delete, copy, cut, paste, align, lock, guide lines.
#include "core/dialogos/PropiedadesCuadro.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/trabajo/Numeracion.h"
#include "fakes/Banco.h"
#include "fakes/Mesa.h"

#include <QtTest>

namespace {
// n boxes down a diagonal, the k-th at (1000 (k + 1), 500 (k + 1)).
QList<QPoint> EnDiagonal(int n) {
    QList<QPoint> posiciones;
    for (int i = 0; i < n; ++i)
        posiciones.append(QPoint(1000 * (i + 1), 500 * (i + 1)));
    return posiciones;
}

// A new job in the program with n boxes down the diagonal, at 100 %: for
// what goes through the toolbar and the dispatcher.
Programa& ConCuadros(Banco& b, int n) {
    Programa& p = b.crear();
    p.barra().pulsar("BtnNuevo");
    p.documento().fijarZoom(1);
    AjustesMemoria vacios;
    for (const QPoint& pos : EnDiagonal(n))
        p.documento().agregarCuadro(Preferencias(vacios).defectosCuadro(), pos);
    p.documento().olvidarHistoria();
    p.editor.RedibujarHoja();
    return p;
}

void Grupo(Programa& p, std::initializer_list<int> cuadros) {
    for (int i : cuadros)
        p.editor.seleccion().PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
}
} // namespace

class PruebaCuadros : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }

    void nuevoCuadro() {
        Mesa m;
        m.documento.fijarZoom(1);
        QList<int> abiertos;
        m.comandos.mostrarPropiedades = [&](int i) { abiertos.append(i); };
        m.comandos.NuevoCuadro();
        QCOMPARE(abiertos, QList<int>{0});
        QCOMPARE(m.documento.Cuadros()[0].PosX, 0);
        QVERIFY(m.documento.Modificado());
        // After a right click on the sheet: at that point, once.
        m.editor.seleccion().PulsarHoja(Boton::Derecho, {2000, 1000});
        m.comandos.NuevoCuadro();
        QCOMPARE(m.documento.Cuadros()[1].PosX, 2000);
        QCOMPARE(m.documento.Cuadros()[1].PosY, 1000);
        m.comandos.NuevoCuadro();
        QCOMPARE(m.documento.Cuadros()[2].PosX, 0);
        QCOMPARE(abiertos, (QList<int>{0, 1, 2}));
    }

    void nuevoCuadroDesdeLaBarra() {
        Banco b;
        Programa& p = ConCuadros(b, 0);
        QList<int> abiertos;
        p.comandos.mostrarPropiedades = [&](int i) { abiertos.append(i); };
        QVERIFY(p.barra().utilizable("BtnNuevocuadro"));
        p.barra().pulsar("BtnNuevocuadro");
        QCOMPARE(abiertos, QList<int>{0});
        QCOMPARE(p.documento().cuadrosVivos(), 1);
    }

    // Only the sheet's aids ask the printer for its printable area: no box
    // command does, or a paper that differs from the sheet would be reported
    // again at each of them.
    void losComandosNoPreguntanALaImpresora() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        int preguntas = 0;
        m.editor.comprobarMargenes = [&] {
            ++preguntas;
            return std::optional<Margenes>(Margenes{100, 12000, 100, 15000});
        };
        m.editor.AlternarMargenes(true);
        QVERIFY(m.editor.margenes().has_value());
        QCOMPARE(preguntas, 1);
        m.agrupar({0, 1});
        m.comandos.AlinearHorizontal();
        m.comandos.AlinearVertical();
        m.comandos.Bloquear(true);
        m.comandos.LineasGuiaCuadros(false);
        m.comandos.CopiarCuadros(0, false);
        m.comandos.PegarCuadros(false);
        m.comandos.mostrarPropiedades = [](int) {};
        m.comandos.NuevoCuadro();
        m.comandos.BorrarCuadros(0);
        QCOMPARE(m.documento.cuadrosVivos(), 3); // every command did its work
        QCOMPARE(preguntas, 1);
        QVERIFY(m.editor.margenes().has_value());
    }

    // The same through the program: the real paper check warns once, when
    // the margins are shown, not again at a command from the toolbar.
    void losComandosDeLaBarraNoAvisanDelPapel() {
        Banco b;
        b.impresoras.lista = {"Laser"};
        b.impresoras.defecto = "Laser";
        b.impresoras.preparar = [](ImpresoraGrabadora& i) {
            i.geo.anchoFisico = i.geo.anchoImprimible = 600 * 21 / 2.54; // A4
            i.geo.altoFisico = i.geo.altoImprimible = 600 * 29.7 / 2.54;
        };
        Programa& p = ConCuadros(b, 2);
        p.barra().pulsar("BtnMargenes");
        QVERIFY(p.editor.margenes().has_value());
        const qsizetype avisos = b.mensajes.mostrados.size();
        QCOMPARE(avisos, 1);
        Grupo(p, {0, 1});
        p.barra().pulsar("BtnAlinearHorizontal");
        p.comandos.mostrarPropiedades = [](int) {};
        p.barra().pulsar("BtnNuevocuadro");
        QCOMPARE(b.mensajes.mostrados.size(), avisos);
    }

    void borrar() {
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        m.agrupar({0, 2});
        m.mensajes.respuestas = {Respuesta::Cancelar};
        m.comandos.BorrarCuadros(m.documento.CuadroActual());
        QCOMPARE(m.documento.cuadrosVivos(), 3);
        QCOMPARE(m.mensajes.mostrados[0].texto,
                 QStringLiteral("Se borrarán el o los cuadros seleccionados.\r¿Desea continuar?"));
        QCOMPARE(m.mensajes.mostrados[0].titulo, QStringLiteral("Precaución"));
        QCOMPARE(m.herramientas().cuadro, std::optional(true));
        m.mensajes.respuestas = {Respuesta::Aceptar};
        m.comandos.BorrarCuadros(m.documento.CuadroActual());
        QCOMPARE(m.documento.cuadrosVivos(), 1);
        QVERIFY(m.documento.Cuadros()[1].EnUso);
        QVERIFY(!m.documento.ModoGrupo());
        QVERIFY(m.documento.Modificado()); // a deleted box is a change to save
        QCOMPARE(m.herramientas().cuadro, std::optional(false));
        QCOMPARE(m.herramientas().alinear, std::optional(false));
    }

    void borrarDesdeLaBarraApagaLasHerramientas() {
        Banco b;
        Programa& p = ConCuadros(b, 3);
        Grupo(p, {0, 2});
        QVERIFY(p.barra().habilitada("BtnCortar"));
        p.barra().pulsar("BtnBorrar");
        QCOMPARE(p.documento().cuadrosVivos(), 1);
        QVERIFY(!p.barra().habilitada("BtnCortar"));
    }

    void copiarUnCuadro() {
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        m.documento.fijarCuadroActual(0);
        m.comandos.CopiarCuadros(m.documento.CuadroActual(), false);
        const QString t = m.portapapeles.contenido.value_or("");
        QVERIFY(t.startsWith("ZUL"));
        QVERIFY(t.endsWith(u'\r'));
        QCOMPARE(t.count(u'\t'), 19);
        const QStringList campos = t.mid(3).chopped(1).split(u'\t');
        QCOMPARE(campos[2], QStringLiteral("Tahoma"));
        QCOMPARE(campos[3], QStringLiteral("10"));
        QCOMPARE(campos[7], QStringLiteral("5"));
        QCOMPARE(campos[0], QStringLiteral("Falso"));
        QCOMPARE(m.documento.cuadrosVivos(), 1); // a copy, not a cut
    }

    void copiarDesdeLaBarraHabilitaPegar() {
        Banco b;
        Programa& p = ConCuadros(b, 1);
        p.documento().fijarCuadroActual(0);
        p.editor.seleccion().Foco(0, true);
        p.barra().pulsar("BtnCopiar");
        QVERIFY(b.portapapeles.contenido.value_or("").startsWith("ZUL"));
        QVERIFY(p.barra().habilitada("BtnPegar"));
    }

    void pegarDosVeces() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        m.documento.cambiarCuadro(0, [&](Cuadro& c) { c.ColorFondo = 0x123456; });
        m.agrupar({0, 1});
        m.comandos.CopiarCuadros(m.documento.CuadroActual(), false);
        m.comandos.PegarCuadros(false);
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.cuadrosVivos(), 6);
        for (int i : {2, 4}) {
            QCOMPARE(m.documento.Cuadros()[i].PosX, 1100);
            QCOMPARE(m.documento.Cuadros()[i].PosY, 600);
            QVERIFY(m.documento.Cuadros()[i].ColorFondo != 0x123456);
            QCOMPARE(m.documento.Cuadros()[i + 1].PosX, 2100);
        }
        QVERIFY(m.documento.Modificado());
    }

    void pegarUnoDondeSeHizoClic() {
        Mesa m;
        m.conCuadros(EnDiagonal(1), 0.5f);
        m.comandos.CopiarCuadros(0, false);
        m.editor.seleccion().PulsarHoja(Boton::Derecho, {3000, 2000});
        m.comandos.PegarCuadros(true);
        QCOMPARE(m.documento.Cuadros()[1].PosX, 6000);
        QCOMPARE(m.documento.Cuadros()[1].PosY, 4000);
        // From the toolbar: the copied place, 100 twips right and down.
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.Cuadros()[2].PosX, 1100);
        QCOMPARE(m.documento.Cuadros()[2].PosY, 600);
    }

    // A group pasted from the sheet's menu has its top-left corner at the
    // click, its boxes keeping their places among themselves; the pasted
    // boxes are the selection afterwards.
    void pegarUnGrupoDondeSeHizoClic() {
        Mesa m;
        m.conCuadros({{1000, 500}, {3000, 900}, {8000, 8000}});
        m.agrupar({0, 1});
        m.comandos.CopiarCuadros(m.documento.CuadroActual(), false);
        m.editor.seleccion().PulsarHoja(Boton::Derecho, {2000, 5000});
        m.comandos.PegarCuadros(true);
        QCOMPARE(m.documento.cuadrosVivos(), 5);
        QCOMPARE(m.documento.Cuadros()[3].PosX, 2000);
        QCOMPARE(m.documento.Cuadros()[3].PosY, 5000);
        QCOMPARE(m.documento.Cuadros()[4].PosX, 4000);
        QCOMPARE(m.documento.Cuadros()[4].PosY, 5400);
        QVERIFY(m.documento.ModoGrupo());
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{3, 4}));
        for (int i : {0, 1, 2})
            QVERIFY(!m.documento.Cuadros()[i].Seleccionado);
        QCOMPARE(m.herramientas().alinear, std::optional(true));
        // From the toolbar the group lands beside the originals, selected too.
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.Cuadros()[5].PosX, 1100);
        QCOMPARE(m.documento.Cuadros()[6].PosX, 3100);
        QCOMPARE(m.documento.Seleccion(), (QList<qint16>{5, 6}));
    }

    // The paste tool pastes at the sheet's click only right after one.
    void pegarDesdeLaBarraTrasUnClicEnLaHoja() {
        Banco b;
        Programa& p = ConCuadros(b, 1);
        p.editor.seleccion().Foco(0, true); // the box clicked last has the focus
        p.barra().pulsar("BtnCopiar");
        p.editor.seleccion().PulsarHoja(Boton::Derecho, {3000, 2000});
        p.barra().pulsar("BtnPegar");
        QCOMPARE(p.documento().Cuadros()[1].PosX, 3000);
        QCOMPARE(p.documento().Cuadros()[1].PosY, 2000);
        p.barra().pulsar("BtnPegar");
        QCOMPARE(p.documento().Cuadros()[2].PosX, 1100);
        QCOMPARE(p.documento().Cuadros()[2].PosY, 600);
    }

    void pegarTextoDanado() {
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        m.portapapeles.contenido = QStringLiteral("ZUL\tFalso\tx\r");
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.cuadrosVivos(), 1);
        QCOMPARE(m.mensajes.mostrados.size(), 1);
        QCOMPARE(m.mensajes.mostrados[0].titulo, QStringLiteral("Pegar"));
    }

    // A copy keeps what its text has no place for (a box's kind, check digit
    // and barcode) in the program's own data beside it; data that does not
    // fit the boxes, from a hand or a damaged clipboard, pastes nothing.
    void pegarConLoQueElTextoNoLleva_data() {
        QTest::addColumn<QByteArray>("propios"); // empty: the copy's own
        QTest::addColumn<QString>("mensaje");    // the message's start; empty: pasted
        QTest::newRow("la copia") << QByteArray() << QString();
        QTest::newRow("sin datos propios") << QByteArray("-") << QString();
        QTest::newRow("no es una lista") << QByteArray("{}") << "El portapapeles no tiene";
        QTest::newRow("otro número de cuadros") << QByteArray("[{},{}]") << "El portapapeles no";
        QTest::newRow("método desconocido")
            << QByteArray(R"([{"Control": "suma", "ControlDiez": "k", "ControlSeparador": "",)"
                          R"( "ControlSobreTexto": false}])")
            << "La copia no se puede pegar: Control (cuadro Nº 1)";
        QTest::newRow("dato ajeno")
            << QByteArray(R"([{"PosX": 5}])") << "La copia no se puede pegar: PosX (cuadro Nº 1)";
    }
    void pegarConLoQueElTextoNoLleva() {
        QFETCH(QByteArray, propios);
        QFETCH(QString, mensaje);
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        m.documento.cambiarCuadro(0, [&](Cuadro& c) {
            c.Tipo = TipoCuadro::NumeroTalonario;
            c.Control.metodo = MetodoControl::Modulo11;
            c.Control.separador = QStringLiteral("-");
            c.Codigo.simbologia = Simbologia::Code128;
        });
        m.documento.fijarCuadroActual(0);
        m.comandos.CopiarCuadros(0, false);
        QVERIFY(m.portapapeles.contenidoPropio);
        if (propios == "-")
            m.portapapeles.contenidoPropio.reset(); // an older copy: the text alone
        else if (!propios.isEmpty())
            m.portapapeles.contenidoPropio = propios;
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.cuadrosVivos(), mensaje.isEmpty() ? 2 : 1);
        QCOMPARE(m.mensajes.mostrados.isEmpty(), mensaje.isEmpty());
        if (!mensaje.isEmpty()) {
            QVERIFY2(m.mensajes.mostrados[0].texto.startsWith(mensaje),
                     qPrintable(m.mensajes.mostrados[0].texto));
            return;
        }
        const Cuadro& original = m.documento.Cuadros()[0];
        const Cuadro& pegado = m.documento.Cuadros()[1];
        if (propios == "-") {
            QCOMPARE(pegado.Tipo, TipoCuadro::Numero);
            QVERIFY(!pegado.Control.activo());
            return;
        }
        QCOMPARE(pegado.Tipo, original.Tipo);
        QCOMPARE(pegado.Control, original.Control);
        QCOMPARE(pegado.Codigo, original.Codigo);
    }

    // A copy the table cannot hold is not pasted, and the operator is told why.
    void pegarMasDeLosQueCaben() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        m.agrupar({0, 1});
        m.comandos.CopiarCuadros(m.documento.CuadroActual(), false);
        // The table filled in one step, as a job file loads it: box by box,
        // the editor would measure the sheet again after each of 32,765.
        std::vector<Cuadro> tabla = m.documento.Cuadros();
        while (!tabla.back().EnUso)
            tabla.pop_back();
        Cuadro d = m.preferencias.defectosCuadro();
        d.EnUso = true;
        tabla.resize(Estado::kMaxCuadros - 1, d);
        m.documento.cargar(std::move(tabla));
        m.comandos.PegarCuadros(false);
        QCOMPARE(m.documento.cuadrosVivos(), Estado::kMaxCuadros - 1);
        QCOMPARE(m.mensajes.mostrados.size(), 1);
        QCOMPARE(m.mensajes.mostrados[0].texto,
                 QStringLiteral("No se ha pegado nada: la copia tiene 2 cuadros y en el trabajo "
                                "sólo caben 1 más (32.767 como mucho)."));
        QCOMPARE(m.mensajes.mostrados[0].titulo, QStringLiteral("Pegar"));
    }

    // Texts and series the job file could not hold back are refused on OK.
    void propiedadesQueElArchivoNoGuarda() {
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0));
        d.campo.TextoDer = QString(65537, u'x');
        QCOMPARE(d.Aceptar(), 4);
        QCOMPARE(m.mensajes.mostrados.last().texto,
                 QStringLiteral("Este texto es demasiado largo: el archivo del trabajo guarda "
                                "hasta 65.536 caracteres"));
        QVERIFY(m.documento.Cuadros()[0].TextoDer.size() < 100);
        d.campo.TextoDer = QString(65536, u'x');
        QCOMPARE(d.Aceptar(), -1);
        // Three boxes as one series from 2147483646: the third would pass the limit.
        m.agrupar({0, 1, 2});
        PropiedadesCuadro g(m.documento, m.preferencias, m.mensajes);
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
        QVERIFY(g.Abrir(0));
        QVERIFY(g.programarSerie());
        g.campo.Inicio = "2147483646";
        g.campo.Fin = "2147483647";
        QCOMPARE(g.Aceptar(), 0);
        QCOMPARE(m.documento.Cuadros()[2].Inicio, 1.0);
        g.campo.Inicio = "2147483645";
        QCOMPARE(g.Aceptar(), -1);
        QCOMPARE(m.documento.Cuadros()[2].Inicio, 2147483647.0);
    }

    void alinearYBloquear() {
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        m.agrupar({0, 1, 2});
        m.comandos.AlinearHorizontal();
        for (int i : {0, 1, 2})
            QCOMPARE(m.documento.Cuadros()[i].PosY, 500);
        QCOMPARE(m.documento.Cuadros()[0].PosX, 1000);
        m.comandos.AlinearVertical();
        for (int i : {0, 1, 2})
            QCOMPARE(m.documento.Cuadros()[i].PosX, 1000);
        QVERIFY(m.documento.Modificado());
        m.comandos.Bloquear(true);
        for (int i : {0, 1, 2})
            QVERIFY(m.documento.Cuadros()[i].Bloqueado);
        QCOMPARE(m.herramientas().lineasGuia, std::optional(true)); // pressed by the group
        m.comandos.LineasGuiaCuadros(false);
        for (int i : {0, 1, 2})
            QVERIFY(!m.documento.Cuadros()[i].LineasGuia);
    }

    // The lock and guide-lines toggles hand their new state to the group.
    void bloquearYLineasGuiaDesdeLaBarra() {
        Banco b;
        Programa& p = ConCuadros(b, 3);
        Grupo(p, {0, 1, 2});
        p.barra().pulsar("BtnBloquear");
        for (int i : {0, 1, 2})
            QVERIFY(p.documento().Cuadros()[i].Bloqueado);
        QVERIFY(p.barra().pulsada("BtnLineasGuia"));
        p.barra().pulsar("BtnLineasGuia"); // pressed by the group: now released
        for (int i : {0, 1, 2})
            QVERIFY(!p.documento().Cuadros()[i].LineasGuia);
    }

    // --- the properties dialog ---
    void propiedadesDeUnCuadro() {
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        m.documento.cambiarCuadro(0, [](Cuadro& c) {
            c.Cifras = 0;
            c.Fin = 100;
            c.PosX = 1985; // 3.5 cm
        });
        const Cuadro& c = m.documento.Cuadros()[0];
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0));
        QCOMPARE(d.titulo, QStringLiteral("Propiedades Cuadro Nº1"));
        QCOMPARE(d.campo.Cifras, QStringLiteral("5"));
        QCOMPARE(d.campo.copias, QStringLiteral("100"));
        QCOMPARE(d.posX, QStringLiteral("03,50"));
        d.campo.Fin = "50";
        QVERIFY(d.CambioNumeracion());
        QCOMPARE(d.campo.copias, QStringLiteral("50"));
        d.campo.Salto = "0";
        QVERIFY(!d.CambioNumeracion());
        QCOMPARE(m.mensajes.mostrados.last().texto,
                 QStringLiteral("El valor de este campo no puede ser cero"));
        QCOMPARE(d.campo.copias, QStringLiteral("50"));
        // OK refuses a step of 0, which would make the run divide by zero.
        QCOMPARE(d.Aceptar(), 2);
        QCOMPARE(c.Salto, qint16(1));
        d.campo.Salto = "2";
        d.campo.TextoIzq = "Nº ";
        d.rotacion = 2;
        QCOMPARE(d.Aceptar(), -1);
        QCOMPARE(c.Fin, 50.0);
        QCOMPARE(c.Salto, qint16(2));
        QCOMPARE(c.Cifras, qint16(5));
        QCOMPARE(c.TextoIzq, QStringLiteral("Nº "));
        QCOMPARE(c.Rotacion, qint16(180));
        QCOMPARE(c.PosX, 1985); // untouched: not rounded to the hundredth shown
        QVERIFY(d.Abrir(0));
        d.posX = "4,00";
        QCOMPARE(d.Aceptar(), -1);
        QCOMPARE(c.PosX, 2268);
    }

    void serieDescendenteMuestraSusCopias() {
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        m.documento.cambiarCuadro(0, [&](Cuadro& c) { c.Inicio = 10; });
        m.documento.cambiarCuadro(0, [&](Cuadro& c) { c.Fin = 1; });
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        d.Abrir(0);
        QCOMPARE(d.campo.copias, QStringLiteral("10")); // as typing and the run count it
        QCOMPARE(d.sentido(), QStringLiteral("(descendente)"));
        // Said while it is so, as the operator types.
        d.campo.Fin = QStringLiteral("20");
        QVERIFY(d.CambioNumeracion());
        QCOMPARE(d.sentido(), QString());
        d.campo.Fin = QStringLiteral("abc");
        QCOMPARE(d.sentido(), QString());
        d.campo.Fin = QStringLiteral("-5");
        QCOMPARE(d.sentido(), QStringLiteral("(descendente)"));
    }

    void posicionHastaElBordeDeLaHoja() {
        Mesa m;
        m.conCuadros(EnDiagonal(1));
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        d.Abrir(0);
        const double ancho = m.documento.Trabajo().HAncho / 567.0;
        d.posX = QString::number(ancho, 'f', 4).replace('.', ',');
        QVERIFY(d.SalidaPosicion(true));
        d.posX = QString::number(ancho + 0.01, 'f', 2).replace('.', ',');
        QVERIFY(!d.SalidaPosicion(true));
        QCOMPARE(m.mensajes.mostrados.last().texto,
                 QStringLiteral("Este valor debe ser igual o menor al ancho de la hoja"));
        d.posY = "abc";
        QVERIFY(d.SalidaPosicion(false));
        QCOMPARE(d.posY, QStringLiteral("00,00"));
    }

    void grupoProgramadoComoSerie() {
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        m.agrupar({0, 1, 2});
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::Si};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0));
        QVERIFY(d.grupo() && d.programarSerie());
        QCOMPARE(d.titulo, QStringLiteral("Propiedades de Grupo 3 Cuadros"));
        // The step is the series' own (1 unless typed); each box steps by 3.
        QCOMPARE(d.campo.Salto, QStringLiteral("1"));
        QVERIFY(!d.saltoSoloLectura);
        QCOMPARE(d.orden, OrdenGrupo::Consecutivos);
        QVERIFY(!d.posicionHabilitada);
        d.campo.Fin = "10";
        QVERIFY(d.CambioNumeracion());
        QCOMPARE(d.campo.copias, QStringLiteral("4"));
        QCOMPARE(d.Aceptar(), -1);
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        for (int k = 0; k < 3; ++k) {
            QCOMPARE(c[k].Inicio, 1.0 + k);
            QCOMPARE(c[k].Salto, qint16(3));
            QCOMPARE(c[k].Fin, 10.0);
        }
        QCOMPARE(LongitudTirada(c), 4);
        // The digits and texts the new boxes had.
        QCOMPARE(TextoCuadroHoja(c[0], 3), QStringLiteral(" 00010 "));
        QCOMPARE(TextoCuadroHoja(c[1], 3), QString());
    }

    void grupoSinSerie() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        m.documento.cambiarCuadro(1, [&](Cuadro& c) { c.Inicio = 50; });
        m.documento.cambiarCuadro(1, [&](Cuadro& c) { c.FontName = "Arial"; });
        m.agrupar({0, 1});
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::No};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0));
        QVERIFY(!d.habilitado.Inicio && !d.habilitado.copias);
        QCOMPARE(d.campo.Cifras, QStringLiteral("5")); // what both boxes have
        QVERIFY(d.fuenteMixta);                        // Tahoma and Arial
        d.campo.TextoIzq = "A-";
        d.campo.Cifras = "7";
        QCOMPARE(d.Aceptar(), -1);
        const Cuadro& c = m.documento.Cuadros()[1];
        QCOMPARE(c.Inicio, 50.0);
        QCOMPARE(c.TextoIzq, QStringLiteral("A-"));
        QCOMPARE(c.Cifras, qint16(7));
        QCOMPARE(c.FontName, QStringLiteral("Arial")); // only the font button writes the face
    }

    // A group opens on what its boxes share; where they differ the field is
    // empty, and left so it keeps each box's own. Accepting the dialog as it
    // opens loses none of the operator's formatting.
    void grupoEmpiezaPorLoQueComparte_data() {
        QTest::addColumn<bool>("serie");
        QTest::newRow("sin serie") << false;
        QTest::newRow("como una serie") << true;
    }
    void grupoEmpiezaPorLoQueComparte() {
        QFETCH(bool, serie);
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        for (int i = 0; i < 3; ++i)
            m.documento.cambiarCuadro(i, [&](Cuadro& c) {
                c.TextoIzq = QStringLiteral("Nº ");
                c.TextoDer = QStringLiteral("-%1").arg(i);
                c.Cifras = 4;
                c.Rotacion = i == 2 ? 180 : 90;
                c.FontName = QStringLiteral("Courier");
                c.FontSize = 14;
                c.FontBold = true;
                c.Color = 0x0000FF;
            });
        m.agrupar({0, 1, 2});
        const std::vector<Cuadro> antes = m.documento.Cuadros();
        m.mensajes.respuestas = {Respuesta::Aceptar, serie ? Respuesta::Si : Respuesta::No};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(d.Abrir(0));
        QCOMPARE(d.campo.TextoIzq, QStringLiteral("Nº "));
        QCOMPARE(d.campo.TextoDer, QString());
        QVERIFY(d.mixto.TextoDer && !d.mixto.TextoIzq);
        QCOMPARE(d.campo.Cifras, QStringLiteral("4"));
        QCOMPARE(d.rotacion, -1);
        QVERIFY(!d.fuenteMixta && !d.colorMixto);
        QCOMPARE(d.fuente.nombre, QStringLiteral("Courier"));
        QCOMPARE(d.fuente.puntos, 14.0);
        QVERIFY(d.fuente.negrita);
        QCOMPARE(d.color, 0x0000FF);
        if (serie)
            d.campo.Fin = QStringLiteral("30"); // new boxes: a series of 1 number
        QCOMPARE(d.Aceptar(), -1);
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c[i].TextoIzq, antes[i].TextoIzq);
            QCOMPARE(c[i].TextoDer, antes[i].TextoDer);
            QCOMPARE(c[i].Rotacion, antes[i].Rotacion);
            QCOMPARE(FuenteDeCuadro(c[i]), FuenteDeCuadro(antes[i]));
            QCOMPARE(c[i].Color, antes[i].Color);
            QCOMPARE(c[i].Cifras, qint16(4));
        }
        if (!serie)
            QCOMPARE(c, antes);

        // What is typed goes to every box; a cancelled font chooser on boxes
        // whose fonts differ writes none.
        m.documento.cambiarCuadro(1, [&](Cuadro& c) { c.FontName = QStringLiteral("Arial"); });
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::No};
        PropiedadesCuadro otra(m.documento, m.preferencias, m.mensajes);
        QVERIFY(otra.Abrir(0));
        QVERIFY(otra.fuenteMixta);
        otra.FuenteCancelada();
        otra.campo.TextoDer = QStringLiteral("+");
        otra.rotacion = 0;
        QCOMPARE(otra.Aceptar(), -1);
        QCOMPARE(c[1].FontName, QStringLiteral("Arial"));
        QCOMPARE(c[0].FontName, QStringLiteral("Courier"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c[i].TextoDer, QStringLiteral("+"));
            QCOMPARE(c[i].Rotacion, qint16(0));
            QCOMPARE(c[i].FontSize, 14.0f);
        }
    }

    void grupoRechazado() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        m.agrupar({0, 1});
        const auto antes = m.documento.Cuadros();
        m.mensajes.respuestas = {Respuesta::Cancelar};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        QVERIFY(!d.Abrir(0));
        QCOMPARE(m.documento.Cuadros(), antes);
        QCOMPARE(m.mensajes.mostrados[0].titulo, QStringLiteral("Atención-Programar Grupo"));
    }

    void fuenteYColorSeEscribenEnSeguida() {
        Mesa m;
        m.conCuadros(EnDiagonal(2));
        m.agrupar({0, 1});
        m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::No};
        PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
        d.Abrir(0);
        // The font chooser cancelled: the dialog's font goes to every box all the same.
        d.FijarFuente(d.fuente, d.color);
        d.FijarColor(0x0000FF);
        for (int i : {0, 1}) {
            QCOMPARE(m.documento.Cuadros()[i].FontName, QStringLiteral("Tahoma"));
            QCOMPARE(m.documento.Cuadros()[i].Color, 0x0000FF);
        }
    }

    // The kind of box is chosen in the dialog and written on OK with the
    // rest, undone as one step. A group whose boxes differ in kind shows
    // none, and OK with none chosen keeps each box's own.
    void tipoDeCuadro_data() {
        QTest::addColumn<QList<int>>("grupo");
        QTest::addColumn<int>("abre");    // the kind the dialog opens on
        QTest::addColumn<int>("elegido"); // the kind chosen; -1 none
        QTest::addColumn<QList<int>>("quedan");
        const int numero = int(TipoCuadro::Numero), leyenda = int(TipoCuadro::Leyenda),
                  libro = int(TipoCuadro::NumeroTalonario), tapa = int(TipoCuadro::TapaHasta);
        QTest::newRow("un cuadro")
            << QList<int>{} << libro << leyenda << QList<int>{leyenda, numero, numero};
        QTest::newRow("uno, a tapa")
            << QList<int>{} << libro << tapa << QList<int>{tapa, numero, numero};
        QTest::newRow("grupo distinto, sin elegir")
            << QList<int>{0, 1, 2} << -1 << -1 << QList<int>{libro, numero, numero};
        QTest::newRow("grupo distinto, elegido")
            << QList<int>{0, 1, 2} << -1 << leyenda << QList<int>{leyenda, leyenda, leyenda};
        QTest::newRow("grupo igual")
            << QList<int>{1, 2} << numero << libro << QList<int>{libro, libro, libro};
    }
    void tipoDeCuadro() {
        QFETCH(QList<int>, grupo);
        QFETCH(int, abre);
        QFETCH(int, elegido);
        QFETCH(QList<int>, quedan);
        Mesa m;
        m.conCuadros(EnDiagonal(3));
        m.documento.cambiarCuadro(0, [](Cuadro& c) { c.Tipo = TipoCuadro::NumeroTalonario; });
        m.documento.olvidarHistoria();
        const std::vector<Cuadro> antes = m.documento.Cuadros();
        if (!grupo.isEmpty()) {
            for (int i : grupo)
                m.editor.seleccion().PulsarCuadro(i, Boton::Izquierdo, true, {1, 1});
            m.mensajes.respuestas = {Respuesta::Aceptar, Respuesta::No};
        }
        {
            PropiedadesCuadro d(m.documento, m.preferencias, m.mensajes);
            QVERIFY(d.Abrir(0));
            QCOMPARE(d.tipo, abre);
            d.tipo = elegido;
            d.campo.TextoIzq = QStringLiteral("Nº ");
            QCOMPARE(d.Aceptar(), -1);
        }
        const std::vector<Cuadro>& c = m.documento.Cuadros();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(int(c[i].Tipo), quedan[i]);
        QVERIFY(m.documento.Modificado());
        QCOMPARE(m.documento.historia().count(), 1);
        m.documento.deshacer();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(c[i].Tipo, antes[i].Tipo);
            QCOMPARE(c[i].TextoIzq, antes[i].TextoIzq);
        }
    }
};

QTEST_MAIN(PruebaCuadros)
#include "test_cuadros.moc"
