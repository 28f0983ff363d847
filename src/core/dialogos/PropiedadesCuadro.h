// What the box properties dialog does, without widgets: it fills its fields
// from one box (or, for a group, after two questions, from what its boxes
// have in common and the series they were last programmed as), recomputes the copy count while the
// operator types, writes the font and colour at once, and writes everything else on OK. All of it
// is one step of the job's history. A group programmed as one series shares its numbers out in the
// order chosen (OrdenGrupo), its boxes taken in reading order.
#pragma once

#include "core/codigos/DibujoCodigo.h"
#include "core/puertos/Impresora.h"
#include "core/trabajo/Documento.h"
#include "core/trabajo/OrdenGrupo.h"

#include <QList>
#include <QString>
#include <optional>

struct Cuadro;
class Mensajes;
class Preferencias;

// The dialog's numbering fields by name: their texts, or a flag of each.
template <typename T> struct CamposNumeracion {
    T Inicio{};
    T Fin{};
    T Salto{};
    T TextoIzq{};
    T TextoDer{};
    T Cifras{};
    T copias{}; // read-only: what the series takes
};

class PropiedadesCuadro {
public:
    PropiedadesCuadro(Documento& documento, Preferencias& preferencias, Mensajes& mensajes);

    // For a group programmed as one series, Salto is the series' step and
    // the copy count the sheets the chosen order takes.
    CamposNumeracion<QString> campo;
    CamposNumeracion<bool> habilitado{true, true, true, true, true, true, true};
    bool saltoSoloLectura = false;
    OrdenGrupo orden = OrdenGrupo::Consecutivos; // a group programmed as one series
    QString posX, posY;
    bool posicionHabilitada = true;
    int rotacion = 0; // list position: 0, 90, 180, 270; -1 where a group's boxes differ
    // What the box prints: its place in TextosTipoCuadro(); -1 where a
    // group's boxes differ, and left so each keeps its own.
    int tipo = 0;
    // The ticket a book-number, cover or legend box belongs to: the box Nº
    // of that ticket's number box, or 0 for none (it then goes with the
    // number box that starts at its own first number); -1 where a group's
    // boxes differ, each keeping its own. A number box belongs to none.
    int boleto = 0;
    FuenteImpresion fuente;
    qint32 color = 0;
    // Where a group's boxes differ: the field shows empty, and a field left
    // empty (the rotation left unchosen, the font and colour unchosen) keeps
    // each box's own. Never set for one box.
    CamposNumeracion<bool> mixto{}; // only ever the texts and Cifras
    bool fuenteMixta = false;
    bool colorMixto = false;
    // The check digit after the number. A group whose boxes differ shows
    // the first box's and keeps each box's own until one is chosen.
    DigitoControl control;
    bool controlMixto = false;
    // The barcode the box prints its text as; a group's, as its check digit.
    CodigoBarras codigo;
    bool codigoMixto = false;
    // The program's printer and its resolution (dots per inch; 0 unknown),
    // for the warning on a module thinner than two of its dots.
    QString impresora;
    double puntosImpresora = 0;
    QString titulo;
    // A job of books: the run's totals (sets, books, sheets to feed per
    // part), a line each; empty for a plain job or one its run refuses.
    QStringList totalesTirada;

    bool grupo() const { return m_grupo; }
    bool programarSerie() const { return m_serie; }
    int cuadro() const { return m_cuadro; }

    // Decides the mode and fills the fields. False when the operator declined
    // the group warning: the dialog is not shown.
    bool Abrir(int i);
    // The number boxes (box Nº) a box may belong to, in slot order, and how
    // the list names each ("Nº 5 (empieza en 00751)"; 0 is no tie).
    QList<int> boletosPosibles() const;
    QString TextoBoleto(int numero) const;
    // The run's totals as the job stands (totalesTirada).
    void LeerTotales();

    // Box i as OK would leave it with the fields as they stand (the
    // numbers only for a single box; nothing is written).
    Cuadro ComoQuedaria(int i) const;
    // What the dialog shows of the box's symbol on its first sheet: the
    // figure, or the reason it cannot be made (FiguraCodigo::error); none
    // for a box without barcode. `medir` measures the human-readable line.
    std::optional<FiguraCodigo> VistaCodigo(const MedidaTexto& medir) const;
    // The thin-module warning for the module shown, or empty.
    QString AvisoModulo() const;

    // A numbering field's text changed: the copy count follows. Returns false
    // (after the step-zero message) when the step is 0.
    bool CambioNumeracion();
    // "(descendente)" while the series counts down (Inicio above Fin), shown
    // beside the copy count; empty otherwise.
    QString sentido() const;
    // A numbering field lost the focus.
    void SalidaNumeracion();
    // Another group order was chosen: the copy count follows.
    void CambioOrden();
    // A position field lost the focus: the text is rewritten "0.00"; false
    // (after its message) when it lies beyond the sheet.
    bool SalidaPosicion(bool horizontal);

    // The font chooser closed (with the chosen values, or the initial ones on
    // cancel): written at once to the box or the group.
    void FijarFuente(const FuenteImpresion& f, qint32 colorElegido);
    // The font chooser was cancelled: the font shown is written all the
    // same, but a group whose fonts differ shows none and keeps its own.
    void FuenteCancelada();
    // The colour chooser closed.
    void FijarColor(qint32 colorElegido);
    // The colour chooser was cancelled: the colour shown is written, as the
    // font; a group whose colours differ keeps them.
    void ColorCancelado();

    // OK: which field is wrong, after its message: the number of its line
    // edit (TxtProp0..TxtProp5), 8 and 9 the positions, 10 the barcode's
    // content, -1 when none; otherwise everything is written.
    int Aceptar();

private:
    // Which field is wrong (-1 when none; 8 and 9 are the positions), after
    // its message.
    int CampoErroneo();
    void escribirComun(Cuadro& c) const;
    // Why a box's barcode, as OK would leave it, cannot print its first
    // sheet (after its message), naming the box; -1 when it can.
    int CodigoErroneo();
    // A group's fill: the fields from what its boxes share.
    void llenarGrupo();
    // ... its check digit and barcode.
    void llenarCodigos(const QList<int>& grupo);
    // ... and its series: as the group was last programmed.
    void llenarSerieGrupo();
    // A field of a group's boxes that differ, left empty: not written.
    static bool sinTocar(bool mixto, const QString& campo) { return mixto && campo.isEmpty(); }
    std::optional<QString> copias(bool ceroSiNoEsNumero) const;
    // The boxes the dialog writes to: the group's, or its one box.
    QList<int> cuadros() const;
    // The series the fields give a group (nothing while one is not a number).
    std::optional<SerieGrupo> serieGrupo(bool ceroSiNoEsNumero) const;
    // What is wrong with the group's series as its boxes would get it
    // (-1 when nothing), after its message.
    int SerieGrupoErronea();
    // The group's boxes in reading order, as their series are shared out.
    QList<int> ordenDeLectura() const;

    Documento& m_doc;
    Preferencias& m_pref;
    Mensajes& m_mensajes;
    QString m_posXMostrada, m_posYMostrada; // as filled: untouched, the exact twips stay
    bool m_grupo = false;
    bool m_serie = false;
    int m_cuadro = 0;
    // Everything the dialog writes, at once or on OK, is one step, ended
    // when the dialog is gone.
    std::optional<Documento::Paso> m_paso;
};
