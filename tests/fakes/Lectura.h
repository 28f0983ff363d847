// The job the read-back tests scan: a 10 x 5 cm sheet, 4 of them, with
// "Nº 001001-7" (Luhn) in black from `inicio`, its number as a Code 128 below,
// and a red four-digit number from `inicioRojo`. As a ".zulx" text.
#pragma once

#include <QByteArray>
#include <QString>

inline QByteArray TrabajoDeLectura(int inicio, int inicioRojo) {
    const QString caja = QStringLiteral(
        R"({"EnUso":true,"Cifras":%1,"Inicio":%2,"Fin":%3,"Salto":1,"TextoIzq":"%4","TextoDer":"",
"LineasGuia":false,"FontName":"Liberation Sans","FontSize":%5,"FontBold":false,"FontItalic":false,
"FontUnderline":false,"FontStrikethru":false,"PosY":%6,"PosX":%7,"Color":%8,"Bloqueado":false,
"Rotacion":0,"ColorFondo":0%9})");
    const QString luhn = QStringLiteral(
        R"(,"Control":"luhn","ControlDiez":"K","ControlSeparador":"-","ControlSobreTexto":false)");
    const QString code128 = QStringLiteral(
        R"(,"Codigo":"code128","CodigoModulo":0.33,"CodigoAlto":8,"CodigoSilencio":10,
"CodigoLegible":"debajo","CodigoContenido":"")");
    const auto uno = [&](int cifras, int desde, const QString& izq, int puntos, int y, int x,
                         int color, const QString& mas) {
        return caja.arg(cifras)
            .arg(desde)
            .arg(desde + 3)
            .arg(izq)
            .arg(puntos)
            .arg(y)
            .arg(x)
            .arg(color)
            .arg(mas);
    };
    return QStringLiteral(R"({"formato":"ZUL Velquira","version":2,"textosZul":"windows-1252",
"hoja":{"HAlto":2835,"HAncho":5670,"Zoom":0.5,"AltoCuadro":310,"AnchoCuadro":500,"TamTip":10},
"cuadros":[%1,%2,%3]})")
        .arg(uno(6, inicio, QStringLiteral("Nº "), 12, 400, 500, 0, luhn),
             uno(6, inicio, {}, 8, 1300, 500, 0, code128),
             uno(4, inicioRojo, {}, 10, 400, 3800, 255, {}))
        .toUtf8();
}
