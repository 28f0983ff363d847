/*
 * Gives each tool id its picture: a freedesktop theme name where one fits, and always the
 * program's own SVG under :/iconos as the fallback. The table is built once, on first use, with
 * its keys case-folded, so lookups ignore case. IconoHerramienta looks an id up and returns a null
 * icon for one the table lacks. With a theme name it asks the desktop theme first and falls back
 * to the program's drawing; without one it uses the drawing directly. IconoPrograma takes its
 * picture from the same resource folder.
 */
#include "Iconos.h"
#include "core/programa/Herramientas.h"

#include <QHash>

namespace {
// One tool's picture source; several ids may share an entry (BtnAyuda and BtnHelp do).
struct Imagen {
    QString tema;    // the freedesktop icon name; empty when none fits
    QString archivo; // the program's own drawing, under :/iconos
};

// The function-local static is built on the first call and then reused for every lookup. Its
// initialisation runs only once, even with concurrent callers.
const QHash<QString, Imagen>& Imagenes() {
    static const QHash<QString, Imagen> imagenes = [] {
        const std::initializer_list<std::pair<QString, Imagen>> lista = {
            {herramienta::BtnAbrir, {"document-open", "abrir"}},
            {herramienta::MnuRecientes, {"document-open-recent", "recientes"}},
            {herramienta::BtnNuevo, {"document-new", "nuevo"}},
            {herramienta::BtnNuevoPlantilla, {{}, "nuevo-plantilla"}},
            {herramienta::BtnNuevoFiscal, {{}, "nuevo-fiscal"}},
            {herramienta::BtnGuardar, {"document-save", "guardar"}},
            {herramienta::BtnGuardComo, {"document-save-as", "guardar-como"}},
            {herramienta::BtnConfigurarHoja, {"document-page-setup", "configurar-pagina"}},
            {herramienta::BtnSeleccionarPrint, {"printer", "seleccionar-impresora"}},
            {herramienta::BtnPrueba, {{}, "prueba"}},
            {herramienta::BtnImprimir, {"document-print", "imprimir"}},
            {herramienta::BtnVistaPreliminar, {"document-print-preview", "vista-preliminar"}},
            {herramienta::BtnReimprimirNumeros, {{}, "reimprimir-numeros"}},
            {herramienta::BtnExportarPdf, {{}, "exportar-pdf"}},
            {herramienta::BtnHojaEntrega, {{}, "hoja-entrega"}},
            {herramienta::BtnTalonarios, {{}, "talonarios"}},
            {herramienta::BtnCerrarTrabajo, {"window-close", "cerrar-trabajo"}},
            {herramienta::BtnSalir, {"application-exit", "salir"}},
            {herramienta::BtnDeshacer, {"edit-undo", "deshacer"}},
            {herramienta::BtnRehacer, {"edit-redo", "rehacer"}},
            {herramienta::BtnNuevocuadro, {"insert-object", "nuevo-cuadro"}},
            {herramienta::BtnPropiedades, {"document-properties", "propiedades"}},
            {herramienta::BtnCortar, {"edit-cut", "cortar"}},
            {herramienta::BtnCopiar, {"edit-copy", "copiar"}},
            {herramienta::BtnPegar, {"edit-paste", "pegar"}},
            {herramienta::BtnBorrar, {"edit-delete", "borrar"}},
            {herramienta::BtnSeleccionarTodo, {"edit-select-all", "seleccionar-todo"}},
            {herramienta::BtnLineasGuia, {{}, "lineas-guia"}},
            {herramienta::BtnBloquear, {"changes-prevent", "bloquear"}},
            {herramienta::BtnAlinearHorizontal, {{}, "alinear-horizontal"}},
            {herramienta::BtnAlinearvertical, {{}, "alinear-vertical"}},
            {herramienta::BtnEjes, {{}, "ejes"}},
            {herramienta::BtnRegla, {{}, "regla"}},
            {herramienta::BtnMargenes, {{}, "margenes"}},
            {herramienta::BtnAcercar, {"zoom-in", "acercar"}},
            {herramienta::BtnAlejar, {"zoom-out", "alejar"}},
            {herramienta::BtnAjustesImpresion, {{}, "ajustes-impresion"}},
            {herramienta::BtnRepetir, {{}, "repetir"}},
            {herramienta::BtnContinuarNumeracion, {{}, "continuar-numeracion"}},
            {herramienta::BtnHistorialTiradas, {{}, "historial-tiradas"}},
            {herramienta::BtnRegistroNumeracion, {{}, "registro-numeracion"}},
            {herramienta::BtnVerificarTirada, {{}, "verificar-tirada"}},
            {herramienta::BtnOpciones, {"preferences-system", "opciones"}},
            {herramienta::BtnAyuda, {"help-contents", "ayuda"}},
            {herramienta::BtnHelp, {"help-contents", "ayuda"}},
            {herramienta::BtnAcercade, {"help-about", "acerca-de"}},
            {herramienta::BtnImagenFondo, {{}, "imagen-fondo"}},
            {herramienta::BtnQuitarFondo, {{}, "quitar-fondo"}},
        };
        // Keys are stored case-folded so that IconoHerramienta, which folds its argument too,
        // matches an id however it is capitalised. If two ids fold to the same key, QHash::insert
        // keeps the later entry.
        QHash<QString, Imagen> h;
        for (const auto& [id, imagen] : lista)
            h.insert(id.toCaseFolded(), imagen);
        return h;
    }();
    return imagenes;
}

QIcon Propio(const QString& archivo) {
    // The name becomes a resource path: "abrir" gives ":/iconos/abrir.svg".
    return QIcon(QStringLiteral(":/iconos/%1.svg").arg(archivo));
}
} // namespace

QIcon IconoHerramienta(const QString& id) {
    // The lookup folds case exactly as the keys were folded, so an id that differs only in case
    // finds the same entry.
    const auto it = Imagenes().constFind(id.toCaseFolded());
    // Ids without an entry get an empty QIcon, so the action shows text only.
    if (it == Imagenes().cend())
        return {};
    const QIcon propio = Propio(it->archivo);
    // fromTheme returns the fallback when the current theme has no icon of that name. An empty
    // theme name skips the theme altogether.
    return it->tema.isEmpty() ? propio : QIcon::fromTheme(it->tema, propio);
}

QIcon IconoPrograma() {
    // The program's own drawing only; there is no theme lookup for it.
    return Propio(QStringLiteral("velquira"));
}
