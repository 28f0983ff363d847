// A report of text lines (the ledger's reconciliation) written as a PDF by
// the program's own writer (the printer catalogue's PDF printer object), on
// A4 portrait pages laid out as the delivery sheet's: a fixed-pitch face,
// 1.5 cm in from the edges, long lines cut at a blank.
#pragma once

#include <QStringList>

class CatalogoImpresoras;

// Empty when written; else why not, in Spanish.
QString EscribirInformePdf(CatalogoImpresoras& catalogo, const QStringList& lineas,
                           const QString& ruta);
