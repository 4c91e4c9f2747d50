// Every kept fuzz input — the seed corpus and the inputs fuzzing once failed on — goes through
// its target again, so a fault that fuzzing found stays found.
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A target that breaks a property aborts the whole program; this says which input it was.
char currentInput[1024] = "";

void nameInputAndDie(int signal)
{
    const char prefix[] = "\nfuzz input that failed: ";
    (void)!write(STDERR_FILENO, prefix, sizeof prefix - 1);
    (void)!write(STDERR_FILENO, currentInput, strnlen(currentInput, sizeof currentInput));
    (void)!write(STDERR_FILENO, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

QStringList keptInputs(std::string_view target)
{
    QStringList files;
    for (const char *kind : {"corpus", "regressions"}) {
        const QDir folder(QStringLiteral(MINIPT_FUZZ_DIR "/") + QLatin1String(kind) + QLatin1Char('/')
                          + QLatin1String(target.data(), qsizetype(target.size())));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
            files << folder.filePath(name);
    }
    return files;
}

class KeptInputs : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(KeptInputs, PassTheirTarget)
{
    const fuzz::Target target = GetParam();
    const QStringList files = keptInputs(target.name);
    // A target without a single kept input would be replayed in vain.
    ASSERT_FALSE(files.isEmpty()) << target.name;
    auto previousAbort = std::signal(SIGABRT, nameInputAndDie);
    auto previousSegv = std::signal(SIGSEGV, nameInputAndDie);
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        std::snprintf(currentInput, sizeof currentInput, "%s", path.toLocal8Bit().constData());
        EXPECT_EQ(target.run(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())), 0)
            << path.toStdString();
    }
    std::signal(SIGABRT, previousAbort);
    std::signal(SIGSEGV, previousSegv);
}

INSTANTIATE_TEST_SUITE_P(Targets, KeptInputs, ::testing::ValuesIn(fuzz::Targets),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
