// The program's own PDF writer against Qt's painter on a PDF device: the
// same calls into both, and the files looked at with poppler (every word's
// box, the extracted text), pdffonts (embedded subsets) and qpdf (a clean
// file). What the writer cannot draw exactly goes to Qt for the whole
// document, and the file is then Qt's.
#include "core/fallas/Falla.h"
#include "core/fallas/Fallas.h"
#include "core/impresion/Tirada.h"
#include "core/impresora/GeometriaImpresora.h"
#include "core/impresora/Matriz.h"
#include "fakes/Externos.h"
#include "fakes/Guiones.h"
#include "fakes/PalabrasPdf.h"
#include "pdf/CaraPdf.h"
#include "pdf/EscritorPdf.h"
#include "pdf/SintaxisPdf.h"
#include "platform/ArchivoPdfPropio.h"
#include "platform/Fuentes.h"
#include "platform/FuentesPdfQt.h"
#include "platform/ImpresoraPdfPropia.h"
#include "platform/ImpresoraQt.h"

#include <QFontDatabase>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QtTest>

#include <cstring>

#include <fontconfig/fontconfig.h>

Q_DECLARE_METATYPE(FuenteImpresion)

using namespace externos;

namespace {
void ComprobarLimpio(const QString& pdf) {
    int codigo = -1;
    const QString informe = Ejecutar("qpdf", {"--check", pdf}, &codigo);
    QVERIFY2(codigo == 0, qPrintable(informe));
    QVERIFY2(informe.contains("No syntax or stream encoding errors"), qPrintable(informe));
}

// Every font of the file embedded as a subset with a ToUnicode map.
void ComprobarSubconjuntos(const QString& pdf) {
    const QStringList lineas = Ejecutar("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!lineas.isEmpty());
    static const QRegularExpression re(
        R"(^[A-Z]{6}\+\S+\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes\s)");
    for (const QString& l : lineas)
        QVERIFY2(re.match(l).hasMatch(), qPrintable(l));
}

struct Caja {
    QString texto;
    FuenteImpresion fuente;
    int grados = 0;
    double x = 0; // twips
    double y = 0;
    qint32 color = 0;
};

// Draws the boxes as a run does (ImprimirHojas), `paginas` times, with a few
// lines of the calibration sheet on the first page.
void Dibujar(Impresora& imp, const QList<Caja>& cajas, int paginas) {
    for (int p = 0; p < paginas; ++p) {
        if (p > 0)
            imp.nuevaPagina();
        for (const Caja& c : cajas) {
            imp.imprimirLineaVacia();
            imp.fijarColor(c.color);
            if (c.grados != 0) {
                Cuadro q;
                EscribirFuente(q, c.fuente);
                q.Rotacion = qint16(c.grados);
                q.Color = c.color;
                ImprimirTextoRotado(imp, q, c.texto + QString::number(p), c.x, c.y);
                continue;
            }
            imp.fijarPosicion(c.x, c.y);
            imp.fijarFuente(c.fuente);
            imp.imprimirTexto(c.texto + QString::number(p));
        }
        if (p == 0) {
            imp.fijarColor(0x0000FF);
            imp.dibujarLinea(1000, 1000, 3000, 1000);
            imp.dibujarLinea(1000, 1000, 1000, 4000);
        }
    }
    imp.terminarDocumento();
}

FuenteImpresion Fuente(const QString& nombre, double puntos, bool negrita = false,
                       bool cursiva = false, bool subrayado = false, bool tachado = false) {
    return {nombre, puntos, negrita, cursiva, subrayado, tachado};
}

// The writer's own copy of Liberation Sans with its glyph outlines cut off,
// registered under a family of its own ("Liberation Dano").
QString RegistrarFuenteDanada() {
    QFile f("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray d = f.readAll();
    const auto cambiar = [&d](const QString& de, const QString& a) {
        d.replace(de.toLatin1(), a.toLatin1());
        QByteArray de16, a16;
        for (const QChar c : de)
            de16 += QByteArray(1, '\0') + char(c.unicode());
        for (const QChar c : a)
            a16 += QByteArray(1, '\0') + char(c.unicode());
        d.replace(de16, a16);
    };
    cambiar("Liberation Sans", "Liberation Dano");
    cambiar("LiberationSans", "LiberationDano");
    // The table directory: the glyf table is said to be 16 bytes long.
    const int tablas = (uchar(d[4]) << 8) | uchar(d[5]);
    for (int i = 0; i < tablas; ++i) {
        const int e = 12 + 16 * i;
        if (d.mid(e, 4) == "glyf") {
            d[e + 12] = d[e + 13] = d[e + 14] = 0;
            d[e + 15] = 16;
        }
    }
    const int id = QFontDatabase::addApplicationFontFromData(d);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
}
} // namespace

class PruebaPdfPropio : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The same drawing through both printer objects; the writer's must not
    // have fallen back.
    void DibujarAmbos(const QList<Caja>& cajas, qint32 ancho, qint32 alto, int paginas,
                      QString* propio, QString* qt) {
        *propio = m_dir.filePath(QStringLiteral("propio.pdf"));
        *qt = m_dir.filePath(QStringLiteral("qt.pdf"));
        ImpresoraPdfPropia a(*propio, ancho, alto);
        ImpresoraPdf b(*qt, ancho, alto);
        QCOMPARE(a.geometria().anchoFisico, b.geometria().anchoFisico);
        QCOMPARE(a.geometria().altoFisico, b.geometria().altoFisico);
        QCOMPARE(a.anchoPagina(), b.anchoPagina());
        for (const Caja& c : cajas) {
            // The run lays turned texts out with these measures.
            a.fijarFuente(c.fuente);
            b.fijarFuente(c.fuente);
            QCOMPARE(a.anchoTexto(c.texto), b.anchoTexto(c.texto));
            QCOMPARE(a.altoCelda(), b.altoCelda());
        }
        Dibujar(a, cajas, paginas);
        Dibujar(b, cajas, paginas);
        QCOMPARE(a.motivoRespaldo(), QString());
    }

    // Whether fontconfig was started as the programs start it.
    static inline bool s_fontconfigPreparado = false;

    // What fontconfig matches for `familia` in `config`: the whole pattern
    // Qt reads (file, face, style, hinting) and the first fallbacks.
    static QString Coincidencia(FcConfig* config, const QString& familia) {
        FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(familia.toUtf8().constData()));
        FcConfigSubstitute(config, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult r = FcResultNoMatch;
        QString texto;
        if (FcPattern* m = FcFontMatch(config, p, &r)) {
            FcChar8* nombre = FcNameUnparse(m);
            texto = QString::fromUtf8(reinterpret_cast<const char*>(nombre));
            FcStrFree(nombre);
            FcPatternDestroy(m);
        }
        if (FcFontSet* orden = FcFontSort(config, p, FcTrue, nullptr, &r)) {
            for (int i = 0; i < std::min(orden->nfont, 8); ++i) {
                FcChar8* archivo = nullptr;
                if (FcPatternGetString(orden->fonts[i], FC_FILE, 0, &archivo) == FcResultMatch)
                    texto +=
                        QLatin1Char('\n') + QString::fromUtf8(reinterpret_cast<char*>(archivo));
            }
            FcFontSetDestroy(orden);
        }
        FcPatternDestroy(p);
        return texto;
    }

public:
    static void initMain() { s_fontconfigPreparado = PrepararFontconfig(); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        RegistrarFuentes();
        for (const char* programa : {"pdftotext", "pdffonts", "qpdf"})
            QVERIFY2(!QStandardPaths::findExecutable(programa).isEmpty(),
                     qPrintable(QStringLiteral("falta %1 (poppler-utils, qpdf)").arg(programa)));
    }

    // fontconfig started without its templates matches every family as its
    // own start does: the same face, style, hinting and fallbacks.
    void fontconfigComoSuArranque_data() {
        QTest::addColumn<QString>("familia");
        for (const char* f : {"Arial", "Arial:bold:italic", "Times New Roman", "Courier New",
                              "Tahoma", "sans-serif", "serif", "monospace", "DejaVu Sans:bold",
                              "Familia Que No Existe", "Arial:lang=ar"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }

    void fontconfigComoSuArranque() {
        QFETCH(QString, familia);
        QVERIFY(s_fontconfigPreparado);
        static FcConfig* const propio = [] {
            FcConfig* c = FcInitLoadConfigAndFonts(); // not made current
            // With the fonts the program registers (Wine's Tahoma).
            if (FcFontSet* propias = c ? FcConfigGetFonts(nullptr, FcSetApplication) : nullptr)
                for (int i = 0; i < propias->nfont; ++i) {
                    FcChar8* archivo = nullptr;
                    if (FcPatternGetString(propias->fonts[i], FC_FILE, 0, &archivo) ==
                        FcResultMatch)
                        FcConfigAppFontAddFile(c, archivo);
                }
            return c;
        }();
        QVERIFY(propio);
        const QString esperado = Coincidencia(propio, familia);
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(Coincidencia(nullptr, familia), esperado);
    }

    // How page contents spell numbers: rounded half away from zero, no
    // trailing zeros, no exponent; spelled by hand for speed.
    void numerosDeLaPagina_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("texto");
        QTest::newRow("cero") << 0.0 << 3 << "0";
        QTest::newRow("entero") << 4725.0 << 3 << "4725";
        QTest::newRow("sin ceros al final") << 472.5 << 3 << "472.5";
        QTest::newRow("medio, hacia arriba") << 653.5625 << 3 << "653.563";
        QTest::newRow("medio, negativo") << -653.5625 << 3 << "-653.563";
        QTest::newRow("negativo que redondea a cero") << -0.0004 << 3 << "0";
        QTest::newRow("seis decimales") << 0.06 << 6 << "0.06";
        QTest::newRow("cero decimales") << 2.5 << 0 << "3";
        QTest::newRow("corrección de un glifo") << -37.109375 << 2 << "-37.11";
        QTest::newRow("grande") << 1e12 << 3 << "1000000000000";
        QTest::newRow("más allá de lo exacto") << 5e15 << 1 << "5000000000000000";
    }
    void numerosDeLaPagina() {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        std::string s = "x ";
        Num(s, valor, decimales);
        QFETCH(QString, texto);
        QCOMPARE(QString::fromStdString(s), QStringLiteral("x ") + texto);
    }

    // A text put together from its characters and pairs (kerned pairs, "11"
    // among them, from the pairs' table) places every glyph where HarfBuzz
    // shaping the whole text puts it.
    // The writer's matrix is built as Qt's painter builds its transformation
    // (a box's corner, a huge font's scale, its turn): every number it
    // gives, and every point it maps, is Qt's to the bit.
    void matrizComoQTransform_data() {
        QTest::addColumn<QPointF>("esquina");
        QTest::addColumn<double>("escala");
        QTest::addColumn<int>("grados");
        for (const int g : {0, 90, -90, 180, -180, 270, -270, 45, -33, 1, 359, 360, -360, 7, 135})
            for (const double e : {1.0, 2.5, 0.37})
                for (const QPointF p : {QPointF(0, 0), QPointF(4724.5, 0), QPointF(-13.25, 9e5)})
                    QTest::addRow("%d° x%g (%g, %g)", g, e, p.x(), p.y()) << p << e << g;
    }
    void matrizComoQTransform() {
        QFETCH(QPointF, esquina);
        QFETCH(double, escala);
        QFETCH(int, grados);
        QTransform q;
        Matriz m;
        q.translate(esquina.x(), esquina.y());
        m.trasladar(esquina.x(), esquina.y());
        if (escala != 1) {
            q.scale(escala, escala);
            m.escalar(escala, escala);
        }
        q.rotate(-grados);
        m.girar(-grados);
        const auto mismo = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        QVERIFY(mismo(m.m11(), q.m11()) && mismo(m.m12(), q.m12()) && mismo(m.m21(), q.m21()) &&
                mismo(m.m22(), q.m22()) && mismo(m.dx(), q.dx()) && mismo(m.dy(), q.dy()));
        for (const QPointF p : {QPointF(0, 160.3), QPointF(-7.5, 0), QPointF(1e-13, 3.1e4)}) {
            const QPointF a = m.map(p), b = q.map(p);
            QVERIFY2(mismo(a.x(), b.x()) && mismo(a.y(), b.y()),
                     qPrintable(QStringLiteral("(%1, %2) -> (%3, %4), Qt: (%5, %6)")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(a.x(), 0, 'g', 17)
                                    .arg(a.y(), 0, 'g', 17)
                                    .arg(b.x(), 0, 'g', 17)
                                    .arg(b.y(), 0, 'g', 17)));
        }
    }

    // An export's page is worked out without Qt Gui as Qt's page layout of
    // the sheet's exact size gives it: the points, the pixels at 1200 dpi,
    // the painter's origin; as oriented, and turned.
    void paginaComoQPageLayout_data() {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::newRow("A4") << 11907 << 16840;
        QTest::newRow("A4 apaisado") << 16840 << 11907;
        QTest::newRow("carta") << 12240 << 15840;
        QTest::newRow("cuadrada") << 9001 << 9001;
        QTest::newRow("medio punto") << 12250 << 7010;
        QTest::newRow("diminuta") << 33 << 29;
        QTest::newRow("tira") << 2837 << 31999;
        QTest::newRow("impar") << 10333 << 14777;
    }
    void paginaComoQPageLayout() {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        for (const bool girar : {false, true}) {
            QPageLayout l = PaginaPdfExacta(ancho, alto);
            Orientacion o = ancho > alto ? Orientacion::Horizontal : Orientacion::Vertical;
            if (girar) {
                o = o == Orientacion::Horizontal ? Orientacion::Vertical : Orientacion::Horizontal;
                l.setOrientation(OrientacionQt(o));
            }
            const PaginaDestino qt = PaginaDeLayout(l, 1200);
            const PaginaDestino p = PaginaHoja(ancho, alto, o);
            QCOMPARE(p.puntos, qt.puntos);
            QCOMPARE(p.origen, qt.origen);
            QCOMPARE(p.orientacion, qt.orientacion);
            QCOMPARE(PixelesHoja(ancho, alto, o, 1200), l.fullRectPixels(1200).size());
        }
    }

    void componerComoHarfBuzz_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sans 11") << "Arial"
                                 << "11";
        QTest::newRow("sans 111") << "Arial"
                                  << "111";
        QTest::newRow("sans 1111 y 11111") << "Arial"
                                           << "1111 11111";
        QTest::newRow("sans entre cifras") << "Arial"
                                           << " 011101 ";
        QTest::newRow("sans letras") << "Arial"
                                     << "Nº 711 AVA To 1.111,11 €";
        QTest::newRow("serif") << "Times New Roman"
                               << "711 1,11 7.7 -1 Te Yo";
        QTest::newRow("tahoma") << "Tahoma"
                                << "Recibo Nº 1171 AV";
        QTest::newRow("dejavu") << "DejaVu Sans"
                                << "T.V. 11 L'Ay 0011";
    }
    void componerComoHarfBuzz() {
        QFETCH(QString, familia);
        QFETCH(QString, texto);
        QFont q(familia);
        q.setPixelSize(200);
        q.setHintingPreference(QFont::PreferNoHinting);
        EscritorPdf escritor;
        TamanoCara& t = escritor.tamano(CaraDeQt(QRawFont::fromFont(q)), 12);
        // A few texts first, so that pairs come from the table.
        for (const QString& antes : {texto, texto.left(texto.size() / 2), texto})
            escritor.formar(t, antes);
        const TextoFormado f = escritor.formar(t, texto);
        // The whole text shaped, as the writer shapes what it cannot put together.
        bool latino = false;
        for (const QChar c : texto)
            latino = latino || (c.isLetter() && c.script() == QChar::Script_Latin);
        hb_buffer_t* b = hb_buffer_create();
        hb_buffer_add_utf16(b, reinterpret_cast<const uint16_t*>(texto.utf16()), int(texto.size()),
                            0, int(texto.size()));
        hb_buffer_set_direction(b, HB_DIRECTION_LTR);
        hb_buffer_set_script(b, latino ? HB_SCRIPT_LATIN : HB_SCRIPT_COMMON);
        hb_buffer_set_language(b, hb_language_get_default());
        hb_buffer_set_flags(b, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
        hb_shape(t.fuente.get(), b, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(b, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(b, nullptr);
        QCOMPARE(f.cids.size(), size_t(n));
        for (unsigned i = 0; i < n; ++i) {
            const QString donde = QStringLiteral("%1, glifo %2").arg(texto).arg(i);
            QVERIFY2(t.cara->gidDeCid[f.cids[i]] == info[i].codepoint, qPrintable(donde));
            QVERIFY2(f.avances[i] == pos[i].x_advance, qPrintable(donde));
            QVERIFY2(f.desplazamientos[i] == pos[i].x_offset, qPrintable(donde));
        }
        hb_buffer_destroy(b);
    }

    void igualQueQt_data() {
        QTest::addColumn<FuenteImpresion>("fuente");
        QTest::addColumn<int>("grados");
        QTest::addColumn<bool>("apaisada");
        QTest::addColumn<QString>("texto");
        const QString sans = QStringLiteral("Arial"); // Liberation Sans, through fontconfig
        const QString serif = QStringLiteral("Times New Roman");
        const QString tahoma = QStringLiteral("Tahoma");
        const QString dejavu = QStringLiteral("DejaVu Sans");
        QTest::newRow("sans 12") << Fuente(sans, 12) << 0 << false << "Nº 000123 €";
        QTest::newRow("sans 6 subrayada 90")
            << Fuente(sans, 6, false, false, true) << 90 << false << "Factura Nº 1.234,56 €";
        QTest::newRow("serif 10 180") << Fuente(serif, 10) << 180 << false << "Índice ñandú 0045";
        QTest::newRow("serif 72 tachada 270 apaisada")
            << Fuente(serif, 72, false, false, false, true) << 270 << true << "Nº 42";
        QTest::newRow("tahoma 11 negrita")
            << Fuente(tahoma, 11, true) << 0 << false << "Nº 1.234,56 €";
        QTest::newRow("tahoma 14 cursiva sintética 90")
            << Fuente(tahoma, 14, false, true) << 90 << true << "Recibo Nº 0007";
        QTest::newRow("tahoma 24 negrita cursiva 270")
            << Fuente(tahoma, 24, true, true, true) << 270 << false << "àéíóú ÀÉÍÓÚ ç";
        QTest::newRow("dejavu 8 cursiva 270")
            << Fuente(dejavu, 8, false, true) << 270 << false << "àéíóú ÀÉÍÓÚ ç ü";
        QTest::newRow("dejavu 36 negrita 180 apaisada")
            << Fuente(dejavu, 36, true) << 180 << true << "€ 99 Nº";
        QTest::newRow("serif 9.5 negrita cursiva")
            << Fuente(serif, 9.5, true, true) << 0 << true << "Serie «B» 0001";
        QTest::newRow("sans 30 kerning") << Fuente(sans, 30) << 0 << false << "Nº 111 AVA To 711";
        // Digits and signs alone are shaped as no script, with kerning of their own.
        QTest::newRow("serif 30 cifras") << Fuente(serif, 30) << 90 << false << "711 1,11 7.7 -1";
        QTest::newRow("negrita sintética")
            << Fuente("DejaVu Math TeX Gyre", 12, true) << 0 << false << "Nº 000001";
        QTest::newRow("fuente inexistente")
            << Fuente("Ninguna Fuente Así", 16) << 90 << false << "Nº 000777";
    }

    void igualQueQt() {
        QFETCH(FuenteImpresion, fuente);
        QFETCH(int, grados);
        QFETCH(bool, apaisada);
        QFETCH(QString, texto);
        const qint32 ancho = apaisada ? 16840 : 11907; // A4
        const qint32 alto = apaisada ? 11907 : 16840;
        const QList<Caja> cajas = {
            {texto, fuente, grados, 2000, 3000, 0},
            {texto + u' ', fuente, grados, 7000, 9000, 0x0000C0},
            {QStringLiteral("000123 "), Fuente("Arial", 12), 0, 567, 567, 0x808080},
        };
        QString propio, qt;
        DibujarAmbos(cajas, ancho, alto, 2, &propio, &qt);
        CompararPalabras(propio, qt);
        ComprobarSubconjuntos(propio);
        ComprobarLimpio(propio);
        // Never larger than Qt's.
        QVERIFY(QFileInfo(propio).size() <= QFileInfo(qt).size());
    }

    // A whole run, as the sheet loop prints it: told beforehand what the run
    // prints, the writer draws it all, or gives the document to Qt when a
    // box's text holds what it cannot draw (there, from the first sheet).
    void tiradaEntera_data() {
        QTest::addColumn<QString>("izquierda");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("el escritor") << "Nº "
                                     << "";
        QTest::newRow("Qt") << "Revisado ✓ "
                            << "no tiene el carácter «✓» (U+2713)";
    }

    void tiradaEntera() {
        QFETCH(QString, izquierda);
        QFETCH(QString, motivo);
        std::vector<Cuadro> cuadros(2);
        for (int i = 0; i < 2; ++i) {
            Cuadro& c = cuadros[size_t(i)];
            c.EnUso = true;
            c.Inicio = 1 + i;
            c.Fin = 6;
            c.Salto = 2;
            c.Cifras = 6;
            c.FontName = QStringLiteral("Arial");
            c.FontSize = 12;
            c.PosX = 1000 + 4000 * i;
            c.PosY = 1500;
            c.Rotacion = qint16(90 * i);
        }
        cuadros[1].TextoIzq = izquierda;
        const QString propio = m_dir.filePath(QStringLiteral("tirada.pdf"));
        const QString qt = m_dir.filePath(QStringLiteral("tirada-qt.pdf"));
        MensajesGuion mensajes;
        PoliticaFallas politica(mensajes, {});
        ImpresoraPdfPropia a(propio, 11907, 16840);
        ImpresoraPdf b(qt, 11907, 16840);
        QCOMPARE(ImprimirHojas(cuadros, a, {}, nullptr, politica), FinTirada::Terminada);
        QCOMPARE(ImprimirHojas(cuadros, b, {}, nullptr, politica), FinTirada::Terminada);
        QVERIFY2(motivo.isEmpty() ? a.motivoRespaldo().isEmpty()
                                  : a.motivoRespaldo().contains(motivo),
                 qPrintable(a.motivoRespaldo()));
        QCOMPARE(Palabras(propio).size(), 3);
        CompararPalabras(propio, qt);
        ComprobarLimpio(propio);
    }

    // Things the writer does not draw itself: the whole document is Qt's,
    // as if Qt had drawn it from the start, and the reason is kept.
    void respaldo_data() {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("carácter ausente") << "Arial"
                                          << "Revisado ✓ 12"
                                          << "no tiene el carácter «✓» (U+2713)";
        QTest::newRow("árabe") << "DejaVu Sans"
                               << "رقم 12"
                               << "derecha a izquierda";
        QTest::newRow("devanagari") << "DejaVu Sans"
                                    << "अंक 12"
                                    << "escritura";
        QTest::newRow("tabulador") << "Arial"
                                   << "Nº\t12"
                                   << "carácter de control";
        QTest::newRow("acento suelto")
            << "Arial" << QString::fromUtf8("Nu\xCC\x81mero") << "combinación";
        QTest::newRow("fuente dañada") << "Liberation Dano"
                                       << "Nº 000001"
                                       << "dañada";
    }

    void respaldo() {
        QFETCH(QString, familia);
        QFETCH(QString, texto);
        QFETCH(QString, motivo);
        if (familia == u"Liberation Dano" && RegistrarFuenteDanada() != familia)
            QSKIP("Qt no registra la copia dañada de Liberation Sans");
        const QString propio = m_dir.filePath(QStringLiteral("respaldo.pdf"));
        const QString qt = m_dir.filePath(QStringLiteral("respaldo-qt.pdf"));
        // The text Qt must take comes on the last page, after pages the
        // writer had already written.
        const QList<Caja> antes = {
            {QStringLiteral("Nº 000001 "), Fuente("Arial", 12), 90, 3000, 3000, 0x00A000}};
        const QList<Caja> cajas = {
            {texto + u' ', Fuente(familia, 14, false, true), 0, 2000, 5000, 0}};
        const auto correr = [&](Impresora& imp) {
            for (int p = 0; p < 3; ++p) {
                if (p > 0)
                    imp.nuevaPagina();
                for (const Caja& c : antes) {
                    imp.imprimirLineaVacia();
                    imp.fijarColor(c.color);
                    Cuadro q;
                    EscribirFuente(q, c.fuente);
                    q.Rotacion = qint16(c.grados);
                    ImprimirTextoRotado(imp, q, c.texto + QString::number(p), c.x, c.y);
                }
            }
            Dibujar(imp, cajas, 1);
        };
        ImpresoraPdfPropia a(propio, 11907, 16840);
        ImpresoraPdf b(qt, 11907, 16840);
        correr(a);
        correr(b);
        QVERIFY2(a.motivoRespaldo().contains(motivo), qPrintable(a.motivoRespaldo()));
        ComprobarLimpio(propio);
        CompararPalabras(propio, qt);
        // Nothing of the writer's document is left beside the path.
        QCOMPARE(QDir(m_dir.path()).entryList({"respaldo.pdf.*"}, QDir::Files), QStringList());
    }

    // With the temporary folder full, the writer's own pages need nothing of
    // it; a text only Qt's engine can draw (which keeps its work there) fails
    // naming that folder, never a blank page passed for a good one.
    void carpetaTemporalLlena() {
        QTemporaryDir punto;
        if (!externos::MontarLleno(punto.path(), "16k"))
            QSKIP("no se pudo montar un tmpfs (hace falta root)");
        QVERIFY(externos::LlenarDisco(punto.path()));
        const QByteArray antes = qgetenv("TMPDIR");
        qputenv("TMPDIR", punto.path().toLocal8Bit());
        const QString propio = m_dir.filePath(QStringLiteral("lleno.pdf"));
        const QString respaldo = m_dir.filePath(QStringLiteral("lleno-respaldo.pdf"));
        QString falla;
        {
            ImpresoraPdfPropia a(propio, 11907, 16840);
            Dibujar(a, {{QStringLiteral("Nº 000001 "), Fuente("Arial", 12), 0, 2000, 3000, 0}}, 2);
            a.terminarDocumento();
            ImpresoraPdfPropia b(respaldo, 11907, 16840);
            try {
                for (const QString& texto :
                     {QStringLiteral("Nº 000001"), QStringLiteral("Revisado ✓ 12")}) {
                    if (b.documentoAbierto())
                        b.nuevaPagina();
                    b.imprimirLineaVacia();
                    b.fijarPosicion(2000, 3000);
                    b.fijarFuente(Fuente("Arial", 14));
                    b.imprimirTexto(texto);
                }
                b.terminarDocumento();
            } catch (const Falla& e) {
                falla = e.descripcion;
            }
        }
        qputenv("TMPDIR", antes);
        externos::Correr("umount", {punto.path()});
        const auto paginas = externos::Palabras(propio);
        QCOMPARE(paginas.size(), 2);
        QVERIFY(!paginas[0].isEmpty() && !paginas[1].isEmpty());
        QCOMPARE(paginas[0].first().texto, QStringLiteral("Nº"));
        QVERIFY2(falla.contains("la carpeta temporal " + QDir::toNativeSeparators(punto.path()) +
                                " está llena"),
                 qPrintable(falla));
        QVERIFY2(!QFileInfo::exists(respaldo),
                 qPrintable(externos::Ejecutar("pdftotext", {respaldo, "-"})));
    }

    // An abandoned or never ended export leaves the path as it was; the next
    // document from the same object is complete.
    void abandonoDejaLoQueHabia() {
        const QString ruta = m_dir.filePath(QStringLiteral("existente.pdf"));
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("lo que había");
        }
        const QList<Caja> cajas = {{QStringLiteral("Nº 1 "), Fuente("Arial", 12), 0, 567, 567, 0}};
        {
            ImpresoraPdfPropia imp(ruta, 11907, 16840);
            imp.imprimirLineaVacia();
            imp.fijarPosicion(567, 567);
            imp.imprimirTexto(QStringLiteral("Nº 000001"));
            QVERIFY(imp.documentoAbierto());
            imp.abortarDocumento();
            QVERIFY(!imp.documentoAbierto());
            QCOMPARE(QFile(ruta).size(), qint64(QByteArray("lo que había").size()));
            imp.imprimirTexto(QStringLiteral("Nº 000002"));
            imp.nuevaPagina();
        } // destroyed without an end
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("lo que había"));
        f.close();
        QCOMPARE(QDir(m_dir.path()).entryList({"existente.pdf.*"}, QDir::Files), QStringList());
        ImpresoraPdfPropia imp(ruta, 11907, 16840);
        Dibujar(imp, cajas, 3);
        ComprobarLimpio(ruta);
        const auto paginas = Palabras(ruta);
        QCOMPARE(paginas.size(), 3);
        QCOMPARE(paginas[2].last().texto, QStringLiteral("2"));
    }

    // The same drawing gives the same bytes (but for the date), also from an
    // object that wrote another document before in the same faces: each
    // document gives its glyphs codes of its own, and nothing of the last
    // one's shaping is reused.
    void mismosBytes() {
        const QString ruta = m_dir.filePath(QStringLiteral("mismos.pdf"));
        const FuenteImpresion sans = Fuente("Arial", 12);
        const FuenteImpresion tahoma = Fuente("Tahoma", 11, true);
        const QList<Caja> cajas = {{QStringLiteral("Nº 000123 "), sans, 90, 2000, 3000, 0x0000C0},
                                   {QStringLiteral("Índice «B» "), tahoma, 0, 567, 567, 0x808080}};
        // Other glyphs, and last the text the next document shapes first.
        const QList<Caja> otras = {{QStringLiteral("Ñu 987 "), sans, 0, 567, 567, 0},
                                   {QStringLiteral("Otro «C» "), tahoma, 0, 567, 5670, 0},
                                   {QStringLiteral("Nº 000123 "), sans, 90, 2000, 3000, 0}};
        const auto leer = [&ruta] {
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly))
                return QByteArray();
            static const QRegularExpression fecha(R"(/CreationDate \(D:\d{14}Z\))");
            return QString::fromLatin1(f.readAll()).remove(fecha).toLatin1();
        };
        ImpresoraPdfPropia imp(ruta, 11907, 16840);
        Dibujar(imp, cajas, 1);
        const QByteArray primero = leer();
        QVERIFY(primero.startsWith("%PDF-1.4"));
        Dibujar(imp, cajas, 1);
        QCOMPARE(leer(), primero);
        ImpresoraPdfPropia otra(ruta, 11907, 16840);
        Dibujar(otra, otras, 1);
        Dibujar(otra, cajas, 1);
        QCOMPARE(leer(), primero);
        QCOMPARE(otra.motivoRespaldo(), QString());
    }

    // A destination the export refuses is said before anything is written.
    void destinoInvalido() {
        ImpresoraPdfPropia imp(m_dir.filePath(QStringLiteral("no/existe/x.pdf")), 11907, 16840);
        try {
            imp.imprimirLineaVacia();
            QFAIL("se abrió un documento en una carpeta que no existe");
        } catch (const Falla& f) {
            QVERIFY2(f.descripcion.contains(QStringLiteral("La ruta no existe")),
                     qPrintable(f.descripcion));
        }
        QVERIFY(!imp.documentoAbierto());
    }

    // Exports to files go through the writer; pipes and devices, and
    // VELQUIRA_PDF=qt, through Qt.
    void catalogo() {
        CatalogoImpresorasQt catalogo;
        const QString ruta = m_dir.filePath(QStringLiteral("catalogo.pdf"));
        QVERIFY(dynamic_cast<ImpresoraPdfPropia*>(catalogo.crearPdf(ruta, 11907, 16840).get()));
        QVERIFY(dynamic_cast<ImpresoraPdf*>(
            catalogo.crearPdf(QStringLiteral("/dev/null"), 11907, 16840).get()));
        qputenv("VELQUIRA_PDF", "qt");
        const bool qt = dynamic_cast<ImpresoraPdf*>(catalogo.crearPdf(ruta, 11907, 16840).get());
        qunsetenv("VELQUIRA_PDF");
        QVERIFY(qt);
    }
};

QTEST_MAIN(PruebaPdfPropio)
#include "test_pdf_propio.moc"
