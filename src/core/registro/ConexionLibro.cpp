/*
 * Turns the text that names the ledger into a ConexionLibro: anything that looks like a PostgreSQL
 * URI or libpq "clave=valor" string becomes libpq options, and anything else becomes an SQLite
 * file path. URIs are rewritten by DesdeUri into quoted pairs, while "clave=valor" text passes
 * unchanged. Any password in the text is refused. ConexionElegida feeds LeerConexion the
 * environment variable first, then the setting, and otherwise falls back to the default file.
 */
#include "core/registro/ConexionLibro.h"

#include <QDir>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Both password checks, the one on the raw text and the one on a URI's password part, report this
// same message.
const QString kSinContrasena =
    QStringLiteral("La contraseña no va en la dirección del registro: póngala en el archivo "
                   ".pgpass del usuario o en un servicio de PostgreSQL.");

// Text is taken as PostgreSQL only by one of the two URI schemes or one of three libpq keys; any
// other text is treated as a file path.
bool EsPostgres(const QString& t) {
    return t.startsWith(u"postgresql://") || t.startsWith(u"postgres://") || t.contains(u"host=") ||
           t.contains(u"dbname=") || t.contains(u"service=");
}

QString Comillas(const QString& v) {
    QString s = v;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: O'Brien becomes 'O\'Brien', which is libpq's quoting rule.
    s.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + s + u'\'';
}

// A URI as libpq "clave=valor" pairs (the driver takes only those).
std::optional<QString> DesdeUri(const QString& texto, QString& error) {
    // StrictMode makes malformed input an error instead of letting QUrl silently correct it.
    const QUrl url(texto, QUrl::StrictMode);
    if (!url.isValid()) {
        error = QStringLiteral("La dirección del registro no es válida: %1").arg(url.errorString());
        return std::nullopt;
    }
    if (!url.password().isEmpty()) {
        error = kSinContrasena;
        return std::nullopt;
    }
    QStringList pares;
    if (!url.host().isEmpty())
        pares << QStringLiteral("host=") + Comillas(url.host());
    // QUrl::port() is -1 when the URI has none, so only a given port is passed on.
    if (url.port() > 0)
        pares << QStringLiteral("port=%1").arg(url.port());
    if (!url.userName().isEmpty())
        pares << QStringLiteral("user=") + Comillas(url.userName());
    // The path "/base" yields "base"; a bare "/" or no path gives no dbname, and libpq then uses
    // its own default.
    const QString base = url.path().mid(1);
    if (!base.isEmpty())
        pares << QStringLiteral("dbname=") + Comillas(base);
    // Query items such as sslmode=require become sslmode='require'; keys are copied as written and
    // only values are quoted.
    for (const auto& [clave, valor] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
        pares << clave + u'=' + Comillas(valor);
    return pares.join(u' ');
}
} // namespace

QString ConexionLibro::descripcion() const {
    // The options shown here never hold a password, since LeerConexion refuses any text that
    // carries one.
    return motor == Motor::Sqlite ? QDir::toNativeSeparators(ruta)
                                  : QStringLiteral("PostgreSQL (%1)").arg(opciones);
}

std::optional<ConexionLibro> LeerConexion(const QString& texto, QString& error) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        error = QStringLiteral("No se indicó dónde está el registro de numeración.");
        return std::nullopt;
    }
    // Checked before the form is told: "password=x" alone is no file name
    // to keep either.
    if (t.contains(u"password=", Qt::CaseInsensitive)) {
        error = kSinContrasena;
        return std::nullopt;
    }
    // cleanPath removes redundant separators and "." or ".." parts, so two spellings of one file
    // give the same ruta.
    if (!EsPostgres(t))
        return ConexionLibro{ConexionLibro::Motor::Sqlite, QDir::cleanPath(t), {}};
    // The driver splits its options at ';' as well as at spaces.
    if (t.contains(u';')) {
        error = QStringLiteral("La dirección del registro no puede llevar «;».");
        return std::nullopt;
    }
    if (t.startsWith(u"postgres")) {
        const auto pares = DesdeUri(t, error);
        if (!pares)
            return std::nullopt;
        return ConexionLibro{ConexionLibro::Motor::Postgres, {}, *pares};
    }
    // Plain "clave=valor" text is handed to libpq exactly as typed.
    return ConexionLibro{ConexionLibro::Motor::Postgres, {}, t};
}

std::optional<ConexionLibro> ConexionElegida(const QString& ajuste, const QString& carpetaDatos,
                                             QString& error) {
    // A non-empty variable wins even over a setting, and when it is invalid the error is returned
    // instead of falling back to the setting.
    const QString env = RegistroDelEntorno();
    if (!env.isEmpty())
        return LeerConexion(env, error);
    if (!ajuste.trimmed().isEmpty())
        return LeerConexion(ajuste, error);
    return ConexionLibro{ConexionLibro::Motor::Sqlite, RegistroPredeterminado(carpetaDatos), {}};
}

QString RegistroPredeterminado(const QString& carpetaDatos) {
    return QDir(carpetaDatos).filePath(QStringLiteral("registro.sqlite"));
}

QString RegistroDelEntorno() {
    return qEnvironmentVariable("VELQUIRA_REGISTRO").trimmed();
}
