// The program's own job file, ".zulx" ("Trabajo de ZUL Velquira"): UTF-8
// JSON holding what a ".zul" holds (the sheet and every box slot) without the
// code page's limits, plus room for what a ".zul" cannot hold. docs/zulx.md
// gives every key; this reader and writer are the format's only definition
// in code.
//
// The writer's output is fixed byte for byte by the job: keys in one order,
// numbers in one form. The reader is as strict as the ".zul" reader: the same
// limits on every value, a size bound before parsing, a nesting bound, no
// repeated keys, and a refusal that names the key and the reason. A file of a
// newer version is read with a warning; what this version does not know of it
// is kept and written back as it was.
#pragma once

#include "core/trabajo/ArchivoTrabajo.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

// The marker: the top object's "formato" holds this text.
inline const QString kFormatoZulx = QStringLiteral("ZUL Velquira");
// The version this program knows whole. It writes the lowest version whose
// keys the job needs (VersionNecesaria), so a job without the newer keys
// stays byte for byte what an older program writes.
inline constexpr int kVersionZulx = 5;
// Version 2 added the books of numbered sets (the job's "talonario" object
// and the boxes' "Tipo"), the check digits and the barcodes.
inline constexpr int kVersionZulxTalonarios = 2;
// Version 3 added the tie of a ticket's boxes to its number box ("Boleto").
inline constexpr int kVersionZulxBoletos = 3;
// Version 4 added the job's tie to a series of the number ledger ("libro")
// and the box of fixed text ("Tipo": "texto").
inline constexpr int kVersionZulxLibro = 4;
// Version 5 added the box of the run's range ("Tipo": "rango").
inline constexpr int kVersionZulxRango = 5;
// The longest series key the ledger's tie holds.
inline constexpr int kMaxSerieLibro = 64;
// The largest box number a tie names.
inline constexpr int kMaxBoleto = 32767;
// The same bound as for a ".zul": the reader refuses a larger file before
// parsing it (a parse holds the whole document, several times its size).
inline constexpr qint64 kMaxArchivoZulx = kMaxArchivo;
// Objects and arrays one inside another: the format itself uses four
// (job, box list, box, "extra"); the rest is room for what "extra" and newer
// versions hold. Bounds the reader's recursion.
inline constexpr int kMaxNivelesZulx = 64;
// An "extra" object's text, bytes: room for any note a program keeps beside
// a box or the job, and a bound on what the parse is made to hold (a 100 MB
// one of small values would take it a minute and a gigabyte).
inline constexpr qint64 kMaxExtraZulx = 1024 * 1024;
// The form's picture's path ("fondo"): as long as a path a system takes.
inline constexpr int kMaxRutaFondoZulx = 4096;

// What a file's first bytes say it is, whatever its name: a ".zul" (its
// marker line), JSON (an object: a ".zulx" if its marker says so, which
// LeerZulx decides), or neither.
enum class TipoContenido { Zul, Zulx, Otro };
TipoContenido TipoDeContenido(QByteArrayView bytes);

// One member of an object as the file wrote it: the key with its quotes, and
// the value's text.
struct MiembroEscrito {
    QByteArray clave;
    QByteArray valor;

    bool operator==(const MiembroEscrito&) const = default;
};

// What the model has no place for, of one object of the file: the text of its
// "extra" object (empty when it had none or an empty one) and, in a file of a
// newer version, the members this version does not know, in their order.
struct RestosObjetoZulx {
    QByteArray extra;
    QList<MiembroEscrito> desconocidos;

    bool vacio() const { return extra.isEmpty() && desconocidos.isEmpty(); }
    bool operator==(const RestosObjetoZulx&) const = default;
};

// Everything of a file that does not go into the model, so that writing the
// job again keeps it.
struct RestosZulx {
    int version = 1; // the file's; written back when newer than ours
    RestosObjetoZulx trabajo;
    RestosObjetoZulx hoja;
    std::vector<RestosObjetoZulx> cuadros; // by slot; may be shorter than the table

    bool operator==(const RestosZulx&) const = default;
};

struct LecturaZulx {
    // Leido, or NoEsTrabajo (not a ".zulx" at all: another file, or a ".zul"),
    // or Abandonado (a damaged or oversized ".zulx"). Only a Leido one holds a
    // sheet and boxes; `incompletos` is always empty (a ".zulx" is whole or
    // refused); `utf8` is the encoding a ".zul" of this job takes.
    LecturaTrabajo lectura;
    RestosZulx restos;
    // Why the file was not read, in Spanish, naming the key when one is at
    // fault: "cuadros[3].Inicio (cuadro Nº 4): ...". Empty when read.
    QString error;
    // When read: a warning the operator must see (a newer version); else empty.
    QString aviso;
    // The form's picture under the boxes, as the file wrote it (relative to
    // the job's folder, or absolute); empty when it has none.
    QString fondo;
};

// Reads a ".zulx" from its bytes. Nothing half-read comes back: either the
// whole job, or no sheet and no boxes.
LecturaZulx LeerZulx(QByteArrayView bytes);

// The same from the file at `ruta`; the size is checked before anything is
// read, so a huge file costs nothing. A missing or unreadable file gives
// Abandonado with the reason; a folder, pipe or device NoEsTrabajo.
LecturaZulx LeerArchivoZulx(const QString& ruta);

// The ".zulx" bytes of the job: its sheet and every slot of its table, free
// ones included (box numbers stay), with `restos` (what the file it came
// from held beyond the model) written back in their places.
// `fondo`: the form's picture, as it is to be written (see LecturaZulx::fondo);
// none when empty.
QByteArray SerializarZulx(const Estado& estado, const RestosZulx& restos = {},
                          const QString& fondo = {});

// The lowest format version that holds the job: 3 when a box is tied to
// its ticket, 2 when it has books, box kinds, check digits or barcodes,
// else 1.
int VersionNecesaria(const Estado& estado);

// What the file writes of a live box beyond version 1 (its check digit,
// barcode, kind and tie) and of the job's book settings, as the file writes them;
// empty when the box or the settings are as a new job has them. The run
// log's fingerprints take these, so that a job printed before books and
// barcodes existed keeps its fingerprint.
QByteArray CamposVersion2(const Cuadro& c);
QByteArray TalonarioEscrito(const Talonario& t);
// Reads into `c` such members (an object CamposVersion2 wrote, or an empty
// one), as strictly as the file's reader; the reason in Spanish, naming box
// `cuadro` (from 0), when they cannot be held. `c` is as it was then.
QString LeerCamposVersion2(const QJsonObject& o, int cuadro, Cuadro& c);

// The names of the version-2 keys of a box, in the order they are written.
const QList<QString>& ClavesCuadroVersion2();

// The texts the file writes for a symbology ("qr"; the first, for none, is
// empty) and for the human-readable line ("no", "debajo", "encima"), by
// their enums' order.
const QStringList& ClavesSimbologia();
const QStringList& ClavesLegible();
QString ClaveSimbologia(Simbologia s);
QString ClaveLegible(LineaLegible l);

// Why the reader would refuse `datos`, the writer's output for `estado`, in
// the words of the ".zul" writer's check ("El cuadro Nº 3 tiene ..."), or
// empty: the writer must not leave a job that cannot be opened again.
QString ZulxNoGuardable(const Estado& estado, const QByteArray& datos);

// Shared by the reader and the writer: the bytes after a UTF-8 byte order
// mark (an editor may add one; the writer never does), and the refusal of a
// file past kMaxArchivoZulx.
QByteArrayView SinBom(QByteArrayView bytes);
QString ErrorGrandeZulx();
