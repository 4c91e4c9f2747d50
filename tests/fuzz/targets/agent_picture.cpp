// One screen poll against an agent on 127.0.0.1 whose reply and picture come from the input,
// then the picture decoded into a thumbnail as the panel does. The poll always ends, the file
// handed over holds exactly the announced bytes and is gone afterwards, and the picture lands
// inside the thumbnail.
#include "FuzzCheck.h"
#include "FuzzInput.h"
#include "FuzzTargets.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "common/AgentExchange.h"
#include "pcs/AgentLimitsFromSettings.h"
#include "pcs/JpegDecoder.h"
#include "pcs/PictureFit.h"
#include "base/LoginValues.h"
#include "server/RequestBuilder.h"
#include "support/LoopbackAgent.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

namespace {

const QString Local = QStringLiteral("127.0.0.1");

// The agent: answers the screen request with `reply` and the start of the transfer with
// `picture`, each in one write, as a real agent does.
class ScriptedAgent : public LoopbackAgent
{
public:
    explicit ScriptedAgent(QObject *parent)
        : LoopbackAgent(parent)
    {
        FUZZ_CHECK(isListening(), errorString());
        script = [this](QTcpSocket &socket, const QByteArray &request) {
            if (request.contains("\"GSCR\""))
                socket.write(reply);
            else if (request.contains("\"STARTE\""))
                socket.write(picture);
        };
    }

    QByteArray reply;
    QByteArray picture;
};

struct Shown
{
    QString file;
    QByteArray bytes;
    bool existed = false;
};

void ensureApplication()
{
    // The replay test brings its own application; a fuzz program needs one for the sockets.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz_agent_picture";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

void checkThumbnail(const QByteArray &jpeg, QSize bitmap)
{
    const DecodedJpeg decoded = DecodeJpeg(jpeg, bitmap);
    if (!decoded.ok())
        return;
    FUZZ_CHECK(decoded.pixels.size() == qsizetype(decoded.size.width()) * decoded.size.height() * 4, decoded.error);
    const QRect target = FitPictureRect(bitmap.width(), bitmap.height(), decoded.sourceSize.width(),
                                        decoded.sourceSize.height());
    FUZZ_CHECK(target.isEmpty() || QRect(QPoint(0, 0), bitmap).contains(target), "picture outside the thumbnail");
}

} // namespace

int fuzz::agent_picture(const uint8_t *data, size_t size)
{
    ensureApplication();
    static QTemporaryDir folder;
    // Owned by the application, so it goes before the event machinery it needs.
    static ScriptedAgent &agent = *new ScriptedAgent(QCoreApplication::instance());

    InputCursor input(data, size);
    const QSize bitmap(input.byte(), input.byte());
    agent.requests.clear(); // only this input's requests matter
    agent.reply = input.take(input.word() % 2048);
    agent.picture = input.rest();

    Settings settings;
    settings.debug = true; // the log lines are built from the received bytes too
    settings.ZeigWartPort = agent.port();
    settings.ZeigWartUseAuth = false;
    settings.Netzwerk_delayTime = 0;
    settings.TCPTimeout_CL = 40;
    Log log(settings);
    LoginValues login;
    const RequestBuilder builder(settings, login);
    AgentExchange exchange(Local, QStringLiteral("GSCR"), builder.BuildAgentMessage(QStringLiteral("GSCR")),
                           AgentExchange::Kind::Screen, AgentLimitsFromSettings(settings), builder, log,
                           folder.filePath(QStringLiteral("sc00000-1.tmp")));

    std::vector<Shown> shown;
    QObject::connect(&exchange, &AgentExchange::pictureReceived, [&](const QString &file) {
        Shown s{file, {}, false};
        QFile picture(file);
        s.existed = !file.isEmpty() && picture.open(QIODevice::ReadOnly);
        if (s.existed)
            s.bytes = picture.readAll();
        shown.push_back(s);
    });
    int ends = 0;
    QObject::connect(&exchange, &AgentExchange::finished, [&ends] { ++ends; });

    exchange.start();
    // Connect, reply and picture time-outs together stay far below this.
    QDeadlineTimer deadline(5000);
    while (ends == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    FUZZ_CHECK(ends == 1, "the poll never ended");

    FUZZ_CHECK(shown.size() <= 1, "more than one picture for one poll");
    if (!shown.empty() && !shown[0].file.isEmpty()) {
        const Shown &s = shown[0];
        FUZZ_CHECK(s.existed, s.file);
        FUZZ_CHECK(s.bytes.size() == exchange.pictureSize() && s.bytes.size() > 0,
                   QByteArray::number(s.bytes.size()) + " of " + QByteArray::number(exchange.pictureSize()));
        FUZZ_CHECK(s.bytes == agent.picture.left(s.bytes.size()), "picture bytes differ from those sent");
        FUZZ_CHECK(!QFile::exists(s.file), s.file + QStringLiteral(" left behind"));
        checkThumbnail(s.bytes, bitmap);
    }
    // Let the agent's side of the connection go before the next input.
    QCoreApplication::processEvents();
    return 0;
}
