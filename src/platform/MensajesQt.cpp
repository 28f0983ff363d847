/*
 * Shows a modal QMessageBox with the given text, title, icon and set of buttons, and turns the
 * button clicked into a Respuesta. Each Botones value picks a list of Spanish labels with Qt roles
 * and answers. The first button of the list is the default, except for SiNoPorDefectoNo, where the
 * last one (No) is; the Escape button is set per button set. A box closed without a button gives
 * Cancelar for sets that include Cancel, and Ninguna otherwise.
 */
#include "MensajesQt.h"

#include <QMessageBox>
#include <QPushButton>
#include <vector>

Respuesta MensajesQt::mostrar(const QString& texto, const QString& titulo, Icono icono,
                              Botones botones) {
    QMessageBox caja(m_padre);
    QString t = texto;
    // "\r\n" is replaced first, so that it becomes one newline and not two: "a\r\nb\rc" →
    // "a\nb\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    caja.setText(t);
    caja.setWindowTitle(titulo);
    switch (icono) {
    case Icono::Critico:
        caja.setIcon(QMessageBox::Critical);
        break;
    case Icono::Pregunta:
        caja.setIcon(QMessageBox::Question);
        break;
    case Icono::Exclamacion:
        caja.setIcon(QMessageBox::Warning);
        break;
    case Icono::Informacion:
        caja.setIcon(QMessageBox::Information);
        break;
    case Icono::Ninguno:
        break;
    }
    // A label with its & mnemonic, the role Qt lays it out by, and the answer it returns.
    struct Boton {
        QString texto;
        QMessageBox::ButtonRole rol;
        Respuesta respuesta;
    };
    const Boton aceptar{QStringLiteral("&Aceptar"), QMessageBox::AcceptRole, Respuesta::Aceptar};
    const Boton cancelar{QStringLiteral("&Cancelar"), QMessageBox::RejectRole, Respuesta::Cancelar};
    const Boton si{QStringLiteral("&Sí"), QMessageBox::YesRole, Respuesta::Si};
    const Boton no{QStringLiteral("&No"), QMessageBox::NoRole, Respuesta::No};
    std::vector<Boton> lista;
    switch (botones) {
    case Botones::Aceptar:
        lista = {aceptar};
        break;
    case Botones::AceptarCancelar:
        lista = {aceptar, cancelar};
        break;
    case Botones::AnularReintentarOmitir:
        // Anular takes the reject role, while Reintentar and Omitir both take the accept role and
        // differ only in their answers.
        lista = {{QStringLiteral("&Anular"), QMessageBox::RejectRole, Respuesta::Anular},
                 {QStringLiteral("&Reintentar"), QMessageBox::AcceptRole, Respuesta::Reintentar},
                 {QStringLiteral("&Omitir"), QMessageBox::AcceptRole, Respuesta::Omitir}};
        break;
    case Botones::SiNoCancelar:
        lista = {si, no, cancelar};
        break;
    case Botones::SiNo:
    case Botones::SiNoPorDefectoNo:
        lista = {si, no};
        break;
    case Botones::ReintentarCancelar:
        lista = {{QStringLiteral("&Reintentar"), QMessageBox::AcceptRole, Respuesta::Reintentar},
                 cancelar};
        break;
    case Botones::ContinuarCancelar:
        // Continuar answers Aceptar, so callers cannot tell it from an Aceptar button.
        lista = {{QStringLiteral("C&ontinuar"), QMessageBox::AcceptRole, Respuesta::Aceptar},
                 cancelar};
        break;
    case Botones::GuardarZulxZulCancelar:
        // Saving as .zulx answers Si, saving as .zul without it answers No, and Cancelar cancels.
        lista = {
            {QStringLiteral("Guardar .zul&x"), QMessageBox::AcceptRole, Respuesta::Si},
            {QStringLiteral("Guardar .zul &sin eso"), QMessageBox::DestructiveRole, Respuesta::No},
            cancelar};
        break;
    }
    std::vector<std::pair<QAbstractButton*, Respuesta>> creados;
    for (const Boton& b : lista)
        creados.emplace_back(caja.addButton(b.texto, b.rol), b.respuesta);
    // The list is never empty for the listed values, so front() and back() both exist.
    caja.setDefaultButton(static_cast<QPushButton*>(
        botones == Botones::SiNoPorDefectoNo ? creados.back().first : creados.front().first));
    // Escape maps to the only button of Aceptar, and to the last button (Cancelar or No) of the
    // sets listed. SiNo and AnularReintentarOmitir get no Escape button here.
    if (botones == Botones::Aceptar)
        caja.setEscapeButton(creados.front().first);
    else if (botones == Botones::SiNoCancelar || botones == Botones::AceptarCancelar ||
             botones == Botones::SiNoPorDefectoNo || botones == Botones::ReintentarCancelar ||
             botones == Botones::ContinuarCancelar || botones == Botones::GuardarZulxZulCancelar)
        caja.setEscapeButton(creados.back().first);
    caja.exec();
    // The clicked button is matched by pointer against the buttons created, and its answer is
    // returned.
    for (const auto& [boton, respuesta] : creados)
        if (caja.clickedButton() == boton)
            return respuesta;
    // Closed without a button (Escape on a box that has no Cancel).
    return botones == Botones::SiNoCancelar || botones == Botones::GuardarZulxZulCancelar
               ? Respuesta::Cancelar
               : Respuesta::Ninguna;
}
