#pragma once
// Homes of real accounts in a temporary folder: each home and everything put into it belongs to
// its account's own uid, as on a school server. Needs root (to give files away); the accounts
// are known to the code under test through a table (FakeAccounts) or, for the daemon, through
// libnss-wrapper's passwd file (passwdLines).

#include "peers/server/files/Accounts.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FakeAccounts : public AccountLookup
{
public:
    void add(const Account &account) { m_accounts.insert(account.name, account); }
    std::optional<Account> find(const QString &name) const override
    {
        const auto it = m_accounts.constFind(name);
        return it == m_accounts.cend() ? std::nullopt : std::optional<Account>(*it);
    }

private:
    QHash<QString, Account> m_accounts;
};

class HomesRig
{
public:
    HomesRig()
    {
        m_homes = m_dir.path().toLocal8Bit() + "/home";
        ::mkdir(m_homes.constData(), 0755);
        ::chmod(m_dir.path().toLocal8Bit().constData(), 0755);
    }

    // Whether files can be given to other accounts here: root, or a user namespace that maps
    // more than the one account of whoever runs the tests.
    static bool canGiveAway()
    {
        QTemporaryDir dir;
        const QByteArray probe = dir.path().toLocal8Bit();
        return ::chown(probe.constData(), 42001, 42001) == 0;
    }

    QByteArray homes() const { return m_homes; }
    QByteArray home(const QString &user) const { return m_homes + '/' + user.toUtf8(); }
    QByteArray path(const QString &user, const QByteArray &relative) const { return home(user) + '/' + relative; }
    const FakeAccounts &accounts() const { return m_accounts; }
    Account account(const QString &user) const { return *m_accounts.find(user); }

    // An account with its home (mode 0700) at `home`, by default below homes(); made unless
    // told that it is there already.
    Account add(const QString &name, uid_t uid, QByteArray homePath = {}, bool makeHome = true)
    {
        if (homePath.isEmpty())
            homePath = home(name);
        Account account{name, uid, uid, {uid}, homePath};
        if (makeHome) {
            ::mkdir(homePath.constData(), 0700);
            EXPECT_EQ(::chown(homePath.constData(), uid, uid), 0);
        }
        m_accounts.add(account);
        m_passwd += name.toUtf8() + ":x:" + QByteArray::number(uid) + ':' + QByteArray::number(uid) + "::" + homePath + ":/bin/false\n";
        m_group += name.toUtf8() + ":x:" + QByteArray::number(uid) + ":\n";
        return account;
    }

    // Folders on the way are made and given to the user as well.
    void put(const QString &user, const QByteArray &relative, const QByteArray &content, mode_t mode = 0644)
    {
        makeFolders(user, relative.left(qMax<qsizetype>(0, relative.lastIndexOf('/'))));
        const QByteArray file = path(user, relative);
        const int fd = ::open(file.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_NOFOLLOW, mode);
        ASSERT_GE(fd, 0) << file.constData();
        EXPECT_EQ(::write(fd, content.constData(), size_t(content.size())), content.size());
        ::close(fd);
        giveTo(user, file);
        ::chmod(file.constData(), mode);
    }

    void makeFolders(const QString &user, const QByteArray &relative)
    {
        QByteArray walked = home(user);
        for (const QByteArray &name : relative.split('/')) {
            if (name.isEmpty())
                continue;
            walked += '/' + name;
            ::mkdir(walked.constData(), 0755);
            giveTo(user, walked);
        }
    }

    void giveTo(const QString &user, const QByteArray &file)
    {
        const Account owner = account(user);
        EXPECT_EQ(::lchown(file.constData(), owner.uid, owner.gid), 0) << file.constData();
    }

    // By bytes: names need not be UTF-8.
    static QByteArray read(const QByteArray &file)
    {
        const int fd = ::open(file.constData(), O_RDONLY | O_NOFOLLOW);
        if (fd < 0)
            return "<missing>";
        QByteArray content;
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            content.append(buffer, n);
        ::close(fd);
        return content;
    }
    static bool exists(const QByteArray &file)
    {
        struct stat seen{};
        return ::lstat(file.constData(), &seen) == 0;
    }
    static struct stat info(const QByteArray &file)
    {
        struct stat seen{};
        ::lstat(file.constData(), &seen);
        return seen;
    }
    // The names in a folder, sorted.
    static QList<QByteArray> names(const QByteArray &folder)
    {
        QList<QByteArray> found;
        if (DIR *dir = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    found << QByteArray(entry->d_name);
            }
            ::closedir(dir);
        }
        std::sort(found.begin(), found.end());
        return found;
    }

    ~HomesRig()
    {
        // Names that are no UTF-8 and folders 1,000 deep: removed by bytes, not through QDir.
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QStringLiteral("--one-file-system"), m_dir.path()});
    }

    QByteArray passwdLines() const { return m_passwd; }
    QByteArray groupLines() const { return m_group; }

private:
    QTemporaryDir m_dir;
    QByteArray m_homes;
    FakeAccounts m_accounts;
    QByteArray m_passwd;
    QByteArray m_group;
};
