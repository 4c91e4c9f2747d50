// The daemon's side of the file exchange against a service that answers well, garbage, nothing
// or is not there at all: the console always gets one reply that says what happened, and the
// journal the items the service left out.
#include "peers/server/backends/FileService.h"
#include "peers/server/core/FileJobTexts.h"
#include "peers/server/core/ServerJournal.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ServiceCase
{
    const char *name;
    bool listening;
    QByteArray answer; // written once the job line has come; then the connection closes
    const char *reply; // what the console is told, from its start
    const char *journal; // a line the journal must hold; empty: none
};

void PrintTo(const ServiceCase &c, std::ostream *out) { *out << c.name; }

const FileJob Job{FileJobKind::Collect, QStringLiteral("R101"), QStringLiteral("lehrer"), {QStringLiteral("anna")},
                  QStringLiteral("2026-12-18 08-15")};

FileJobResult collectedOne()
{
    FileJobResult result;
    result.usersDone = 1;
    result.files = 1;
    result.bytes = 10;
    result.skipped = 1;
    result.folder = QStringLiteral("_eingesammelt/R101 2026-12-18 08-15");
    result.notes = {QStringLiteral("anna/__einsammeln/link: Verknüpfung nicht kopiert")};
    return result;
}

class FileServiceReplies : public ::testing::TestWithParam<ServiceCase>
{
};

TEST_P(FileServiceReplies, OneReplyThatSaysWhatHappened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dateien.sock"));
    QLocalServer server;
    QByteArray received;
    if (GetParam().listening) {
        ASSERT_TRUE(server.listen(path));
        QObject::connect(&server, &QLocalServer::newConnection, [&] {
            QLocalSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&, socket] {
                received += socket->readAll();
                if (!received.endsWith('\n'))
                    return;
                socket->write(GetParam().answer);
                socket->flush();
                socket->disconnectFromServer();
            });
        });
    }
    QStringList journal;
    const ServerJournal recorder([&journal](const QString &line) { journal << line; });
    FileService service(path, recorder);
    QStringList replies;
    service.start(Job, [&](const QString &antwort, const QString &) { replies << antwort; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !replies.isEmpty(); }, 5000));
    QTest::qWait(50); // a second reply would come now
    ASSERT_EQ(replies.size(), 1);
    EXPECT_TRUE(replies[0].startsWith(QString::fromUtf8(GetParam().reply))) << replies[0].toStdString();
    EXPECT_FALSE(replies[0].contains(u',')) << replies[0].toStdString();
    if (GetParam().listening) {
        EXPECT_EQ(received, WriteFileJob(Job));
    }
    if (*GetParam().journal) {
        EXPECT_TRUE(journal.join(u'\n').contains(QString::fromUtf8(GetParam().journal))) << journal.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileServiceReplies,
    ::testing::Values(
        ServiceCase{"done", true, WriteFileJobResult(collectedOne()),
                    "OK: von 1 von 1 Benutzern eingesammelt: 1 Dateien (10 Bytes) in ~/_eingesammelt/R101 2026-12-18 08-15; 1 übersprungen",
                    "EARC R101: left out: anna/__einsammeln/link: Verknüpfung nicht kopiert"},
        ServiceCase{"garbage", true, "{ kaputt\n", "FEHLER: der Dateidienst antwortet nicht: unlesbare Antwort", ""},
        ServiceCase{"closes_without_a_word", true, "", "FEHLER: der Dateidienst antwortet nicht: ", ""},
        ServiceCase{"not_there", false, "", "FEHLER: der Dateidienst antwortet nicht: ", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// A worksheet of a few bytes is not reported as a megabyte, nor a big folder as nothing.
TEST(FileSizeText, NamesTheSizeInItsUnit)
{
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 Bytes"},          {17, "17 Bytes"},        {1023, "1023 Bytes"},        {1024, "1 KB"},
        {1500, "1 KB"},          {40 * 1024, "40 KB"},    {1024 * 1024, "1 MB"},       {12 * 1024 * 1024 + 1, "12 MB"},
        {qint64(5) << 40, "5242880 MB"}, {-1, "0 Bytes"},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(FileSizeText(bytes), QString::fromUtf8(text)) << bytes;
}

} // namespace
