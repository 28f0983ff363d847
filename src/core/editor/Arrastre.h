// The maths of moving boxes with the mouse and the keys, as pure functions of
// screen twips (model twips x zoom): where a dragged box's corner goes, how a
// dragged group is held on the sheet, what an arrow key moves. The selection
// maps their results to the model once, through Vista.
#pragma once

#include <QList>
#include <QLocale>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// A box's corner held on the sheet: never left of or above it, and at least
// `borde` short of its right and bottom edges, so it can still be grabbed.
QPointF DentroDeHoja(QPointF esquina, QSizeF hoja, double borde);

// The outline of a group about to be dragged: from the topmost and leftmost
// corner to the lowest and rightmost edge of its boxes' pictures (the bottom
// in whole twips), within a sheet of `hoja` (an empty group: the sheet's
// far corner, as no box pulls it in).
QRectF CajaGrupo(const QList<QRectF>& cuadros, QSizeF hoja);

// Where the pointer may go while it drags a group, so that the outline
// `caja` stays on the sheet: the grabbed box's corner `fuente` and the grip
// `desvio` inside it. Whole twips, halves to even.
struct LimitesGrupo {
    double izquierda = 0, arriba = 0, derecha = 0, abajo = 0;
    bool operator==(const LimitesGrupo&) const = default;
};
LimitesGrupo LimitesArrastreGrupo(QPointF fuente, QPointF desvio, const QRectF& caja, QSizeF hoja);
QPointF PunteroDentro(QPointF puntero, const LimitesGrupo& limites);

// What an arrow key moves the current box (screen twips): 2 a press, a
// millimetre of the screen (56.7) with Ctrl alone; nothing for another key.
QPointF Empujon(int tecla, bool mayusculas, bool ctrl);

// What the arrow keys move a box, in the help's words, with the distances on
// the sheet at `zoom` (none when no sheet is shown).
QString TextoFlechas(std::optional<float> zoom, const QLocale& idioma);
