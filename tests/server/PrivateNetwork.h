#pragma once
// A user and network namespace of the process's own, where it is root over a network nobody
// else sees. Everything it starts (the daemon, cupsd, the network namespaces of PCs) lives in
// there and goes with it. As root this works everywhere; as another account where the kernel
// allows user namespaces.
#include <QFile>
#include <QProcess>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace private_network_detail {

inline bool writeFile(const char *path, const QByteArray &text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Root keeps every account in there (cupsd gives up root for lp). Only a process that stays
// outside may map more than one account, so a child does it for us and ends.
inline bool mapEveryAccount()
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        char go = 0;
        close(ready[1]);
        const bool mapped = read(ready[0], &go, 1) == 1
                            && writeFile(QByteArray("/proc/" + QByteArray::number(parent) + "/uid_map").constData(), "0 0 65536")
                            && writeFile(QByteArray("/proc/" + QByteArray::number(parent) + "/gid_map").constData(), "0 0 65536");
        _exit(mapped ? 0 : 1);
    }
    close(ready[0]);
    const bool entered = unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
    const char go = 1;
    if (entered && write(ready[1], &go, 1) != 1)
        return false;
    close(ready[1]);
    int status = 0;
    waitpid(child, &status, 0);
    return entered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another account is root in there, and nobody else exists.
inline bool mapJustMe()
{
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // Without "deny" an unprivileged account may not write its gid_map.
    return writeFile("/proc/self/setgroups", "deny") && writeFile("/proc/self/uid_map", "0 " + QByteArray::number(uid) + " 1")
           && writeFile("/proc/self/gid_map", "0 " + QByteArray::number(gid) + " 1");
}

} // namespace private_network_detail

// Moves this process into a user and network namespace of its own with loopback up; call it
// before anything starts a thread. False when the kernel allows neither.
inline bool EnterPrivateNetwork()
{
    const bool entered = getuid() == 0 ? private_network_detail::mapEveryAccount() || unshare(CLONE_NEWNET) == 0
                                     : private_network_detail::mapJustMe();
    if (!entered)
        return false;
    return QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}) == 0;
}
