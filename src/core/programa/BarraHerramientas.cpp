/*
 * Keeps the registry of the main window's tools and keeps each QAction's tooltip and enabled state
 * in step with the tool's own flags. The constructor registers every tool through agregar, which
 * appends it to m_herramientas and indexes its position in m_indice under the case-folded id. It
 * then sets the desktop shortcuts and builds the menus, pop-ups and band as id lists. Each setter
 * finds the tool with buscar, changes the Herramienta, calls reflejar to push the result onto the
 * action, and emits cambiada when something changed.
 */
#include "BarraHerramientas.h"
#include "core/programa/Herramientas.h"

// A tool starts with habilitada and implementada false, so its action is disabled until
// habilitar(id, true) and conectar have both run for it. The action is parented to this object,
// which deletes it with itself.
void BarraHerramientas::agregar(const QString& id, const QString& titulo, const QString& consejo,
                                bool conmutable) {
    Herramienta h;
    h.id = id;
    h.consejo = consejo;
    h.conmutable = conmutable;
    h.accion = new QAction(titulo, this);
    h.accion->setObjectName(id);
    h.accion->setCheckable(conmutable);
    // The operator's toggle: its state is shown before its command runs.
    if (conmutable)
        connect(h.accion, &QAction::toggled, this, [this, id] { emit cambiada(id); });
    // The index is taken before push_back, so it is the new element's position. A second id that
    // folds to the same key would replace the first in m_indice. Pointers from buscar address
    // vector elements; agregar is only called during construction, so they stay valid afterwards.
    m_indice.insert(h.id.toCaseFolded(), static_cast<int>(m_herramientas.size()));
    m_herramientas.push_back(h);
    reflejar(m_herramientas.back());
}

// Precondition: id is registered, because the result of buscar is dereferenced without a test.
// After the keys change, reflejar rebuilds the tooltip so it names the new first key.
void BarraHerramientas::fijarAtajos(const QString& id, const QList<QKeySequence>& atajos) {
    Herramienta* h = buscar(id);
    h->accion->setShortcuts(atajos);
    reflejar(*h);
}

// The tooltip is consejo, or the caption with its '&' removed when consejo is empty, followed by
// the first shortcut in the platform's notation. For example, BtnAbrir has no consejo and Ctrl+O,
// so its tooltip is "Abrir (Ctrl+O)". The status tip stays the bare consejo, which is empty for
// such tools.
void BarraHerramientas::reflejar(Herramienta& h) {
    QAction* a = h.accion;
    QString consejo = h.consejo.isEmpty() ? a->text().remove(u'&') : h.consejo;
    if (!a->shortcut().isEmpty())
        consejo += QStringLiteral(" (%1)").arg(a->shortcut().toString(QKeySequence::NativeText));
    a->setToolTip(consejo);
    a->setStatusTip(h.consejo);
    a->setEnabled(h.habilitada && h.implementada);
}

// All tools must exist before fijarAtajosDeEscritorio looks them up. The three list builders only
// store ids, so their order among themselves does not matter.
BarraHerramientas::BarraHerramientas(QObject* padre) : QObject(padre) {
    registrarArchivo();
    registrarEdicion();
    registrarVistaYAyuda();
    fijarAtajosDeEscritorio();
    armarMenus();
    armarEmergentes();
    armarBanda();
}

// Each tool is one registration: its id, caption, tooltip and whether it
// toggles; its picture is the window's (by id).
void BarraHerramientas::registrarArchivo() {
    // An empty consejo makes reflejar fall back to the caption, so this tool's tooltip is built
    // from "&Abrir" plus its key.
    agregar(herramienta::BtnAbrir, QStringLiteral("&Abrir"), {});
    // A submenu: its entries are the recent jobs, each opening its file.
    agregar(herramienta::MnuRecientes, QStringLiteral("&Trabajos recientes"),
            QStringLiteral("Abrir uno de los últimos trabajos abiertos o guardados"));
    agregar(herramienta::BtnNuevo, QStringLiteral("&Nuevo"), {});
    agregar(herramienta::BtnNuevoPlantilla, QStringLiteral("Nuevo &desde plantilla..."),
            QStringLiteral("Un trabajo nuevo hecho de un talonario listo para usar"));
    agregar(herramienta::BtnNuevoFiscal, QStringLiteral("Nuevo tra&bajo fiscal..."),
            QStringLiteral("Comprobantes fiscales de un preset y su autorización"));
    agregar(herramienta::BtnGuardar, QStringLiteral("&Guardar"), QStringLiteral("Guardar "));
    agregar(herramienta::BtnGuardComo, QStringLiteral("Guardar co&mo..."), {});
    agregar(herramienta::BtnConfigurarHoja, QStringLiteral("C&onfigurar página"), {});
    agregar(herramienta::BtnSeleccionarPrint, QStringLiteral("Selecciona&r impresora"),
            QStringLiteral("Selecionar impresora"));
    agregar(herramienta::BtnPrueba, QStringLiteral("&Prueba"),
            QStringLiteral("Impresión de prueba"));
    agregar(herramienta::BtnImprimir, QStringLiteral("&Imprimir"),
            QStringLiteral("Imprimir trabajo"));
    agregar(herramienta::BtnReimprimirNumeros, QStringLiteral("Reimprimir núm&eros..."),
            QStringLiteral("Imprimir de nuevo las hojas de los números estropeados"));
    agregar(herramienta::BtnExportarPdf, QStringLiteral("E&xportar a PDF..."),
            QStringLiteral("Exportar la tirada a un archivo PDF"));
    agregar(herramienta::BtnTalonarios, QStringLiteral("Ta&lonarios..."),
            QStringLiteral("Partes y leyendas, juegos por talonario, tapas y pilas de la tirada"));
    agregar(herramienta::BtnVerificarTirada, QStringLiteral("Veri&ficar tirada..."),
            QStringLiteral("Leer los escaneos de la tirada impresa y compararlos con lo que "
                           "imprimió cada hoja"));
    agregar(herramienta::BtnHojaEntrega, QStringLiteral("&Hoja de entrega..."),
            QStringLiteral("Los talonarios y las pilas de la tirada, y cómo apilarlas: "
                           "imprimir, ver o guardar en PDF"));
    agregar(herramienta::BtnCerrarTrabajo, QStringLiteral("&Cerrar trabajo"),
            QStringLiteral("Cerrar trabajo"));
    agregar(herramienta::BtnSalir, QStringLiteral("&Salir"), QStringLiteral("Salir del programa"));
}

void BarraHerramientas::registrarEdicion() {
    agregar(herramienta::BtnNuevocuadro, QStringLiteral("&Nuevo cuadro"),
            QStringLiteral("Insertar un nuevo cuadro"));
    agregar(herramienta::BtnPropiedades, QStringLiteral("&Propiedades"),
            QStringLiteral("Propiedades cuadro activo"));
    agregar(herramienta::BtnCortar, QStringLiteral("C&ortar"), QStringLiteral("Cortar selección"));
    agregar(herramienta::BtnCopiar, QStringLiteral("&Copiar"), QStringLiteral("Copiar selección"));
    agregar(herramienta::BtnPegar, QStringLiteral("Pe&gar"), QStringLiteral("Pegar"));
    agregar(herramienta::BtnBorrar, QStringLiteral("&Borrar"),
            QStringLiteral("Borrar cuadro/s activo/s"));
    // The trailing true makes the action checkable and connects its toggled signal to cambiada.
    // Only the five Ver/Organizar aids registered this way are toggles.
    agregar(herramienta::BtnLineasGuia, QStringLiteral("&Lineas guía"),
            QStringLiteral("Insertar lineas guía al cuadro activo"), true);
    agregar(herramienta::BtnBloquear, QStringLiteral("Bloq&uear"),
            QStringLiteral("Bloquear cuadro activo"), true);
    agregar(herramienta::BtnEjes, QStringLiteral("&Ejes centrales"),
            QStringLiteral("Visualizar ejes centrales"), true);
    agregar(herramienta::BtnRegla, QStringLiteral("Regla"), QStringLiteral("Visualizar reglas"),
            true);
    agregar(herramienta::BtnMargenes, QStringLiteral("Márgenes"),
            QStringLiteral("Visualizar márgenes de impresión"), true);
    agregar(herramienta::BtnAlinearHorizontal, QStringLiteral("Alinear &horizontal"),
            QStringLiteral("Alinear horizontal"));
    agregar(herramienta::BtnAlinearvertical, QStringLiteral("Alinear &vertical"),
            QStringLiteral("Alinear vertical"));
    agregar(herramienta::BtnAjustesImpresion, QStringLiteral("&Ajustar impresión"),
            QStringLiteral("Ajustes de  impresión"));
    agregar(herramienta::BtnOpciones, QStringLiteral("O&pciones..."), {});
    agregar(herramienta::BtnHistorialTiradas, QStringLiteral("&Historial de tiradas..."),
            QStringLiteral("Las tiradas impresas: reimprimir hojas o continuar una tirada"));
    agregar(herramienta::BtnRegistroNumeracion, QStringLiteral("Registro de &numeración..."),
            QStringLiteral("Clientes, autorizaciones, anulaciones, entregas y la conciliación de "
                           "la numeración"));
}

void BarraHerramientas::registrarVistaYAyuda() {
    agregar(herramienta::BtnAyuda, QStringLiteral("&Ayuda"), {});
    // BtnHelp is the one the band shows, while BtnAyuda carries F1 and sits in the Ayuda menu.
    // They are two tools with separate actions.
    agregar(herramienta::BtnHelp, QStringLiteral("Ayuda"), QStringLiteral("Ayuda"));
    agregar(herramienta::BtnAcercade, QStringLiteral("Acerca &de..."), {});
    // CboMag and TxtHoja are registered like any tool so that the menu, pop-up and band lists can
    // place them by id and their enabled state is tracked.
    agregar(herramienta::CboMag, QStringLiteral("Zoom"), {});
    agregar(herramienta::TxtHoja, QStringLiteral("Hoja"),
            QStringLiteral("Hoja de la tirada que se ve (Re Pág, Av Pág, Inicio, Fin)"));
    agregar(herramienta::BtnDeshacer, QStringLiteral("&Deshacer"), QStringLiteral("Deshacer"));
    agregar(herramienta::BtnRehacer, QStringLiteral("&Rehacer"), QStringLiteral("Rehacer"));
    agregar(herramienta::BtnSeleccionarTodo, QStringLiteral("Seleccionar &todo"),
            QStringLiteral("Seleccionar todos los cuadros"));
    agregar(herramienta::BtnAcercar, QStringLiteral("&Acercar"), QStringLiteral("Acercar"));
    agregar(herramienta::BtnAlejar, QStringLiteral("Ale&jar"), QStringLiteral("Alejar"));
    agregar(herramienta::BtnVistaPreliminar, QStringLiteral("&Vista preliminar"),
            QStringLiteral("Ver las hojas de la tirada antes de imprimir"));
    agregar(herramienta::BtnRepetir, QStringLiteral("&Repetir..."),
            QStringLiteral("Repetir los cuadros seleccionados a lo ancho y a lo alto"));
    agregar(herramienta::BtnContinuarNumeracion, QStringLiteral("&Continuar numeración..."),
            QStringLiteral("Que la próxima tirada empiece donde termina esta"));
    // The form under the boxes: shown on screen only, never printed.
    agregar(herramienta::BtnImagenFondo, QStringLiteral("Imagen de &fondo..."),
            QStringLiteral("Mostrar bajo los cuadros una imagen del impreso (no se imprime)"));
    agregar(herramienta::BtnQuitarFondo, QStringLiteral("&Quitar imagen de fondo"),
            QStringLiteral("Dejar de mostrar la imagen de fondo de este trabajo"));
}

void BarraHerramientas::fijarAtajosDeEscritorio() {
    // The keys desktop programs use for the same commands (written out: the
    // platform's standard keys need a running GUI, and these are the same).
    const auto atajos = [this](const QString& id, const QList<QKeySequence>& teclas) {
        // Each call goes through fijarAtajos, so the tool's tooltip gains its key as soon as it is
        // set.
        fijarAtajos(id, teclas);
    };
    atajos(herramienta::BtnNuevo, {QKeySequence(Qt::CTRL | Qt::Key_N)});
    atajos(herramienta::BtnAbrir, {QKeySequence(Qt::CTRL | Qt::Key_O)});
    atajos(herramienta::BtnGuardar, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    atajos(herramienta::BtnGuardComo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    atajos(herramienta::BtnImprimir, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    atajos(herramienta::BtnCerrarTrabajo, {QKeySequence(Qt::CTRL | Qt::Key_W)});
    atajos(herramienta::BtnSalir, {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    atajos(herramienta::BtnCortar, {QKeySequence(Qt::CTRL | Qt::Key_X)});
    atajos(herramienta::BtnCopiar, {QKeySequence(Qt::CTRL | Qt::Key_C)});
    atajos(herramienta::BtnPegar, {QKeySequence(Qt::CTRL | Qt::Key_V)});
    atajos(herramienta::BtnBorrar, {QKeySequence(Qt::Key_Delete)});
    // With two sequences the first is the action's primary shortcut, so the tooltip shows
    // Alt+Return while Alt+Enter on the keypad works as well.
    atajos(herramienta::BtnPropiedades,
           {QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    atajos(herramienta::BtnAyuda, {QKeySequence(Qt::Key_F1)});
    atajos(herramienta::BtnDeshacer, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    // The tooltip names Ctrl+Shift+Z; Ctrl+Y is accepted too.
    atajos(herramienta::BtnRehacer,
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    atajos(herramienta::BtnSeleccionarTodo, {QKeySequence(Qt::CTRL | Qt::Key_A)});
    // The tooltip names Ctrl++, and Ctrl+= is accepted as a second key for the same command.
    atajos(herramienta::BtnAcercar,
           {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    atajos(herramienta::BtnAlejar, {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
}

// Each Menu is an id, a caption with its access letter, and entries where "-" marks a separator.
// One tool may sit in several menus and shares its single QAction: BtnSeleccionarPrint appears in
// both Archivo and Herramientas, so enabling it shows in both.
void BarraHerramientas::armarMenus() {
    const QString s = QStringLiteral("-");
    m_menus = {
        {herramienta::MnuArchivo,
         QStringLiteral("&Archivo"),
         {herramienta::BtnAbrir,
          herramienta::MnuRecientes,
          s,
          herramienta::BtnNuevo,
          herramienta::BtnNuevoPlantilla,
          herramienta::BtnNuevoFiscal,
          herramienta::BtnGuardar,
          herramienta::BtnGuardComo,
          s,
          herramienta::BtnConfigurarHoja,
          s,
          herramienta::BtnSeleccionarPrint,
          herramienta::BtnPrueba,
          herramienta::BtnVistaPreliminar,
          herramienta::BtnImprimir,
          herramienta::BtnReimprimirNumeros,
          herramienta::BtnExportarPdf,
          herramienta::BtnTalonarios,
          herramienta::BtnHojaEntrega,
          herramienta::BtnVerificarTirada,
          s,
          herramienta::BtnCerrarTrabajo,
          s,
          herramienta::BtnSalir}},
        {herramienta::MnuEdicion,
         QStringLiteral("&Edición"),
         {herramienta::BtnDeshacer, herramienta::BtnRehacer, s, herramienta::BtnNuevocuadro, s,
          herramienta::BtnPropiedades, s, herramienta::BtnCortar, herramienta::BtnCopiar,
          herramienta::BtnPegar, herramienta::BtnBorrar, s, herramienta::BtnSeleccionarTodo}},
        {herramienta::MnuVer,
         QStringLiteral("&Ver"),
         {herramienta::BtnLineasGuia, s, herramienta::BtnEjes, herramienta::BtnMargenes,
          herramienta::BtnRegla, s, herramienta::BtnAcercar, herramienta::BtnAlejar,
          herramienta::CboMag, s, herramienta::BtnImagenFondo, herramienta::BtnQuitarFondo}},
        {herramienta::MnuOrganizar,
         QStringLiteral("&Organizar"),
         {herramienta::BtnBloquear, s, herramienta::BtnAlinearHorizontal,
          herramienta::BtnAlinearvertical, s, herramienta::BtnRepetir}},
        {herramienta::MnuHerramientas,
         QStringLiteral("&Herramientas"),
         {herramienta::BtnSeleccionarPrint, herramienta::BtnAjustesImpresion,
          herramienta::BtnHistorialTiradas, herramienta::BtnRegistroNumeracion, s,
          herramienta::BtnContinuarNumeracion, s, herramienta::BtnOpciones}},
        {herramienta::MnuAyuda,
         QStringLiteral("A&yuda"),
         {herramienta::BtnAyuda, herramienta::BtnAcercade}},
    };
}

// These menus use the same format as the main menus and reuse the same actions. A box's pop-up
// thus disables Cortar exactly when the Edición menu does.
void BarraHerramientas::armarEmergentes() {
    const QString s = QStringLiteral("-");
    m_emergentes = {
        {herramienta::MnuHoja,
         QStringLiteral("Menu hoja"),
         {herramienta::BtnNuevocuadro, s, herramienta::BtnPegar, s, herramienta::BtnRegla,
          herramienta::BtnEjes, s, herramienta::BtnMargenes, herramienta::BtnConfigurarHoja, s,
          herramienta::BtnImprimir, herramienta::CboMag, herramienta::BtnOpciones}},
        {herramienta::MnuCuadro,
         QStringLiteral("Menu cuadro"),
         {herramienta::BtnPropiedades, s, herramienta::BtnCortar, herramienta::BtnCopiar,
          herramienta::BtnBorrar, s, herramienta::BtnBloquear, s, herramienta::BtnLineasGuia,
          herramienta::BtnAlinearHorizontal, herramienta::BtnAlinearvertical,
          herramienta::BtnRepetir}},
    };
}

void BarraHerramientas::armarBanda() {
    const QString s = QStringLiteral("-");
    // The band is a flat id list in display order. Besides tool ids and separators it holds
    // "ID_Label" and "LblPos", which agregar never registers, so existe is false for them and
    // buscar returns nullptr.
    m_banda = {herramienta::BtnAbrir,
               herramienta::BtnGuardar,
               herramienta::BtnNuevo,
               s,
               herramienta::BtnDeshacer,
               herramienta::BtnRehacer,
               s,
               herramienta::BtnNuevocuadro,
               s,
               herramienta::BtnCortar,
               herramienta::BtnCopiar,
               herramienta::BtnPegar,
               herramienta::BtnBorrar,
               s,
               herramienta::BtnPropiedades,
               s,
               herramienta::BtnLineasGuia,
               s,
               herramienta::BtnBloquear,
               s,
               herramienta::CboMag,
               "ID_Label",
               herramienta::TxtHoja,
               s,
               herramienta::BtnEjes,
               herramienta::BtnRegla,
               herramienta::BtnMargenes,
               s,
               herramienta::BtnPrueba,
               herramienta::BtnImprimir,
               herramienta::BtnConfigurarHoja,
               s,
               herramienta::BtnHelp,
               s,
               herramienta::BtnSalir,
               s,
               "LblPos"};
}

// The key is folded the same way agregar folded it, so "btnabrir" and "BTNABRIR" reach the same
// tool. The returned pointer is the live element, so changes through it take effect at once.
Herramienta* BarraHerramientas::buscar(const QString& id) {
    const auto it = m_indice.constFind(id.toCaseFolded());
    return it == m_indice.cend() ? nullptr : &m_herramientas[*it];
}

// This reuses buscar by casting away const; buscar only reads the index, so nothing is written
// through the cast.
const Herramienta* BarraHerramientas::herramienta(const QString& id) const {
    return const_cast<BarraHerramientas*>(this)->buscar(id);
}

QAction* BarraHerramientas::accion(const QString& id) const {
    const Herramienta* h = herramienta(id);
    return h ? h->accion : nullptr;
}

// Gives back the spelling used at registration, whatever casing was passed in. An unknown id gives
// an empty string.
QString BarraHerramientas::idCanonico(const QString& id) const {
    const Herramienta* h = herramienta(id);
    return h ? h->id : QString();
}

// This reports only the state asked for through habilitar, even when no command is wired.
// utilizable also requires implementada.
bool BarraHerramientas::habilitada(const QString& id) const {
    const Herramienta* h = herramienta(id);
    return h && h->habilitada;
}

bool BarraHerramientas::utilizable(const QString& id) const {
    const Herramienta* h = herramienta(id);
    return h && h->habilitada && h->implementada;
}

// An unknown id or an unchanged state does nothing and emits nothing, so repeated calls with the
// same value are cheap and silent.
void BarraHerramientas::habilitar(const QString& id, bool si) {
    Herramienta* h = buscar(id);
    if (!h || h->habilitada == si)
        return;
    h->habilitada = si;
    reflejar(*h);
    emit cambiada(h->id);
}

// Both caption and consejo are compared, and a change in either rewrites both and rebuilds the
// tooltip with the key. The caption keeps any '&' given, so the menu's access letter follows the
// new text.
void BarraHerramientas::fijarTitulo(const QString& id, const QString& titulo,
                                    const QString& consejo) {
    Herramienta* h = buscar(id);
    if (!h || (h->titulo() == titulo && h->consejo == consejo))
        return;
    h->accion->setText(titulo);
    h->consejo = consejo;
    reflejar(*h);
    emit cambiada(h->id);
}

// This change is one-way, since nothing here clears implementada. conectar calls it after
// connecting the trigger, which turns an enabled tool usable.
void BarraHerramientas::marcarImplementada(const QString& id) {
    Herramienta* h = buscar(id);
    if (!h || h->implementada)
        return;
    h->implementada = true;
    reflejar(*h);
    emit cambiada(h->id);
}

// False for an unknown id and for a tool that does not toggle, since a non-checkable action is
// never checked.
bool BarraHerramientas::pulsada(const QString& id) const {
    const Herramienta* h = herramienta(id);
    return h && h->pulsada();
}

// Tools that do not toggle are ignored. setChecked does not trigger the action, so no command
// runs, but toggled still fires and agregar's connection emits cambiada.
void BarraHerramientas::reflejarPulsada(const QString& id, bool si) {
    Herramienta* h = buscar(id);
    if (h && h->conmutable)
        h->accion->setChecked(si);
}

// The change goes through pulsar, so it happens by trigger(), which flips the checkable action and
// runs its command. A disabled toggle therefore stays as it stands, and pulsada keeps reporting
// the old state.
void BarraHerramientas::fijarPulsada(const QString& id, bool si) {
    const Herramienta* h = buscar(id);
    if (h && h->conmutable && h->pulsada() != si)
        pulsar(h->id);
}

// An unknown id, or an action that reflejar left disabled because it is not habilitada or not
// implementada, is ignored.
void BarraHerramientas::pulsar(const QString& id) {
    const Herramienta* h = buscar(id);
    if (h && h->accion->isEnabled())
        h->accion->trigger();
}

#include "moc_BarraHerramientas.cpp"
