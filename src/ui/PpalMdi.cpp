#include "PpalMdi.h"
#include "core/programa/Herramientas.h"

#include "core/calibracion/AjusteImpresora.h"
#include "core/programa/AbrirDirecto.h"
#include "core/programa/LugarVentana.h"
#include "core/programa/Programa.h"
#include "core/puertos/Ajustes.h"
#include "core/puertos/Impresora.h"
#include "platform/EscanerSane.h"
#include "ui/FrmContinuar.h"
#include "ui/FrmDrag.h"
#include "ui/FrmFiscal.h"
#include "ui/FrmHistorial.h"
#include "ui/FrmHojaEntrega.h"
#include "ui/FrmOpciones.h"
#include "ui/FrmPapel.h"
#include "ui/FrmPlantilla.h"
#include "ui/FrmProp.h"
#include "ui/FrmRegistro.h"
#include "ui/FrmReimprimir.h"
#include "ui/FrmRepetir.h"
#include "ui/FrmSetup.h"
#include "ui/FrmTalonarios.h"
#include "ui/FrmVerificar.h"
#include "ui/Iconos.h"
#include "ui/MarcoTamano.h"
#include "ui/VisorAyuda.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
// The local files of a drag.
QStringList Arrastrados(const QMimeData* datos) {
    QStringList rutas;
    if (datos)
        for (const QUrl& url : datos->urls())
            if (url.isLocalFile())
                rutas.append(url.toLocalFile());
    return rutas;
}
} // namespace

PpalMdi::PpalMdi(Programa& programa, QWidget* padre) : QMainWindow(padre), m_prog(programa) {
    setObjectName(QStringLiteral("PpalMdi"));
    Principal& p = m_prog.principal;
    setWindowTitle(m_prog.ventana.titulo());
    crearAcciones();
    crearMenus();
    crearBanda();
    crearBarraEstado();

    m_centro = new QStackedWidget(this);
    auto* vacio = new QWidget(m_centro);
    vacio->setBackgroundRole(QPalette::Dark);
    vacio->setAutoFillBackground(true);
    m_centro->addWidget(vacio);
    setCentralWidget(m_centro);

    connect(&m_prog.ventana, &EstadoVentana::tituloCambiado, this, &QWidget::setWindowTitle);
    connect(&m_prog.ventana, &EstadoVentana::panelCambiado, this, &PpalMdi::actualizarPanel);
    connect(&m_prog.vista(), &EstadoVista::zoomCambiado, this, &PpalMdi::mostrarZoom);
    connect(&m_prog.vista(), &EstadoVista::hojaCambiada, this, &PpalMdi::mostrarHoja);
    connect(&p.documento, &Documento::abiertoCambiado, this, &PpalMdi::editorCambiado);
    connect(&p, &Principal::terminar, this, &PpalMdi::terminar);
    connect(&p.barra, &BarraHerramientas::cambiada, this, &PpalMdi::actualizarAccion);
    // Commands whose work is a window of their own: wired by the program,
    // shown here.
    m_prog.comandos.mostrarPropiedades = [this](int i) { MostrarPropiedades(i); };
    // The help outlives no window of its own, but may outlive this one.
    VisorAyuda::variables().insert(QStringLiteral("flechas"), [ventana = QPointer<PpalMdi>(this)] {
        if (!ventana)
            return TextoFlechas(std::nullopt, QLocale());
        const Documento& d = ventana->m_prog.documento();
        return TextoFlechas(d.abierto() ? std::optional(d.Trabajo().Zoom) : std::nullopt,
                            ventana->m_prog.preferencias().idioma());
    });
    m_prog.OrdenesVentanas(ventanas());

    for (Panel panel : kPaneles)
        actualizarPanel(panel);
    editorCambiado(p.documento.abierto());
    setAcceptDrops(true);
    colocar();
}

VentanasPrograma PpalMdi::ventanas() {
    VentanasPrograma v;
    v.repetir = [this](RepetirCuadros& repetir) {
        FrmRepetir dialogo(repetir, m_prog.documento(), this);
        dialogo.exec();
    };
    v.continuarNumeracion = [this](ContinuarNumeracion& continuar) {
        FrmContinuar dialogo(continuar, this);
        dialogo.exec();
    };
    v.ayuda = [this] { VisorAyuda::Abrir(this, {}); };
    v.acercaDe = [this] {
        AcercaDe acerca(m_prog.principal.servicios().carpetaAjustes,
                        m_prog.principal.impresoras().impresoras(), this);
        acerca.exec();
    };
    v.opciones = [this](Opciones& opciones) {
        FrmOpciones dialogo(opciones, this);
        dialogo.exec();
    };
    v.configurarHoja = [this](ConfiguracionPagina& configuracion) {
        FrmPapel dialogo(configuracion, this);
        dialogo.exec();
    };
    v.historialTiradas = [this] { MostrarHistorialTiradas(m_prog, this); };
    v.registroNumeracion = [this] { MostrarRegistroNumeracion(m_prog, this); };
    v.verificarTirada = [this](const TrabajoAVerificar& t) {
        MostrarVerificarTirada(m_prog, t, this);
    };
    v.ajustesImpresion = [this](AjusteImpresora& ajuste) {
        EscanerSane escaner;
        FrmSetup dialogo(ajuste, this, &escaner);
        dialogo.exec();
    };
    v.talonarios = [this](ConfiguracionTalonarios& talonarios) {
        FrmTalonarios dialogo(talonarios, this);
        dialogo.exec();
    };
    v.reimprimirNumeros = [this](ReimprimirNumeros& reimprimir) {
        FrmReimprimir dialogo(reimprimir, this);
        return dialogo.exec() == QDialog::Accepted;
    };
    v.elegirPlantilla = [this](const QList<Plantilla>& plantillas) {
        FrmPlantilla dialogo(plantillas, this);
        return dialogo.exec() == QDialog::Accepted ? dialogo.elegida() : std::nullopt;
    };
    v.nuevoFiscal = [this](NuevoTrabajoFiscal& fiscal) {
        return MostrarNuevoFiscal(m_prog, fiscal, this);
    };
    v.hojaEntrega = [this](HojaEntregaPresentada& hoja) {
        FrmHojaEntrega dialogo(hoja, this);
        dialogo.exec();
    };
    return v;
}

void PpalMdi::colocar() {
    QList<QRect> pantallas;
    const QScreen* principal = QGuiApplication::primaryScreen();
    if (principal)
        pantallas.append(principal->availableGeometry());
    for (const QScreen* s : QGuiApplication::screens())
        if (s != principal)
            pantallas.append(s->availableGeometry());
    const auto guardada = m_prog.preferencias().ventanaPrincipal();
    // Wide enough for the whole band on a common office screen.
    const QSize preferido(1280, 800);
    const QRect lugar = LugarVentana(guardada ? std::optional(guardada->marco) : std::nullopt,
                                     pantallas, preferido, kBorde);
    move(lugar.topLeft());
    resize(lugar.size());
    // The first time on a screen smaller than that (the band fits from 1024
    // pixels wide), the window fills it: maximized, so the title bar does not
    // push the status bar off the bottom.
    const bool pequena = !pantallas.isEmpty() && (pantallas.first().width() < preferido.width() ||
                                                  pantallas.first().height() < preferido.height());
    if (guardada ? guardada->maximizada : pequena)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void PpalMdi::guardarLugar() {
    // The place it has when not maximized, so that it comes back to it: the
    // corner of its frame (as move() takes it) and the size inside. Qt keeps
    // a maximized window's normal place as the inside's; one that opened
    // maximized and never left that state keeps the place colocar() gave.
    const bool maximizada = windowState().testFlag(Qt::WindowMaximized);
    QRect lugar(pos(), size());
    if (maximizada || isMinimized()) {
        lugar = normalGeometry();
        if (m_borde)
            lugar.translate(-*m_borde);
    }
    m_prog.preferencias().guardarVentanaPrincipal({lugar, maximizada});
}

void PpalMdi::verBorde() {
    if (isVisible() && windowState() == Qt::WindowNoState)
        m_borde = geometry().topLeft() - pos();
}

void PpalMdi::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    verBorde();
}

void PpalMdi::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    verBorde();
}

QAction* PpalMdi::accion(const QString& id) const {
    return m_acciones.value(id.toCaseFolded());
}

void PpalMdi::crearAcciones() {
    // The tools' actions are the core's own; the window gives them pictures.
    for (const Herramienta& h : m_prog.barra().herramientas()) {
        if (h.id == herramienta::CboMag || h.id == herramienta::TxtHoja)
            continue; // fields on the toolbar, not commands
        if (h.id == herramienta::MnuRecientes) {
            crearRecientes(h);
            continue;
        }
        h.accion->setIcon(IconoHerramienta(h.id));
        m_acciones.insert(h.id.toCaseFolded(), h.accion);
    }
}

void PpalMdi::crearRecientes(const Herramienta& h) {
    m_recientes = new QMenu(h.titulo(), this);
    m_recientes->setObjectName(h.id);
    m_recientes->setToolTipsVisible(true);
    m_recientes->setIcon(IconoHerramienta(h.id));
    QAction* a = m_recientes->menuAction();
    a->setObjectName(h.id);
    m_acciones.insert(h.id.toCaseFolded(), a);
    connect(&m_prog.principal.recientes, &TrabajosRecientes::cambiada, this,
            &PpalMdi::llenarRecientes);
    llenarRecientes();
    // Its entries are its commands; its own action stands in the menu.
    m_prog.barra().marcarImplementada(h.id);
    connect(h.accion, &QAction::enabledChanged, a, &QAction::setEnabled);
    connect(h.accion, &QAction::changed, a, [a, h] { a->setToolTip(h.accion->toolTip()); });
    a->setEnabled(h.accion->isEnabled());
    a->setToolTip(h.accion->toolTip());
    a->setStatusTip(h.accion->statusTip());
}

void PpalMdi::llenarRecientes() {
    m_recientes->clear();
    const QStringList& lista = m_prog.principal.recientes.lista();
    if (lista.isEmpty())
        m_recientes->addAction(QStringLiteral("(vacío)"))->setEnabled(false);
    for (int i = 0; i < lista.size(); ++i) {
        const QString ruta = lista.at(i);
        QAction* a = m_recientes->addAction(TrabajosRecientes::Titulo(i, ruta, lista));
        a->setToolTip(QDir::toNativeSeparators(ruta));
        a->setStatusTip(a->toolTip());
        // Queued: opening changes the list, and with it this very entry.
        connect(
            a, &QAction::triggered, this,
            [this, ruta] { AbrirReciente(m_prog.principal, m_prog.ciclo, ruta); },
            Qt::QueuedConnection);
    }
}

void PpalMdi::crearMenus() {
    BarraHerramientas& barra = m_prog.barra();
    const auto llenar = [&](QMenu* menu, const Menu& m) {
        menu->setObjectName(m.id);
        for (const QString& e : m.entradas) {
            if (e == u"-") {
                menu->addSeparator();
            } else if (e == herramienta::CboMag) {
                // The zoom field itself lives on the toolbar; this entry takes
                // the operator there.
                QAction* a = menu->addAction(QStringLiteral("&Zoom"));
                a->setObjectName(herramienta::CboMag);
                connect(a, &QAction::triggered, this, [this] {
                    m_zoom->setFocus();
                    m_zoom->showPopup();
                });
                QAction* campo = barra.accion(herramienta::CboMag);
                connect(campo, &QAction::enabledChanged, a, &QAction::setEnabled);
                a->setEnabled(campo->isEnabled());
            } else {
                menu->addAction(accion(e));
            }
        }
    };
    for (const Menu& m : barra.menus()) {
        QMenu* menu = menuBar()->addMenu(m.titulo);
        llenar(menu, m);
        // Opening the menu bar forgets the point last clicked on the sheet; the
        // sheet's own pop-up menu keeps it.
        connect(menu, &QMenu::aboutToShow, this,
                [this] { m_prog.editor.seleccion().puntoInsercion().marcado = false; });
    }
    for (const Menu& m : barra.menusEmergentes()) {
        auto* menu = new QMenu(m.titulo, this);
        llenar(menu, m);
        m_emergentes.insert(m.id, menu);
    }
}

void PpalMdi::crearBanda() {
    BarraHerramientas& barra = m_prog.barra();
    QToolBar* banda = addToolBar(barra.tituloBanda());
    banda->setObjectName(barra.tituloBanda());
    // Pictures only, so the band fits a 1024-pixel screen; the tooltips name
    // each tool and its key.
    banda->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString& e : barra.banda()) {
        if (e == u"-") {
            banda->addSeparator();
        } else if (e == herramienta::CboMag) {
            banda->addWidget(crearCampoZoom(banda));
        } else if (e == herramienta::TxtHoja) {
            banda->addWidget(crearCampoHoja(banda));
        } else if (e == u"ID_Label") {
            banda->addWidget(new QLabel(QStringLiteral(" % "), banda));
        } else if (e == u"LblPos") {
            auto* l = new QLabel(banda);
            l->setObjectName(QStringLiteral("LblPos"));
            banda->addWidget(l);
        } else {
            QAction* a = accion(e);
            banda->addAction(a);
            // The help button drops the help menu down.
            if (e == herramienta::BtnHelp)
                if (auto* b = qobject_cast<QToolButton*>(banda->widgetForAction(a))) {
                    b->setPopupMode(QToolButton::MenuButtonPopup);
                    b->setMenu(menuBar()->findChild<QMenu*>(herramienta::MnuAyuda));
                }
        }
    }
}

QComboBox* PpalMdi::crearCampoZoom(QWidget* padre) {
    EstadoVista& vista = m_prog.vista();
    m_zoom = new QComboBox(padre);
    m_zoom->setObjectName(herramienta::CboMag);
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the zoom: no completion from the list ("7" is 7 %, not 70).
    m_zoom->setCompleter(nullptr);
    m_zoom->setMinimumContentsLength(4);
    for (int z : EstadoVista::EntradasZoom())
        m_zoom->addItem(QString::number(z));
    m_zoom->setEnabled(m_prog.barra().utilizable(herramienta::CboMag));
    mostrarZoom();
    // A choice from the list, and Enter in the text, each read once; the
    // field then shows the zoom as it stands (a refused entry is put back).
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, [this, &vista] {
        m_introZoom = true;
        vista.IntroducirZoom(m_zoom->currentText(), OrigenZoom::Intro);
        mostrarZoom();
        QTimer::singleShot(0, this, [this] { m_introZoom = false; });
    });
    connect(m_zoom, &QComboBox::activated, this, [this, &vista](int i) {
        if (m_introZoom || i < 0)
            return;
        vista.IntroducirZoom(m_zoom->itemText(i), OrigenZoom::Lista);
        mostrarZoom();
    });
    return m_zoom;
}

void PpalMdi::mostrarZoom() {
    if (m_zoom)
        m_zoom->setEditText(m_prog.vista().textoZoom());
}

QWidget* PpalMdi::crearCampoHoja(QWidget* padre) {
    BarraHerramientas& barra = m_prog.barra();
    const Herramienta& h = *barra.herramienta(herramienta::TxtHoja);
    auto* caja = new QWidget(padre);
    caja->setObjectName(QStringLiteral("CampoHoja"));
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    fila->addWidget(new QLabel(h.titulo(), caja));
    // What is typed is the sheet, as typed; Enter shows it.
    m_hoja = new QLineEdit(caja);
    m_hoja->setObjectName(herramienta::TxtHoja);
    m_hoja->setToolTip(h.consejo);
    m_hoja->setAlignment(Qt::AlignRight);
    // Four digits in sight (a longer number scrolls); the band fits a
    // 1024-pixel window.
    m_hoja->setFixedWidth(m_hoja->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 10);
    m_hoja->setEnabled(barra.utilizable(h.id));
    fila->addWidget(m_hoja);
    m_totalHojas = new QLabel(caja);
    m_totalHojas->setObjectName(QStringLiteral("LblTotalHojas"));
    fila->addWidget(m_totalHojas);
    connect(m_hoja, &QLineEdit::returnPressed, this, [this] {
        if (m_prog.documento().abierto())
            m_prog.editor.IntroducirHoja(m_hoja->text());
        mostrarHoja(); // a refused entry is put back
    });
    // Left without Enter: the field shows the sheet shown again.
    connect(m_hoja, &QLineEdit::editingFinished, this, [this] {
        if (!m_hoja->hasFocus())
            mostrarHoja();
    });
    return caja;
}

void PpalMdi::mostrarHoja() {
    if (!m_hoja)
        return;
    const bool abierto = m_prog.documento().abierto();
    const EstadoVista& v = m_prog.vista();
    m_hoja->setText(abierto ? QString::number(v.hoja()) : QString());
    m_totalHojas->setText(abierto ? QStringLiteral("de %1").arg(v.hojas()) : QString());
}

void PpalMdi::crearBarraEstado() {
    auto* barra = statusBar();
    for (Panel p : kPaneles) {
        m_paneles[static_cast<int>(p)] = new QLabel(barra);
        panel(p)->setObjectName(QStringLiteral("Panel%1").arg(static_cast<int>(p) + 1));
    }
    panel(Panel::Posicion)->setMinimumWidth(180);
    // The sheet's panel with its orientation's picture.
    auto* caja = new QWidget(barra);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 0);
    panel(Panel::Hoja)->setParent(caja);
    m_imagenHoja = new QLabel(caja);
    m_imagenHoja->setObjectName(QStringLiteral("ImagenHoja"));
    fila->addWidget(panel(Panel::Hoja));
    fila->addWidget(m_imagenHoja);
    barra->addWidget(panel(Panel::Posicion), 1);
    barra->addWidget(caja, 1);
    // The sheet shown, then the printer at the far right.
    barra->addPermanentWidget(panel(Panel::HojaTirada));
    barra->addPermanentWidget(panel(Panel::Impresora));
}

void PpalMdi::actualizarAccion(const QString& id) {
    // The commands' actions keep their own state; the two fields follow theirs.
    BarraHerramientas& barra = m_prog.barra();
    if (id == herramienta::CboMag && m_zoom)
        m_zoom->setEnabled(barra.utilizable(id));
    else if (id == herramienta::TxtHoja && m_hoja)
        m_hoja->setEnabled(barra.utilizable(id));
}

void PpalMdi::actualizarPanel(Panel n) {
    const EstadoVentana& p = m_prog.ventana;
    panel(n)->setText(p.panel(n));
    if (n == Panel::Hoja) {
        m_imagenHoja->setPixmap(ImagenOrientacion(p.hojaVertical(), 16));
        m_imagenHoja->setToolTip(p.hojaVertical() ? QStringLiteral("Vertical")
                                                  : QStringLiteral("Horizontal"));
    }
}

void PpalMdi::editorCambiado(bool abierto) {
    mostrarHoja();
    if (abierto && !m_editor) {
        m_editor = new FrmDrag(m_prog.documento(), m_prog.editor, m_centro);
        m_editor->hoja()->abrirPropiedades = [this](int i) { MostrarPropiedades(i); };
        m_editor->hoja()->pasoZoom = [this](int sentido) { m_prog.vista().PasoZoom(sentido); };
        m_editor->hoja()->fijarFondo(&m_prog.fondo);
        m_editor->hoja()->abrirMenu = [this](const QString& id) {
            if (QMenu* m = m_emergentes.value(id))
                m->popup(QCursor::pos());
        };
        m_centro->addWidget(m_editor);
        m_centro->setCurrentWidget(m_editor);
        // The sheet takes the keys (the arrows, Re Pág / Av Pág) from the start.
        m_editor->hoja()->setFocus();
    } else if (!abierto && m_editor) {
        statusBar()->clearMessage(); // the last tool's text belonged to the job
        m_centro->removeWidget(m_editor);
        m_editor->deleteLater();
        m_editor = nullptr;
    }
}

void PpalMdi::terminar(int codigo) {
    if (!m_terminando)
        guardarLugar();
    m_terminando = true;
    QCoreApplication::exit(codigo);
}

void PpalMdi::closeEvent(QCloseEvent* e) {
    if (m_terminando || m_prog.ciclo.Salir()) {
        if (!m_terminando)
            guardarLugar();
        m_terminando = true;
        e->accept();
        QCoreApplication::exit(0);
    } else {
        e->ignore();
    }
}

void PpalMdi::dragEnterEvent(QDragEnterEvent* e) {
    dragMoveEvent(e); // refused from the start when it brings no job
}

void PpalMdi::dragMoveEvent(QDragMoveEvent* e) {
    // Any file is taken: one that is no job is told why it does not open.
    if (Arrastrados(e->mimeData()).isEmpty())
        e->ignore();
    else
        e->acceptProposedAction();
}

void PpalMdi::dropEvent(QDropEvent* e) {
    const QStringList rutas = Arrastrados(e->mimeData());
    const QString ruta = TrabajoSoltado(rutas);
    if (rutas.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    if (ruta.isEmpty()) {
        QTimer::singleShot(0, this, [this, rutas] { AvisarNoSoltado(m_prog.principal, rutas); });
        return;
    }
    // After the drop has ended: the program the file came from is not kept
    // waiting while the save prompt or a message is up.
    QTimer::singleShot(0, this,
                       [this, ruta] { AbrirTrabajoDirecto(m_prog.principal, m_prog.ciclo, ruta); });
}

void PpalMdi::MostrarPropiedades(int i) {
    Principal& p = m_prog.principal;
    Preferencias& pref = p.preferencias;
    PropiedadesCuadro propiedades(p.documento, pref, p.mensajes());
    if (!propiedades.Abrir(i))
        return;
    // The program's printer's resolution, for the thin-module warning.
    if (const auto nombre = pref.impresora())
        if (const auto imp = p.impresoras().crear(*nombre)) {
            propiedades.impresora = *nombre;
            propiedades.puntosImpresora = imp->geometria().puntosPorPulgadaX;
        }
    FrmProp dialogo(propiedades, this);
    if (const auto lugar = pref.lugarVentana()) {
        // Where it was left, as long as its title bar is on a screen.
        const QRect titulo(*lugar, QSize(dialogo.sizeHint().width(), 30));
        const auto pantallas = QGuiApplication::screens();
        if (std::any_of(pantallas.begin(), pantallas.end(),
                        [&](const QScreen* s) { return s->availableGeometry().contains(titulo); }))
            dialogo.setGeometry(QRect(*lugar, dialogo.sizeHint()));
    }
    dialogo.exec();
    // What the dialog wrote into the job (at once for the font and colour, on
    // OK for the rest) is drawn by the editor as it changes.
    m_prog.herramientas.LeerPortapapeles();
    if (!dialogo.isMinimized())
        pref.guardarLugarVentana(dialogo.lugarAlCerrar());
}
