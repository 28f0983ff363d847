/*
 * Shows a prepared delivery sheet as read-only fixed-width text with no wrapping, plus buttons
 * that run the commands carried by the HojaEntregaPresentada. Each action button calls its
 * std::function and leaves the window open for the next; only Cerrar closes it.
 */
#include "FrmHojaEntrega.h"

#include "core/programa/Programa.h"
#include "ui/VisorAyuda.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FrmHojaEntrega::FrmHojaEntrega(const HojaEntregaPresentada& hoja, QWidget* padre) : QDialog(padre) {
    setObjectName(QStringLiteral("FrmHojaEntrega"));
    setWindowTitle(QStringLiteral("Hoja de entrega"));
    m_texto = new QPlainTextEdit(hoja.lineas.join(u'\n'), this);
    m_texto->setObjectName(QStringLiteral("TxtHojaEntrega"));
    m_texto->setReadOnly(true);
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* botones = new QDialogButtonBox(this);
    // Adds one ActionRole button. Auto-default is turned off so that none of them becomes the
    // default button that Enter presses.
    const auto boton = [&](const QString& texto, const QString& nombre,
                           const std::function<void()>& orden) {
        QPushButton* b = botones->addButton(texto, QDialogButtonBox::ActionRole);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        // orden is captured by value because the connection outlives both the constructor and
        // hoja; an empty command makes its button do nothing.
        connect(b, &QPushButton::clicked, this, [orden] {
            if (orden)
                orden();
        });
        return b;
    };
    boton(QStringLiteral("&Imprimir..."), QStringLiteral("BtnImprimirEntrega"), hoja.imprimir);
    boton(QStringLiteral("&Vista preliminar"), QStringLiteral("BtnVistaEntrega"),
          hoja.vistaPreliminar);
    boton(QStringLiteral("Guardar en &PDF..."), QStringLiteral("BtnPdfEntrega"), hoja.guardarPdf);
    QPushButton* ayuda = botones->addButton(QStringLiteral("A&yuda"), QDialogButtonBox::HelpRole);
    ayuda->setObjectName(QStringLiteral("BtnAyuda"));
    // Opens the help page at the delivery-sheet topic, with this dialog as the parent.
    connect(ayuda, &QPushButton::clicked, this,
            [this] { VisorAyuda::Abrir(this, QStringLiteral("talonarios.htm#entrega")); });
    QPushButton* cerrar =
        botones->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(m_texto);
    l->addWidget(botones);
    resize(760, 520);
}
