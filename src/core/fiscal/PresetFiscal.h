// A fiscal preset: what one country's form of one document type carries
// (fields, number format, legends per part, footer, barcode rule), the
// legal basis and the dates its rules hold between. Read from a JSON file
// shipped with the program (share/velquira/fiscal), so a rule that changes is
// a new file, not a new build. docs/fiscal.md describes the keys.
#pragma once

#include "core/fiscal/IdentificacionFiscal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

inline const QString kFormatoPreset = QStringLiteral("Preset fiscal de Velquira");
inline constexpr int kVersionPreset = 1;

// What comes before the number: a point of sale, a series, a prefix.
struct FormatoSerie {
    QString nombre;      // "el punto de venta", with its article, as messages name it
    QString patron;      // a regular expression the whole of it must match
    QString descripcion; // "hasta 5 cifras": what the message asks for
    int ancho = 0;       // its legal width; padded with zeros to it when `rellenar`
    bool rellenar = false;
};

struct CampoPreset {
    QString clave; // the {clave} texts name it by
    QString rotulo;
    bool requerido = false;
};

enum class ReglaBarras { Ninguna, Rg1702 };

struct PresetFiscal {
    QString titulo;
    Pais pais = Pais::Argentina;
    QString documento; // "FACTURA", "NOTA DE CRÉDITO", ...
    QString letra;
    int codigo = 0; // Argentina's comprobante code; 0 where none
    // The authorisation: what it is called, the pattern of its number, and
    // whether it has an expiry the run must keep.
    QString claseAutorizacion;
    QString patronAutorizacion;
    QString descripcionAutorizacion;
    bool vence = true;
    FormatoSerie serie;
    int cifrasNumero = 0; // its legal width; 0: no padding and no limit
    QString separador;    // between the series and the number
    QList<CampoPreset> campos;
    QStringList encabezado;    // lines of fixed text and {fields}
    QList<QStringList> partes; // the legends of each part, in part order
    QStringList pie;
    ReglaBarras barras = ReglaBarras::Ninguna;
    bool barrasObligatorias = false;
    QDate vigenteDesde, vigenteHasta; // invalid: open at that end
    QString base;                     // the legal basis
    QStringList porVerificar;         // the rules no primary source confirmed
    int porHoja = 4;                  // forms on an A4 sheet: 2 or 4
};

struct LecturaPreset {
    PresetFiscal preset;
    QString error; // Spanish, naming the key; empty when read
};

// A preset from the bytes of its file; nothing half read.
LecturaPreset LeerPreset(QByteArrayView bytes);
LecturaPreset LeerArchivoPreset(const QString& ruta);

// The fields any text of a preset may name besides its own `campos`.
const QStringList& CamposFijosPreset();

// Whether the preset's rules hold on `fecha`.
bool PresetVigente(const PresetFiscal& p, QDate fecha);

// The presets' folder of a program whose binary lies in `carpetaPrograma`,
// and the presets there (file and title), by title.
struct PresetListado {
    QString titulo;
    QString ruta;
};
QString CarpetaPresets(const QString& carpetaPrograma);
QList<PresetListado> ListarPresets(const QString& carpeta);
