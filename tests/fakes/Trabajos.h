// Jobs for tests: a fixture copied where the test may lock it, the smallest
// run of one numbered box, and a sheet changed through the model.
#pragma once

#include "core/trabajo/Cuadro.h"
#include "core/trabajo/Documento.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <vector>

// Changes the open job's sheet through the model, as page setup does.
inline void CambiarHoja(Documento& d, const std::function<void(Trabajo&)>& cambio) {
    Trabajo h = d.Trabajo();
    cambio(h);
    d.fijarHoja(h);
}

#ifdef VELQUIRA_FIXTURES_DIR
// A fresh copy of fixture `nombre` (a path under the fixtures folder), with
// the same file name, for a test to open as a job. The program locks the job
// it opens beside the file: test programs running side by side must not see
// each other's locks, nor leave them in the source tree.
inline QString CopiaFixture(const QString& nombre) {
    static QTemporaryDir dir;
    const QString ruta = dir.filePath(QFileInfo(nombre).fileName());
    QFile::remove(ruta);
    QFile::copy(QStringLiteral(VELQUIRA_FIXTURES_DIR) + u'/' + nombre, ruta);
    return ruta;
}
#endif

// A job of one live box numbering 1..`fin` in 20-point Arial, 2 cm from the
// sheet's corner: the smallest run for the printing tests.
inline std::vector<Cuadro> UnaSerie(double fin, qint16 cifras = 0) {
    std::vector<Cuadro> cuadros(1);
    Cuadro& c = cuadros[0];
    c.EnUso = true;
    c.Inicio = 1;
    c.Fin = fin;
    c.Salto = 1;
    c.Cifras = cifras;
    c.FontName = QStringLiteral("Arial");
    c.FontSize = 20;
    c.PosX = c.PosY = 1134;
    return cuadros;
}
