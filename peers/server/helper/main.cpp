// minipt-server-dateien: the file service of minipt-server. It hands out and collects files
// between the users' homes for the daemon, which itself never touches a home. It runs as root
// and does each step with the file-system identity of the account concerned (FileJobRunner.h).
// Started by systemd for each connection of the daemon (minipt-server-dateien.socket,
// Accept=yes: the connection is its standard input and output), it reads one job, does it and
// answers with the result. --listen serves a socket of its own instead (tests, the demo).
#include "common/ConfigFile.h"
#include "common/Journal.h"
#include "peers/server/core/FileJob.h"
#include "peers/server/core/ServerConfig.h"
#include "peers/server/files/FileJobRunner.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr qsizetype MaxJobBytes = 1024 * 1024;

const Journal journal;

FileExchangeSettings settingsOf(const FileExchangeConfig &config)
{
    FileExchangeSettings settings;
    settings.homes = config.homes.toLocal8Bit();
    settings.limits.maxBytes = qint64(config.maxMegabytes) * 1024 * 1024;
    settings.limits.maxFiles = config.maxFiles;
    settings.limits.maxDepth = config.maxDepth;
    settings.limits.umask = mode_t(config.umask);
    return settings;
}

// One job from `in`, its result to `out`.
int serve(int in, int out, const FileExchangeSettings &settings)
{
    QByteArray line;
    char buffer[4096];
    while (!line.contains('\n') && line.size() < MaxJobBytes) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        line.append(buffer, n);
    }
    const std::optional<FileJob> job = ReadFileJob(line.left(line.indexOf('\n')));
    FileJobResult result;
    if (!job)
        result.refused = QStringLiteral("unlesbarer Auftrag");
    else
        result = RunFileJob(*job, settings, SystemAccounts());
    const QByteArray answer = WriteFileJobResult(result);
    for (qsizetype written = 0; written < answer.size();) {
        const ssize_t n = ::write(out, answer.constData() + written, size_t(answer.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 1;
        written += n;
    }
    return 0;
}

int listenOn(const QByteArray &path, const FileExchangeSettings &settings)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) {
        journal.error(QStringLiteral("minipt-server-dateien: the socket path is too long"));
        return 2;
    }
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink(path.constData());
    const mode_t old = ::umask(077); // only its owner may hand it jobs
    const bool bound = ::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(server, 16) == 0;
    ::umask(old);
    if (!bound) {
        journal.error(QStringLiteral("minipt-server-dateien: %1: %2").arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    std::signal(SIGCHLD, SIG_IGN); // children are not waited for
    journal.note(QStringLiteral("minipt-server-dateien: listening on %1").arg(QString::fromLocal8Bit(path)));
    for (;;) {
        const int connection = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return 1;
        }
        // A job per process, as systemd gives it: a slow collection holds up no other.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(server);
            ::_exit(serve(connection, connection, settings));
        }
        ::close(connection);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("minipt-server-dateien"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MINIPT_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("File service of the miniPT server daemon"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption configOption(QStringLiteral("config"), QStringLiteral("The daemon's configuration file."),
                                          QStringLiteral("file"), QString::fromLatin1(DefaultServerConfigPath));
    const QCommandLineOption listenOption(QStringLiteral("listen"), QStringLiteral("Serve this socket (instead of standard input)."),
                                          QStringLiteral("path"));
    parser.addOptions({configOption, listenOption});
    parser.process(app);

    const QString configPath = parser.value(configOption);
    const Result<ServerConfig> config = ReadConfigFile(configPath, ReadServerConfig);
    if (!config) {
        for (const QString &fault : config.reasons())
            journal.error(QStringLiteral("minipt-server-dateien: %1").arg(fault));
        return 2;
    }
    if (::geteuid() != 0) {
        journal.error(QStringLiteral("minipt-server-dateien: must run as root: it reads and writes with each user's rights"));
        return 2;
    }
    ::umask(0); // the modes are given explicitly, from DateienUmask
    // A daemon that went away meanwhile must not end a job half-way through the answer.
    std::signal(SIGPIPE, SIG_IGN);
    const FileExchangeSettings settings = settingsOf(config->files);
    if (parser.isSet(listenOption))
        return listenOn(parser.value(listenOption).toLocal8Bit(), settings);
    return serve(STDIN_FILENO, STDOUT_FILENO, settings);
}
