// The main window's commands: every tool is a QAction of its own, made here
// (caption, keys, tooltip, checkable, enabled, pressed), and the menus and
// the toolbar band they stand in are data. The window only adds these
// actions to its menus and bars (and gives them their pictures); each
// action's trigger is connected straight to its work (conectar). The tools
// are found by id without regard to case. The zoom and Hoja fields stand here
// by id only: they are views of the editor's view state.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

struct Herramienta {
    QString id;
    // Its caption (menu text, "&" before the access letter), keys (the first
    // one shown in the tooltip), pressed state and what the operator can
    // press: enabled and wired to a command.
    QAction* accion = nullptr;
    QString consejo; // tooltip, without the key
    bool conmutable = false;
    bool habilitada = false;   // the state the program asked for
    bool implementada = false; // a command is wired to it
    QString titulo() const { return accion->text(); }
    bool pulsada() const { return accion->isChecked(); }
};

struct Menu {
    QString id;
    QString titulo;
    QStringList entradas; // tool ids; "-" is a separator
};

class BarraHerramientas : public QObject {
    Q_OBJECT
public:
    explicit BarraHerramientas(QObject* padre = nullptr);

    // Nullptr for an unknown id.
    const Herramienta* herramienta(const QString& id) const;
    QAction* accion(const QString& id) const;
    bool existe(const QString& id) const { return herramienta(id) != nullptr; }
    QString idCanonico(const QString& id) const;

    bool habilitada(const QString& id) const;
    // Enabled and wired to a command: what the operator can press.
    bool utilizable(const QString& id) const;
    void habilitar(const QString& id, bool si);
    void marcarImplementada(const QString& id);
    // Connects the tool's trigger to its work (run in `contexto`'s life) and
    // makes it usable. A toggle's work is given its new state. False for an
    // unknown id.
    template <typename F> bool conectar(const QString& id, QObject* contexto, F trabajo) {
        Herramienta* h = buscar(id);
        Q_ASSERT_X(h, "conectar", qPrintable(id));
        if (!h)
            return false;
        QObject::connect(h->accion, &QAction::triggered, contexto, trabajo);
        marcarImplementada(id);
        return true;
    }
    // A tool whose caption says what it will do ("&Deshacer mover 3 cuadros").
    void fijarTitulo(const QString& id, const QString& titulo, const QString& consejo);

    bool pulsada(const QString& id) const;
    // Shows a toggle's state as the program derived it: no command runs.
    void reflejarPulsada(const QString& id, bool si);
    // The operator brings a toggle to a state: it is pressed (its command
    // runs) when it stands otherwise.
    void fijarPulsada(const QString& id, bool si);

    // The operator's click on a menu entry, button or pop-up entry: the
    // tool's action is triggered, if it is enabled (a toggle changes state
    // first).
    void pulsar(const QString& id);

    const std::vector<Menu>& menus() const { return m_menus; }
    const std::vector<Menu>& menusEmergentes() const { return m_emergentes; }
    const QStringList& banda() const { return m_banda; }
    QString tituloBanda() const { return QStringLiteral("Estandard"); }
    const std::vector<Herramienta>& herramientas() const { return m_herramientas; }

signals:
    void cambiada(const QString& id); // enabled or pressed state changed

private:
    Herramienta* buscar(const QString& id);
    void agregar(const QString& id, const QString& titulo, const QString& consejo,
                 bool conmutable = false);
    void registrarArchivo();
    void registrarEdicion();
    void registrarVistaYAyuda();
    void fijarAtajosDeEscritorio();
    void armarMenus();
    // The pop-up menus of the sheet and of a box.
    void armarEmergentes();
    void armarBanda();
    void fijarAtajos(const QString& id, const QList<QKeySequence>& atajos);
    // The action's enabled state and tooltip from the tool's.
    void reflejar(Herramienta& h);
    std::vector<Herramienta> m_herramientas;
    QHash<QString, int> m_indice; // case-folded id -> position
    std::vector<Menu> m_menus;
    std::vector<Menu> m_emergentes;
    QStringList m_banda;
};
