// A second look at a JSON text that QJsonDocument has already accepted, for
// what the parsed document no longer tells: QJsonObject keeps one of two equal
// keys without a word and sorts the keys, and every value it hands back has
// lost its written form. The ".zulx" reader needs all three: a repeated key is
// damage, and members it does not know are written back as they were read.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// Bytes [desde, hasta) of the text.
struct TramoJson {
    qsizetype desde = 0;
    qsizetype hasta = 0;
};

// One member of an object: its key decoded, and the key (with its quotes) and
// the value as they are written.
struct MiembroJson {
    QString clave;
    TramoJson claveEscrita;
    TramoJson valor;
};

// Why a text failed the look, and where: "cuadros[3].extra" names the path
// from the top object; `cuadro` is the index under "cuadros" the path runs
// through, or -1.
struct ProblemaJson {
    QString ruta;
    int cuadro = -1;
    QString motivo;
    bool grande = false; // an "extra" past its bound: said before anything is parsed
};

// Whether `texto` (one JSON value, whitespace around allowed) nests at most
// `maxNiveles` objects and arrays deep, no object in it repeats a key
// (keys compared decoded, so "a" and "\u0061" are the same), its strings hold
// no raw control character and its numbers are written as RFC 8259 has them
// (QJsonDocument takes "5." and a raw tab), and, with `maxExtra` > 0, no
// member named "extra" takes more than `maxExtra` bytes of text. Nothing
// when it passes. One pass over the text (each object's keys are sorted to
// compare them), and its recursion stops at `maxNiveles`; it may run before
// QJsonDocument on any bytes.
std::optional<ProblemaJson> RevisarJson(QByteArrayView texto, int maxNiveles,
                                        qsizetype maxExtra = 0);

// The members of the object written at `objeto`, in their order; the
// elements of the array at `lista`. Both expect a text RevisarJson passed.
QList<MiembroJson> MiembrosJson(QByteArrayView texto, TramoJson objeto);
QList<TramoJson> ElementosJson(QByteArrayView texto, TramoJson lista);

// The whole value the text holds, without the whitespace around it.
TramoJson ValorJson(QByteArrayView texto);
