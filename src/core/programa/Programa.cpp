#include "Programa.h"
#include "core/calibracion/AjusteImpresora.h"
#include "core/dialogos/ConfiguracionPagina.h"
#include "core/dialogos/ConfiguracionTalonarios.h"
#include "core/dialogos/ContinuarNumeracion.h"
#include "core/dialogos/Opciones.h"
#include "core/dialogos/ReimprimirNumeros.h"
#include "core/editor/RepetirCuadros.h"
#include "core/impresion/HojaEntrega.h"
#include "core/impresion/ImpresionEntrega.h"
#include "core/programa/Herramientas.h"

#include "core/fallas/Fallas.h"
#include "core/puertos/DialogosArchivo.h"
#include "core/puertos/Mensajes.h"
#include "core/trabajo/Numeracion.h"
#include "core/trabajo/Valores.h"

#include <QDir>
#include <QFileInfo>

Programa::Programa(const Servicios& servicios)
    : principal(servicios),
      ventana(principal.documento, principal.preferencias, servicios.impresoras),
      despachador(principal.barra),
      herramientas(principal.barra, principal.documento, servicios.portapapeles),
      ciclo(principal.documento, principal.preferencias, principal.recientes, principal.politica,
            servicios.mensajes, servicios.dialogos, ventanaTrabajo()),
      impresora(servicios.impresoras),
      impresion(principal.documento, principal.preferencias, principal.politica, servicios.mensajes,
                impresora, servicios.dialogosImpresion, servicios.crearVentanaProgreso,
                servicios.carpetasAjusteAntiguo, servicios.carpetaTiradas, servicios.prensa),
      editor(principal.documento, servicios.mensajes, principal.preferencias.idioma()),
      comandos(principal.documento, editor, principal.preferencias, servicios.mensajes,
               servicios.portapapeles),
      fondo(principal.documento, principal.preferencias, servicios.mensajes, servicios.dialogos,
            servicios.lectorImagenes) {
    Documento& d = principal.documento;
    editor.comprobarMargenes = [this] { return impresion.ComprobarMargenes(); };
    editor.seleccion().alCambiarHerramientas = [this](const HerramientasCuadro& h) {
        herramientas.Cuadros(h);
    };
    QObject::connect(&editor, &EditorHoja::posicionCambiada, &principal,
                     [this](const QString& t) { ventana.fijarPanel(1, t); });
    QObject::connect(&editor, &EditorHoja::hojaMostradaCambiada, &principal,
                     [this] { MostrarHojaTirada(); });
    // A job opens or closes: its tools follow, the view toggles show the
    // editor's aids (standing up with no job), and the printable area is
    // asked for the job's sheet.
    QObject::connect(&d, &Documento::abiertoCambiado, &principal, [this](bool abierto) {
        herramientas.Fondo(!fondo.ruta().isEmpty());
        herramientas.Actualizar();
        if (abierto)
            editor.RefrescarVista();
        else
            ventana.fijarPanel(1, {}); // no sheet under the pointer
    });
    QObject::connect(&editor, &EditorHoja::vistaCambiada, &principal,
                     [this] { herramientas.Vista(editor.vista()); });
    d.limpiar();
    {
        BarraHerramientas::Actualizar actualizando(barra());
        for (int z = 10; z <= 200; z += 5)
            barra().agregarEntradaZoom(QString::number(z));
        barra().fijarTextoZoom(QStringLiteral("50"));
    }
    ventana.Construir();
    // Before any job: the state after closing one.
    herramientas.Actualizar();
    MostrarHojaTirada();
    OrdenesTrabajo();
    OrdenesVista();
    OrdenesCuadro();
    OrdenesHistoria();
    OrdenesFondo();
}

VentanaTrabajo Programa::ventanaTrabajo() {
    Principal& p = principal;
    VentanaTrabajo v;
    v.titulo = [this](const QString& t) { ventana.fijarTitulo(t); };
    v.leerHoja = [this] { ventana.LeerHoja(); };
    v.mostrarHoja = [this] { ventana.MostrarHoja(); };
    v.aplicarVistaInicial = [this] { editor.AplicarVista(preferencias().vistaInicial()); };
    v.guardarVistas = [this] {
        const VistaEditor& vista = editor.vista();
        preferencias().guardarVistas(vista.reglas, vista.margenes, vista.ejes);
    };
    v.actualizarHerramientas = [this] { herramientas.Actualizar(); };
    v.actualizarPegar = [this] { herramientas.LeerPortapapeles(); };
    v.textoZoom = [&p] { return p.barra.textoZoom(); };
    v.fijarTextoZoom = [&p](const QString& t) {
        BarraHerramientas::Actualizar actualizando(p.barra);
        p.barra.fijarTextoZoom(t);
    };
    return v;
}

void Programa::OrdenesVentanas(VentanasPrograma ventanas) {
    m_ventanas = std::move(ventanas);
    VentanasPrograma& v = m_ventanas;
    Principal& p = principal;
    despachador.registrar(herramienta::BtnRepetir, [this, &v, &p] {
        RepetirCuadros repetir(p.documento, editor.seleccion(), p.preferencias, p.mensajes());
        if (repetir.Abrir())
            v.repetir(repetir);
    });
    despachador.registrar(herramienta::BtnContinuarNumeracion, [&v, &p] {
        ContinuarNumeracion continuar(p.documento, p.preferencias, p.mensajes());
        if (continuar.Abrir())
            v.continuarNumeracion(continuar);
    });
    despachador.registrar(herramienta::BtnAyuda, [&v] { v.ayuda(); });
    despachador.registrar(herramienta::BtnHelp, [&v] { v.ayuda(); });
    despachador.registrar(herramienta::BtnAcercade, [this, &v, &p] {
        v.acercaDe();
        if (p.documento.abierto())
            herramientas.LeerPortapapeles();
    });
    despachador.registrar(herramienta::BtnOpciones, [&v, &p] {
        Opciones opciones(p.documento, p.preferencias, p.impresoras(), p.mensajes());
        v.opciones(opciones);
    });
    // The editor follows the sheet the dialog writes into the job.
    despachador.registrar(herramienta::BtnConfigurarHoja, [&v, &p] {
        ConfiguracionPagina configuracion(p.documento, p.preferencias, p.mensajes());
        v.configurarHoja(configuracion);
    });
    despachador.registrar(herramienta::BtnHistorialTiradas, [&v] { v.historialTiradas(); });
    // The job's books: the settings the run, the preview and the delivery sheet follow.
    despachador.registrar(herramienta::BtnTalonarios, [this, &v] {
        if (!documento().abierto())
            return;
        ConfiguracionTalonarios talonarios(documento(), principal.mensajes());
        talonarios.Cargar();
        v.talonarios(talonarios);
    });
    despachador.registrar(herramienta::BtnReimprimirNumeros, [this] { ReimprimirPorNumeros(); });
    despachador.registrar(herramienta::BtnNuevoPlantilla, [this] { NuevoDesdePlantilla(); });
    despachador.registrar(herramienta::BtnAjustesImpresion, [this, &v, &p] {
        const Servicios& s = p.servicios();
        AjusteImpresora ajuste(p.preferencias, p.politica, p.mensajes(), p.dialogosImpresion(),
                               impresora, s.carpetasAjusteAntiguo, s.lectorImagenes);
        v.ajustesImpresion(ajuste);
    });
}

void Programa::OrdenesFondo() {
    despachador.registrar(herramienta::BtnImagenFondo, [this] { fondo.Elegir(); });
    despachador.registrar(herramienta::BtnQuitarFondo, [this] { fondo.Quitar(); });
    ciclo.alGuardar = [this] { fondo.Guardado(); };
    ciclo.alLeerFondo = [this](const QString& ruta) { fondo.DelTrabajo(ruta); };
    ciclo.fondo = [this] { return fondo.ruta(); };
    QObject::connect(&fondo, &FondoHoja::cambiado, &principal,
                     [this] { herramientas.Fondo(!fondo.ruta().isEmpty()); });
    // The preview may show the form under the numbers, still without printing it.
    impresion.fondoVista = [this] { return fondo.imagen(); };
}

void Programa::OrdenesHistoria() {
    Documento& d = documento();
    despachador.registrar(herramienta::BtnDeshacer, [this] { documento().deshacer(); });
    despachador.registrar(herramienta::BtnRehacer, [this] { documento().rehacer(); });
    const auto actualizar = [this] { herramientas.Actualizar(); };
    const QUndoStack* h = &d.historia();
    QObject::connect(h, &QUndoStack::canUndoChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::canRedoChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::undoTextChanged, &principal, actualizar);
    QObject::connect(h, &QUndoStack::redoTextChanged, &principal, actualizar);
}

void Programa::OrdenesTrabajo() {
    despachador.registrar(herramienta::BtnNuevo, [this] { ciclo.NuevoTrabajo(); });
    despachador.registrar(herramienta::BtnAbrir, [this] {
        ciclo.AbrirTrabajo();
        herramientas.LeerPortapapeles();
    });
    despachador.registrar(herramienta::BtnGuardar, [this] { ciclo.Guardar(); });
    despachador.registrar(herramienta::BtnGuardComo, [this] { ciclo.GuardarComo(); });
    despachador.registrar(herramienta::BtnCerrarTrabajo, [this] { ciclo.CerrarComando(); });
    despachador.registrar(herramienta::BtnImprimir, [this] { impresion.ImprimirTrabajo(false); });
    despachador.registrar(herramienta::BtnPrueba, [this] { impresion.ImprimirTrabajo(true); });
    despachador.registrar(herramienta::BtnVistaPreliminar,
                          [this] { impresion.VistaPreliminar(editor.hojaMostrada()); });
    despachador.registrar(herramienta::BtnSeleccionarPrint,
                          [this] { impresion.SeleccionarImpresora(); });
    despachador.registrar(herramienta::BtnExportarPdf, [this] { ExportarPdf(); });
    despachador.registrar(herramienta::BtnHojaEntrega, [this] { HojaEntrega(); });
    despachador.registrar(herramienta::BtnSalir, [this] {
        if (ciclo.Salir())
            principal.Terminar(0);
    });
    impresion.alCambiarImpresora = [this] { editor.RefrescarVista(); };
}

void Programa::OrdenesVista() {
    BarraHerramientas& b = barra();
    despachador.registrar(herramienta::BtnRegla, [this] {
        editor.AlternarReglas(barra().pulsada(herramienta::BtnRegla));
    });
    despachador.registrar(herramienta::BtnEjes,
                          [this] { editor.AlternarEjes(barra().pulsada(herramienta::BtnEjes)); });
    despachador.registrar(herramienta::BtnMargenes, [this] {
        editor.AlternarMargenes(barra().pulsada(herramienta::BtnMargenes));
    });
    despachador.registrar(herramienta::CboMag, [] {});  // a click on the field does nothing
    despachador.registrar(herramienta::TxtHoja, [] {}); // as the zoom field
    QObject::connect(&b, &BarraHerramientas::hojaIntroducida, &editor, [this](const QString& t) {
        if (!documento().abierto() || barra().actualizando())
            return;
        editor.IntroducirHoja(t);
        MostrarHojaTirada(); // a refused entry is put back
    });
    despachador.registrar(herramienta::BtnAcercar, [this] { PasoZoom(1); });
    despachador.registrar(herramienta::BtnAlejar, [this] { PasoZoom(-1); });
    QObject::connect(&b, &BarraHerramientas::zoomElegido, &editor, [this](const QString& t) {
        if (documento().abierto())
            CambiarZoom(t, OrigenZoom::Lista);
    });
    QObject::connect(&b, &BarraHerramientas::zoomIntroducido, &editor, [this](const QString& t) {
        if (documento().abierto() && !barra().actualizando())
            CambiarZoom(t, OrigenZoom::Intro);
    });
}

void Programa::OrdenesCuadro() {
    const auto cuadro = [this] { return static_cast<int>(documento().CuadroActual()); };
    despachador.registrar(herramienta::BtnNuevocuadro, [this] { comandos.NuevoCuadro(); });
    despachador.registrar(herramienta::BtnPegar, [this] {
        if (documento().abierto())
            comandos.PegarCuadros(editor.seleccion().puntoInsercion().marcado);
    });
    despachador.registrar(herramienta::BtnCopiar, [this, cuadro] {
        comandos.CopiarCuadros(cuadro(), false);
        herramientas.LeerPortapapeles();
    });
    despachador.registrar(herramienta::BtnCortar, [this, cuadro] {
        comandos.CopiarCuadros(cuadro(), true);
        herramientas.LeerPortapapeles();
    });
    despachador.registrar(herramienta::BtnBorrar,
                          [this, cuadro] { comandos.BorrarCuadros(cuadro()); });
    despachador.registrar(herramienta::BtnAlinearHorizontal,
                          [this] { comandos.AlinearHorizontal(); });
    despachador.registrar(herramienta::BtnAlinearvertical, [this] { comandos.AlinearVertical(); });
    despachador.registrar(herramienta::BtnBloquear,
                          [this] { comandos.Bloquear(barra().pulsada(herramienta::BtnBloquear)); });
    despachador.registrar(herramienta::BtnLineasGuia, [this] {
        comandos.LineasGuiaCuadros(barra().pulsada(herramienta::BtnLineasGuia));
    });
    despachador.registrar(herramienta::BtnSeleccionarTodo, [this] { editor.SeleccionarTodo(); });
    despachador.registrar(herramienta::BtnPropiedades, [this, cuadro] {
        if (comandos.mostrarPropiedades)
            comandos.mostrarPropiedades(cuadro());
    });
}

void Programa::MostrarHojaTirada() {
    if (!documento().abierto()) {
        ventana.fijarPanel(4, {});
        barra().fijarHoja({}, {});
        return;
    }
    const qint32 k = editor.hojaMostrada(), r = editor.hojasTirada();
    if (const SecuenciaHojas* s = editor.elementos().secuencia()) {
        // The run's totals beside the sheet, short: the sets and books (the
        // line TotalesSecuencia gives them) and the sheets to feed per part.
        QString totales = QStringLiteral("%1 hojas por parte")
                              .arg(FormatoMiles(s->disposicion.hojas, QLocale(QLocale::Spanish)));
        if (s->disposicion.apilada)
            totales.prepend(TotalesSecuencia(*s).value(1) + QStringLiteral(" · "));
        ventana.fijarPanel(4, TextoHojaImpresa(*s, k - 1) + QStringLiteral(" — ") + totales);
    } else {
        ventana.fijarPanel(4, QStringLiteral("Hoja %1 de %2").arg(k).arg(r));
    }
    barra().fijarHoja(QString::number(k), QStringLiteral("de %1").arg(r));
}

void Programa::PasoZoom(int sentido) {
    // The common steps, all of them in the field's list.
    static constexpr int kEscala[] = {10, 25, 50, 75, 100, 125, 150, 175, 200};
    const double actual = static_cast<double>(documento().Trabajo().Zoom) * 100;
    std::optional<int> destino;
    if (sentido > 0) {
        for (int z : kEscala)
            if (z > actual + 0.5) {
                destino = z;
                break;
            }
    } else {
        for (auto it = std::rbegin(kEscala); it != std::rend(kEscala); ++it)
            if (*it < actual - 0.5) {
                destino = *it;
                break;
            }
    }
    if (destino && documento().abierto())
        CambiarZoom(QString::number(*destino), OrigenZoom::Lista);
}

void Programa::CambiarZoom(const QString& texto, OrigenZoom origen) {
    const auto campo = editor.CambiarZoom(texto, origen);
    if (!campo)
        return;
    if (*campo != barra().textoZoom()) {
        BarraHerramientas::Actualizar actualizando(barra());
        barra().fijarTextoZoom(*campo);
    }
    if (origen == OrigenZoom::Lista)
        herramientas.LeerPortapapeles();
}

std::optional<SecuenciaHojas> Programa::TiradaEntera(const QString& titulo) {
    const auto medida = impresion.MedirTrabajo(titulo, false);
    if (!medida)
        return std::nullopt;
    if (medida->secuencia)
        return *medida->secuencia;
    // A job of one part and no books still has its run and its one pile.
    SecuenciaHojas s;
    if (principal.politica.ejecutar([&] {
            s = PrepararSecuencia({}, documento().Cuadros()).secuencia;
        }) != PoliticaFallas::Resultado::Hecho)
        return std::nullopt;
    return s;
}

void Programa::ReimprimirPorNumeros() {
    if (!documento().abierto() || !m_ventanas.reimprimirNumeros)
        return;
    auto s = TiradaEntera(QStringLiteral("Reimprimir números"));
    if (!s)
        return;
    ReimprimirNumeros r(documento().Cuadros(), std::move(*s), principal.mensajes());
    if (m_ventanas.reimprimirNumeros(r) && r.seleccion())
        impresion.ReimprimirSeleccion(r.seleccion(), r.numerosAnotados());
}

void Programa::NuevoDesdePlantilla() {
    const QString carpeta = principal.servicios().carpetaPlantillas;
    const QList<Plantilla> plantillas = ListarPlantillas(carpeta);
    if (plantillas.isEmpty()) {
        principal.mensajes().mostrar(QStringLiteral("No hay plantillas instaladas en %1.")
                                         .arg(QDir::toNativeSeparators(carpeta)),
                                     QStringLiteral("Nuevo desde plantilla"), Icono::Informacion,
                                     Botones::Aceptar);
        return;
    }
    const auto i =
        m_ventanas.elegirPlantilla ? m_ventanas.elegirPlantilla(plantillas) : std::nullopt;
    if (!i || *i < 0 || *i >= plantillas.size())
        return;
    ciclo.NuevoDesdePlantilla(plantillas[*i].ruta);
    herramientas.LeerPortapapeles();
}

void Programa::HojaEntrega() {
    const Documento& d = documento();
    const auto tirada = TiradaEntera(QStringLiteral("Hoja de entrega"));
    if (!tirada)
        return;
    const QString ruta = d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo();
    HojaEntregaPresentada h;
    h.lineas = LineasHojaEntrega(QFileInfo(ruta).fileName(), d.Cuadros(), *tirada);
    h.imprimir = [this, l = h.lineas] { Entrega().Imprimir(l); };
    h.vistaPreliminar = [this, l = h.lineas] { Entrega().VistaPreliminar(l); };
    h.guardarPdf = [this, l = h.lineas] { GuardarPdfEntrega(l); };
    if (m_ventanas.hojaEntrega)
        m_ventanas.hojaEntrega(h);
    else
        h.guardarPdf();
}

ImpresionEntrega Programa::Entrega() {
    return ImpresionEntrega(impresion, impresora, principal.politica, principal.mensajes(),
                            principal.dialogosImpresion());
}

void Programa::GuardarPdfEntrega(const QStringList& lineas) {
    const QString titulo = QStringLiteral("Hoja de entrega");
    const Documento& d = documento();
    const QString nombre =
        QFileInfo(d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo())
            .completeBaseName();
    const auto ruta = principal.dialogos().exportarPdf(nombre + QStringLiteral(" entrega.pdf"));
    if (!ruta)
        return;
    const QString error = EscribirPdfEntrega(lineas, *ruta);
    principal.mensajes().mostrar(
        error.isEmpty()
            ? QStringLiteral("Hoja de entrega escrita en %1").arg(QDir::toNativeSeparators(*ruta))
            : error,
        titulo, error.isEmpty() ? Icono::Informacion : Icono::Exclamacion, Botones::Aceptar);
}

void Programa::ExportarPdf() {
    const Documento& d = documento();
    const auto medida = impresion.MedirTrabajo(QStringLiteral("Exportar a PDF"), false);
    if (!medida)
        return;
    const qint32 hojas = medida->hojas;
    if (hojas <= 0) {
        principal.mensajes().mostrar(QStringLiteral("No hay hojas que exportar: ningún cuadro "
                                                    "imprime un número."),
                                     QStringLiteral("Exportar a PDF"), Icono::Informacion,
                                     Botones::Aceptar);
        return;
    }
    RangoHojas rango{1, hojas};
    if (!impresion.ElegirRangoPdf(hojas, rango))
        return;
    QString nombre = d.RutaTrabajo().isEmpty() ? CicloTrabajo::kNombreNuevo : d.RutaTrabajo();
    for (const QString& extension : {QStringLiteral(".zul"), QStringLiteral(".zulx")})
        if (nombre.endsWith(extension, Qt::CaseInsensitive))
            nombre.chop(extension.size());
    nombre += QStringLiteral(".pdf");
    const auto ruta = principal.dialogos().exportarPdf(nombre);
    if (!ruta)
        return;
    const auto escritas = impresion.ExportarPdf(*ruta, rango, hojas);
    if (!escritas)
        return;
    const QString archivo = QDir::toNativeSeparators(*ruta);
    principal.mensajes().mostrar(
        *escritas == 1 ? QStringLiteral("1 hoja exportada a %1").arg(archivo)
                       : QStringLiteral("%1 hojas exportadas a %2").arg(*escritas).arg(archivo),
        QStringLiteral("Exportar a PDF"), Icono::Informacion, Botones::Aceptar);
}
