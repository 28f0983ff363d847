// Pages a second that verificar places and reads: 300 dpi A4 pages of a run
// with 4 and 16 numbers a page (text with a check digit, or half of them as
// Code 128 symbols), drawn as the program draws the boxes, with light paper
// noise. The goal is more than one page a second on one core (a sheet-fed
// scanner's pace). Prints pages a second and whether every page was verified.
#include "core/calibracion/MedicionEscaneo.h"
#include "core/codigos/DibujoCodigo.h"
#include "core/editor/ElementosHoja.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/lectura/CuentaTirada.h"
#include "core/lectura/EsperadoTirada.h"
#include "core/lectura/LecturaPagina.h"
#include "core/trabajo/Numeracion.h"
#include "platform/CodificadorZint.h"
#include "platform/LectorCodigosZxing.h"
#include "platform/LectorDigitosTesseract.h"
#include "platform/LectorImagenesQt.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
constexpr double kPpp = 300;
constexpr int kPaginas = 12;
const QSizeF kA4(11906, 16838); // twips

// `n` tickets on an A4 sheet (4 across), each with one number box; every
// other one a Code 128 when `codigos`.
std::vector<Cuadro> Tickets(int n, bool codigos) {
    std::vector<Cuadro> cuadros;
    const int filas = (n + 3) / 4;
    for (int i = 0; i < n; ++i) {
        Cuadro c;
        c.EnUso = true;
        c.Cifras = 7;
        c.Inicio = 1000 * (i + 1);
        c.Fin = c.Inicio + kPaginas - 1;
        c.Salto = 1;
        c.FontName = QStringLiteral("Liberation Sans");
        c.FontSize = 11;
        c.PosX = 400 + (i % 4) * 2800;
        c.PosY = 600 + (i / 4) * static_cast<int>(15000 / filas);
        c.Control.metodo = MetodoControl::Luhn;
        c.Control.separador = QStringLiteral("-");
        if (codigos && i % 2 == 1) {
            c.Codigo.simbologia = Simbologia::Code128;
            c.Codigo.modulo = 0.3;
            c.Codigo.alto = 8;
            c.FontSize = 8;
        }
        cuadros.push_back(c);
    }
    return cuadros;
}

// Sheet k as the program prints it, at 300 dpi, on slightly noisy paper.
QImage Pagina(const std::vector<Cuadro>& cuadros, qint32 k, QRandomGenerator& azar) {
    const double escala = kPpp / 1440;
    QImage img(qRound(kA4.width() * escala), qRound(kA4.height() * escala),
               QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y) {
        uchar* fila = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x)
            fila[x] = static_cast<uchar>(235 + azar.bounded(20));
    }
    img.setDotsPerMeterX(qRound(kPpp / 0.0254));
    img.setDotsPerMeterY(qRound(kPpp / 0.0254));
    QPainter p(&img);
    for (const Cuadro& c : cuadros) {
        const QString texto = TextoCuadroHoja(c, k);
        p.save();
        p.translate(c.PosX * escala, c.PosY * escala);
        if (c.Codigo.activo()) {
            const FiguraCodigo f =
                FigurarCodigo(c, texto, *NumeroCuadroHoja(c, k),
                              [&](const QString& t) { return ElementosHoja::MedirTexto(c, t); });
            DibujarCodigo(p, c, f, escala);
        } else {
            QFont fuente = FuenteCuadro(c, c.FontSize);
            fuente.setPixelSize(qRound(c.FontSize * kPpp / 72));
            p.setFont(fuente);
            p.setPen(Qt::black);
            p.drawText(QPointF(0, QFontMetricsF(fuente).ascent()), texto);
        }
        p.restore();
    }
    return img;
}

// Seconds of the processor this process used: on a machine shared with
// other work, the figure for one core of its own.
double Procesador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void Medir(int numeros, bool codigos) {
    const std::vector<Cuadro> cuadros = Tickets(numeros, codigos);
    const TiradaEsperada tirada(cuadros, nullptr, 0, kPaginas - 1, &ElementosHoja::MedirTexto);
    QRandomGenerator azar(7);
    std::vector<QImage> paginas;
    for (int k = 0; k < kPaginas; ++k)
        paginas.push_back(Pagina(cuadros, k, azar));
    const LectorCodigosZxing zxing;
    LectorDigitosTesseract tesseract;
    LecturaPagina lectura(tirada, kA4, zxing, tesseract);
    std::vector<PaginaLeida> leidas;
    QElapsedTimer reloj;
    reloj.start();
    const double cpu = Procesador();
    for (int k = 0; k < kPaginas; ++k)
        leidas.push_back(lectura.leer(paginas[static_cast<size_t>(k)], kPpp, QString::number(k)));
    const double segundos = reloj.nsecsElapsed() / 1e9, usados = Procesador() - cpu;
    const CuentaTirada cuenta = ContarTirada(tirada, leidas);
    std::printf("%2d numbers a page%-21s %6.2f pages/s of CPU, %6.2f of wall clock  (%d of %d "
                "verified)\n",
                numeros, codigos ? ", half Code 128:" : ", text:", kPaginas / usados,
                kPaginas / segundos, static_cast<int>(cuenta.hojasVerificadas.size()), kPaginas);
}

// What reading the page's file adds (verificar reads each file in a child
// process too, which costs its start on top): a 300 dpi A4 scan as a PNG.
void MedirArchivo() {
    QTemporaryDir dir;
    QRandomGenerator azar(7);
    const QString ruta = dir.filePath(QStringLiteral("pagina.png"));
    Pagina(Tickets(16, true), 0, azar).save(ruta);
    const double cpu = Procesador();
    QString error;
    for (int i = 0; i < 5; ++i)
        LectorImagenesQt().leer(ruta, kMaxLadoEscaneo, &error);
    std::printf("decoding the page's PNG file: %.0f ms of CPU\n", (Procesador() - cpu) / 5 * 1000);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // One core: Tesseract's own threads, if it was built with them, held to one.
    qputenv("OMP_THREAD_LIMIT", "1");
    QGuiApplication app(argc, argv);
    static const CodificadorZint zint;
    InstalarCodificadorBarras(&zint);
    std::printf("verificar, 300 dpi A4, one core, %d pages each (decoding the files aside)\n",
                kPaginas);
    Medir(4, false);
    Medir(16, false);
    Medir(16, true);
    MedirArchivo();
    return 0;
}
