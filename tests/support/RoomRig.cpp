#include "support/RoomRig.h"

#include "base/ui/ButtonPanel.h"
#include "program/ui/THauptfenster.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/ui/RoomStatusDisplay.h"
#include "server/LoginPolling.h"
#include "server/ServerLink.h"
#include "server/ServerReplies.h"
#include "server/ui/TAuswahlForm.h"
#include "room/ui/TAusteilForm.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TEinsammelForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"

#include <QToolButton>

RoomRig::RoomRig(const QStringList &programm, const QStringList &zeigwart, sim::ClassroomOptions options)
    : room(std::move(options))
{
    // Without a login dialog the console logs in as the user running the test.
    room.makeConsole(programm + QStringList{QStringLiteral("UseAuth=0")}, zeigwart);
}

RoomRig::~RoomRig() = default;

bool RoomRig::start()
{
    ConsoleFixture &fixture = console();
    if (!fixture.create())
        return false;
    MiniPtProgram &p = *fixture.program;
    control = &p.roomControl();
    bool enabled = false;
    QObject::connect(&p.window(), &THauptfenster::roomFunctionsEnabled, [&enabled] { enabled = true; });
    p.show();
    if (!ClassroomConsole::waitFor([&] { return enabled; }, 8000))
        return false;
    m_requestsAtStart = room.serverRequests().size();
    return true;
}

THauptfenster &RoomRig::window() const
{
    return console().window();
}

ButtonPanel &RoomRig::panel() const
{
    return window().buttonPanel();
}

QToolButton *RoomRig::button(const QString &name) const
{
    return window().findChild<QToolButton *>(name);
}

QStringList RoomRig::serverRequestsSinceStart() const
{
    return room.serverRequests().mid(m_requestsAtStart);
}

bool RoomRig::waitForServerRequests(int count, int timeoutMs) const
{
    return ClassroomConsole::waitFor([&] { return serverRequestsSinceStart().size() >= count; }, timeoutMs);
}

QString RoomRig::request(const QString &members) const
{
    const LoginValues &login = console().program->login();
    return QStringLiteral("{ ") + members + QStringLiteral(", \"BENUTZER\" : \"") + login.SessionUser
           + QStringLiteral("\", \"PASS\" : \"") + login.SessionPassword + QStringLiteral("\" }");
}
