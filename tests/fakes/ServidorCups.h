// A CUPS server of a test's own, for the tests that stop, restart or reset
// the print server: its configuration, spool, logs and socket in a scratch
// folder, the tests' slow printer (fixtures/velquira-lenta) among its
// backends. It is started by the test and stopped by its process id only,
// so the machine's own print server, and whatever else prints on it, is
// never touched. Clients reach it through CUPS_SERVER (its socket).
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QThread>
#include <csignal>
#include <sys/types.h>

class ServidorCups {
public:
    // `carpeta`: an empty scratch folder the server owns.
    explicit ServidorCups(QString carpeta) : m_dir(std::move(carpeta)) {}
    ~ServidorCups() { parar(); }

    QString socket() const { return m_dir + QStringLiteral("/cups.sock"); }
    // Where the slow printer writes what it printed (<queue>.impresas ...).
    QString carpetaLenta() const { return m_dir + QStringLiteral("/lenta"); }
    bool corriendo() const { return m_pid > 0; }

    // Writes the configuration (once) and starts cupsd in the foreground;
    // true once it answers on its socket.
    bool arrancar() {
        if (m_pid > 0 && ::kill(static_cast<pid_t>(m_pid), 0) == 0 && responde())
            return true;
        m_pid = 0; // it ended (or somebody stopped it)
        if (!preparar())
            return false;
        const QString cupsd = QStandardPaths::findExecutable(
            QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (cupsd.isEmpty())
            return false;
        qint64 pid = 0;
        if (!QProcess::startDetached(cupsd,
                                     {QStringLiteral("-f"), QStringLiteral("-c"),
                                      m_dir + QStringLiteral("/conf/cupsd.conf"),
                                      QStringLiteral("-s"),
                                      m_dir + QStringLiteral("/conf/cups-files.conf")},
                                     m_dir, &pid) ||
            pid <= 0)
            return false;
        m_pid = pid;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (responde())
                return true;
            if (::kill(static_cast<pid_t>(m_pid), 0) != 0)
                break; // it ended: its error_log says why
            QThread::msleep(50);
        }
        parar();
        return false;
    }

    // Stops this server (SIGTERM to its own process, as a restart does) and
    // waits until it is gone.
    void parar() {
        if (m_pid <= 0)
            return;
        ::kill(static_cast<pid_t>(m_pid), SIGTERM);
        QElapsedTimer t;
        t.start();
        while (::kill(static_cast<pid_t>(m_pid), 0) == 0 && t.elapsed() < 20000)
            QThread::msleep(20);
        if (::kill(static_cast<pid_t>(m_pid), 0) == 0)
            ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        m_pid = 0;
    }

    // Forgets every job, as a server set up anew does (its job ids start
    // again from 1); only while it is stopped.
    void olvidarTrabajos() {
        QDir spool(m_dir + QStringLiteral("/spool"));
        for (const QString& f : spool.entryList(QDir::Files))
            spool.remove(f);
        QDir(m_dir + QStringLiteral("/cache")).removeRecursively();
        QDir().mkpath(m_dir + QStringLiteral("/cache"));
    }

    QString registroErrores() const {
        QFile f(m_dir + QStringLiteral("/log/error_log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    bool responde() const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), socket());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
        return p.waitForFinished(5000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0 && p.readAllStandardOutput().contains("is running");
    }

    static bool Escribir(const QString& ruta, const QByteArray& texto) {
        QFile f(ruta);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
    }

    // The server's folders and files; its backends are the system's, with
    // the slow printer beside them (run as root: mode 0700).
    bool preparar() {
        if (m_preparado)
            return true;
        QDir d(m_dir);
        for (const char* sub :
             {"conf", "bin/backend", "spool/tmp", "cache", "state", "log", "lenta"})
            if (!d.mkpath(QString::fromLatin1(sub)))
                return false;
        QFile(m_dir).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther);
        QFile(carpetaLenta()).setPermissions(QFile::Permissions(0x7777));
        const QString sistema = QStringLiteral("/usr/lib/cups");
        for (const QString& sub : QDir(sistema).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (sub != u"backend")
                QFile::link(sistema + u'/' + sub, m_dir + QStringLiteral("/bin/") + sub);
        const QString backends = m_dir + QStringLiteral("/bin/backend/");
        const QString lenta = backends + QStringLiteral("velquiralenta");
        QFile::remove(lenta);
        if (!QFile::copy(QStringLiteral(VELQUIRA_FIXTURES_DIR "/velquira-lenta"), lenta) ||
            !QFile(lenta).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            return false;
        const QByteArray dir = m_dir.toUtf8();
        const QByteArray cupsd =
            "LogLevel warn\n"
            "Listen " +
            dir +
            "/cups.sock\n"
            "Browsing No\n"
            "BrowseLocalProtocols none\n"
            "DefaultAuthType None\n"
            "WebInterface No\n"
            "PreserveJobHistory Yes\n"
            "PreserveJobFiles No\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const QByteArray archivos = "ServerRoot " + dir +
                                    "/conf\n"
                                    "ServerBin " +
                                    dir +
                                    "/bin\n"
                                    "RequestRoot " +
                                    dir +
                                    "/spool\n"
                                    "TempDir " +
                                    dir +
                                    "/spool/tmp\n"
                                    "CacheDir " +
                                    dir +
                                    "/cache\n"
                                    "StateDir " +
                                    dir +
                                    "/state\n"
                                    "ErrorLog " +
                                    dir +
                                    "/log/error_log\n"
                                    "AccessLog " +
                                    dir +
                                    "/log/access_log\n"
                                    "PageLog " +
                                    dir +
                                    "/log/page_log\n"
                                    "Printcap " +
                                    dir +
                                    "/printcap\n"
                                    "SetEnv VELQUIRA_LENTA_DIR " +
                                    dir +
                                    "/lenta\n"
                                    "SystemGroup root\n"
                                    "FileDevice No\n";
        m_preparado = Escribir(m_dir + QStringLiteral("/conf/cupsd.conf"), cupsd) &&
                      Escribir(m_dir + QStringLiteral("/conf/cups-files.conf"), archivos);
        return m_preparado;
    }

    QString m_dir;
    qint64 m_pid = 0;
    bool m_preparado = false;
};
