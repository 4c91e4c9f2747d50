#include "support/ConsoleFixture.h"

#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

ConsoleFixture::ConsoleFixture(const QStringList &configLines)
{
    environment.programDir = dir.path() + QStringLiteral("/");
    environment.configFilePath = path(QStringLiteral("mini_pt.cfg"));
    environment.lockFolder = dir.path();
    environment.tempParent = dir.path();
    // A screen every configured layout of the tests fits on, whatever the offscreen screen is.
    environment.screenRoom = QSize(1920, 1200);
    if (!configLines.isEmpty())
        writeFile(QStringLiteral("mini_pt.cfg"), configLines.join(QLatin1Char('\n')).toUtf8() + '\n');
}

QString ConsoleFixture::path(const QString &name) const
{
    return dir.filePath(name);
}

void ConsoleFixture::writeFile(const QString &name, const QByteArray &content) const
{
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(name);
    file.write(content);
}

bool ConsoleFixture::create()
{
    program = std::make_unique<MiniPtProgram>(environment, *modalInUse);
    QObject::connect(&program->log(), &Log::entryWritten, [this](const QString &text) { m_entries << text; });
    return program->create();
}

void ConsoleFixture::start()
{
    ASSERT_TRUE(create());
    bool shown = false;
    // The window is shown again after a refused login: the flag lives on this stack frame only.
    const QMetaObject::Connection connection = QObject::connect(
        &program->window(), &THauptfenster::formShown, [&] { shown = true; });
    program->show();
    const bool arrived = QTest::qWaitFor([&] { return shown; }, 5000);
    QObject::disconnect(connection);
    ASSERT_TRUE(arrived);
}
