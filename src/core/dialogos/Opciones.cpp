/*
 * Holds the options dialog's values and writes them to the preferences. Cargar fills the public
 * fields from the preferences, the printer catalogue and the open document's sheet, then clears
 * the change flags. The widgets edit those fields. Aplicar first asks Rechazo about the ledger
 * location and each country's tax ID; only when nothing is refused does it write the printer, the
 * stored options, the sheet and the ledger and shop settings, in that order. Aceptar applies only
 * when something changed since the last load or apply.
 */
#include "Opciones.h"

#include "core/fiscal/IdentificacionFiscal.h"
#include "core/puertos/Impresora.h"
#include "core/puertos/Mensajes.h"
#include "core/registro/ConexionLibro.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/Preferencias.h"

namespace {
// The countries whose shop data is loaded, checked and stored; their ClavePais keys index
// imprenta.
constexpr Pais kPaises[] = {Pais::Argentina, Pais::Peru, Pais::Colombia, Pais::Paraguay};
} // namespace

Opciones::Opciones(Documento& documento, Preferencias& preferencias, CatalogoImpresoras& impresoras,
                   Mensajes& mensajes)
    : hoja(preferencias.idioma()), m_doc(documento), m_pref(preferencias), m_impresoras(impresoras),
      m_mensajes(mensajes) {}

void Opciones::Cargar() {
    impresoras = m_impresoras.impresoras();
    impresora = -1;
    siempreEstaImpresora = m_pref.impresoraFija();
    // Without a fixed printer no entry is selected. A stored name missing from the list (indexOf
    // gives -1) selects the last entry instead.
    if (siempreEstaImpresora && !impresoras.isEmpty()) {
        const qsizetype i = impresoras.indexOf(m_pref.impresora().value_or(QString()));
        impresora = static_cast<int>(i >= 0 ? i : impresoras.size() - 1);
    }
    // The inherited OpcionesGuardadas part takes the stored options in one assignment, replacing
    // every inherited field.
    static_cast<OpcionesGuardadas&>(*this) = m_pref.opciones();
    const ::Trabajo h = m_pref.hojaParaOpciones(m_doc.Trabajo());
    vertical = h.HOrienta;
    hoja.Cargar(h.HName, h.HAncho, h.HAlto, vertical);
    registro = m_pref.registro();
    imprentaNombre = m_pref.imprentaNombre();
    imprenta.clear();
    for (Pais pais : kPaises) {
        const QString clave = ClavePais(pais);
        imprenta.insert(clave,
                        {m_pref.imprentaIdentificacion(clave), m_pref.imprentaRegistro(clave)});
    }
    // Loading is not a change: "A&plicar" stays disabled until the operator edits something.
    cambiado = false;
    impresoraElegida = false;
}

QString Opciones::registroPredeterminado() const {
    return RegistroPredeterminado(carpetaDatos);
}

QString Opciones::ErrorRegistro(const QString& texto) {
    QString error;
    // Empty text is accepted and means the default location. Any other text must read as a
    // connection, or LeerConexion's error is returned.
    if (texto.trimmed().isEmpty() || LeerConexion(texto, error))
        return {};
    return error;
}

QString Opciones::Rechazo() const {
    if (const QString error = ErrorRegistro(registro); !error.isEmpty())
        return error;
    // Countries are checked in kPaises order, and the first refusal is the one returned. An empty
    // tax ID is not checked.
    for (Pais pais : kPaises) {
        const QString id = imprenta.value(ClavePais(pais)).identificacion.trimmed();
        const QString campo = QStringLiteral("el %1 de la imprenta (%2)")
                                  .arg(NombreIdentificacion(pais), NombrePais(pais));
        if (const QString error = id.isEmpty() ? QString() : ErrorIdentificacion(pais, id, campo);
            !error.isEmpty())
            return error;
    }
    return {};
}

void Opciones::AplicarRegistro() {
    m_pref.fijarRegistro(registro.trimmed());
    m_pref.fijarImprentaNombre(imprentaNombre);
    // Every country held in imprenta is written, including empty values.
    for (auto it = imprenta.cbegin(); it != imprenta.cend(); ++it) {
        m_pref.fijarImprentaIdentificacion(it.key(), it->identificacion);
        m_pref.fijarImprentaRegistro(it.key(), it->registro);
    }
}

void Opciones::ElegirImpresora(int i) {
    impresora = i;
    siempreEstaImpresora = true;
    // Picking a printer also makes it the fixed printer.
    impresoraElegida = cambiado = true;
}

void Opciones::SiempreEstaImpresora(bool si) {
    siempreEstaImpresora = si;
    // Turning the fixed printer on with nothing selected picks the first entry; turning it off
    // drops the selection.
    if (si && impresora < 0 && !impresoras.isEmpty())
        impresora = 0;
    if (!si)
        impresora = -1;
    impresoraElegida = cambiado = true;
}

void Opciones::AplicarImpresora() {
    m_pref.fijarImpresoraFija(siempreEstaImpresora);
    // Not fixed: the stored printer name is left as it was.
    if (!siempreEstaImpresora)
        return;
    // A selection outside the list stores an empty name.
    m_pref.fijarImpresora(impresora >= 0 && impresora < impresoras.size() ? impresoras[impresora]
                                                                          : QString());
}

void Opciones::AplicarHoja() {
    // Stored as page setup's "&Predeterminar" stores a sheet. The open job
    // keeps its own: page setup is where that changes.
    ::Trabajo nueva = m_doc.Trabajo();
    // The sheet is stored only when hoja.Aplicar returns true for the typed fields.
    if (hoja.Aplicar(nueva, vertical))
        m_pref.guardarHoja(nueva);
    // Without a job the model holds the stored sheet.
    if (!m_doc.abierto())
        m_doc.fijarHoja(m_pref.conHojaGuardada(m_doc.Trabajo()));
}

bool Opciones::Aplicar() {
    // The check comes before any write, so a refusal leaves every stored value as it was.
    if (const QString rechazo = Rechazo(); !rechazo.isEmpty()) {
        m_mensajes.mostrar(rechazo, QStringLiteral("Cambio de opciones"), Icono::Exclamacion,
                           Botones::Aceptar);
        return false;
    }
    // Only a choice made on the printer tab changes the program's printer.
    if (impresoraElegida)
        AplicarImpresora();
    // *this goes as its OpcionesGuardadas part.
    m_pref.guardarOpciones(*this);
    AplicarHoja();
    AplicarRegistro();
    m_mensajes.mostrar(QStringLiteral("Algunas de las opciones cambiadas \rtendrán efecto al "
                                      "comenzar un nuevo trabajo"),
                       QStringLiteral("Cambio de opciones"), Icono::Informacion, Botones::Aceptar);
    // The flags are cleared only after every write, so Aceptar will not apply again.
    cambiado = impresoraElegida = false;
    return true;
}

bool Opciones::Aceptar() {
    // With nothing changed, OK closes without writing or showing anything.
    return !cambiado || Aplicar();
}

bool Opciones::SalirCampoHoja(bool esAncho) {
    return hoja.SalirCampo(esAncho, m_mensajes);
}
