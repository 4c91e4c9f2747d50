// A message that a handler asks for and a dialog that follows it never stand open together: the
// dialog waits until the teacher has closed the message. Open together, the Enter meant for the
// message reached the dialog (a refused login sent an empty password). Run against the simulated
// classroom, with modals that hold a real nested event loop as real boxes do, and once with the
// real boxes driven by the keyboard.
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/QtModalUi.h"
#include "room/ui/FileExchange.h"
#include "room/ui/RoomControl.h"
#include "room/ui/WlanToggle.h"
#include "server/ServerLink.h"
#include "server/ui/ServerSession.h"
#include "server/ui/TAuswahlForm.h"
#include "server/ui/TLoginForm.h"
#include "support/ClassroomConsole.h"
#include "support/LoginAnswer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
using Lines = QStringList;

const QString AuthFailed = QStringLiteral("FEHLER!\r\rAuthentifizierung fehlgeschlagen!");

// A choice dialog answered with this entry; an empty name takes the first.
std::function<int(QDialog &)> choose(const QString &entry = QString())
{
    return [entry](QDialog &dialog) {
        auto &form = static_cast<TAuswahlForm &>(dialog);
        form.select(entry.isEmpty() ? 0 : int(form.choices().indexOf(entry)));
        return int(TAuswahlForm::ResultSet);
    };
}

bool chainDone(const ConsoleFixture &console)
{
    return console.window().mainMenu().IT_Prog_Konfig->isEnabled() && console.program->serverLink().isIdle();
}

void clickInternet(ConsoleFixture &console)
{
    ButtonPanel &panel = console.window().buttonPanel();
    (panel.PrimaryButton(1)->isHidden() ? panel.AlternateButton(1) : panel.PrimaryButton(1))->click();
}

// The kinds of modal shown, in order: "message: FEHLER!…", "dialog: Login für miniPT", …
QStringList shownInOrder(const ScriptedModalUi &modal)
{
    QStringList kinds;
    for (const auto &entry : modal.shown)
        kinds << entry.kind + QStringLiteral(": ") + (entry.kind == QLatin1String("message") ? entry.text : entry.caption);
    return kinds;
}

struct FollowCase
{
    const char *name;
    // Brings about the message and the dialog that follows it, on a started console.
    std::function<void(ClassroomConsole &, ConsoleFixture &)> provoke;
    const char *message; // the start of the message
    const char *dialog;  // the caption of the dialog that must follow it, never open with it
};

class MessageThenDialog : public ::testing::TestWithParam<FollowCase> {};

TEST_P(MessageThenDialog, TheDialogOpensOnlyOnceTheMessageIsClosed)
{
    const FollowCase &c = GetParam();
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole(
        {"UseAuth=0", "PassVomServer=0", "MenueVisible=1", "TCPTimeout_SE=3000", "LoginsAbfragen=0"}, {"UseAuth=0"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    console.modal.shown.clear();
    // Longer than the 300 ms after which a reply's dialog opens: the box is still open then.
    console.modal.nestedLoopMs = 700;
    c.provoke(room, console);
    const QString message = QStringLiteral("message: ") + QString::fromUtf8(c.message);
    const QString dialog = QStringLiteral("dialog: ") + QString::fromUtf8(c.dialog);
    auto dialogFollowsMessage = [&] {
        const QStringList shown = shownInOrder(console.modal);
        const auto messageAt = std::find_if(shown.begin(), shown.end(),
                                            [&](const QString &s) { return s.startsWith(message); });
        return std::find(messageAt, shown.end(), dialog) != shown.end();
    };
    ASSERT_TRUE(ClassroomConsole::waitFor(dialogFollowsMessage, 8000))
        << shownInOrder(console.modal).join(u'|').toStdString();
    const QStringList shown = shownInOrder(console.modal);
    EXPECT_EQ(console.modal.mostOpenAtOnce, 1) << shown.join(u'|').toStdString();
}

void refuseASwitchThen(ClassroomConsole &room, ConsoleFixture &console, const char *buttonOrAction)
{
    room.classroom->setServerFaults(sim::Fault::RefuseSwitch);
    clickInternet(console);
    if (QByteArray(buttonOrAction) == "collect") {
        console.program->roomControl().files().BT_EinsammelnClick();
        return;
    }
    console.modal.dialogAnswers.push_back(choose());
    console.program->roomControl().wlan().bt_wlan_blauClick();
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageThenDialog,
    ::testing::Values(
        FollowCase{"roomGoneAfterAServerRestart",
                   [](ClassroomConsole &room, ConsoleFixture &console) {
                       console.program->serverLink().reconnectTimer()->setInterval(300);
                       room.classroom->stopServer();
                       ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !console.program->serverLink().isConnected(); }));
                       room.classroom->world().renameRoom(0, QStringLiteral("R101-neu"));
                       console.modal.dialogAnswers.push_back(choose());
                       room.classroom->startServer();
                   },
                   "FEHLER!\r\rAktueller Raum ist kein Computerraum!\r\rDer Server kennt den Raum R101 nicht mehr.",
                   "Computerräume"},
        FollowCase{"wlanGroupsWhileARefusalIsOpen",
                   [](ClassroomConsole &room, ConsoleFixture &console) { refuseASwitchThen(room, console, "wlan"); },
                   "FEHLER!\r\rDer Server hat den Befehl", "WLAN Freigabe"},
        FollowCase{"collectWhileARefusalIsOpen",
                   [](ClassroomConsole &room, ConsoleFixture &console) { refuseASwitchThen(room, console, "collect"); },
                   "FEHLER!\r\rDer Server hat den Befehl", "Einsammeln"}),
    [](const auto &info) { return std::string(info.param.name); });

// With modals that hold the event loop as real ones do, the refused login's message and the new
// login dialog came up together.
TEST(RefusedLogin, MessageFirstThenTheLoginWithThePasswordTypedThere)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"PassVomServer=0", "UseAuth=1"});
    console.modal.nestedLoopMs = 400;
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("falsch")));
    console.modal.dialogAnswers.push_back(loginAnswer(QStringLiteral("lehrer"), QStringLiteral("geheim")));
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }, 10000));
    EXPECT_EQ(shownInOrder(console.modal),
              (QStringList{QStringLiteral("dialog: Login für miniPT"), QStringLiteral("message: ") + AuthFailed,
                           QStringLiteral("dialog: Login für miniPT")}));
    EXPECT_EQ(console.modal.mostOpenAtOnce, 1);
    const QStringList auths = room.serverRequests().filter(QStringLiteral("\"AUTH\""));
    ASSERT_EQ(auths.size(), 2);
    EXPECT_TRUE(auths[0].contains(QStringLiteral("\"PASS\" : \"falsch\"")));
    EXPECT_TRUE(auths[1].contains(QStringLiteral("\"PASS\" : \"geheim\""))) << auths[1].toStdString();
}

// The token period's end says so after a message still open, not over it.
TEST(TokenEnd, FollowsAMessageStillOpen)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"UseAuth=0", "PassVomServer=0"}, {"UseAuth=0"});
    console.start();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return chainDone(console); }));
    console.program->settings().UseAuth = 3;
    console.program->login().TokenMinutes = 45;
    console.modal.nestedLoopMs = 500;
    bool closed = false;
    QObject::connect(&console.window(), &THauptfenster::closed, [&] { closed = true; });
    room.classroom->setServerFaults(sim::Fault::RefuseSwitch);
    clickInternet(console);
    // The timer's tick comes while the refusal is open.
    QTimer::singleShot(150, &console.window(), [&] { console.window().ResetToken_TimerTimer(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed; }, 5000));
    ASSERT_EQ(console.modal.messages().size(), 2);
    EXPECT_TRUE(console.modal.messages()[0].startsWith(QStringLiteral("FEHLER!\r\rDer Server hat den Befehl")));
    EXPECT_EQ(console.modal.messages()[1], QStringLiteral("Die miniPT wird wegen 45 Minuten Inaktivität beendet."));
    EXPECT_EQ(console.modal.mostOpenAtOnce, 1);
}

// --- The real boxes, as the teacher uses them: typing and Enter ----------------------------

// Steps through the real modals from a timer, as a teacher at the keyboard would, and notes the
// most modals visible at one moment.
class Keyboard : public QObject
{
public:
    using Step = std::function<bool(QWidget *active)>; // true: done, next step
    explicit Keyboard(std::vector<Step> steps)
        : m_steps(std::move(steps))
    {
        m_tick.setInterval(20);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
        m_tick.start();
        m_sinceStart.start();
    }
    bool done() const { return m_next >= m_steps.size(); }
    std::size_t stepsDone() const { return m_next; }
    int mostOpenAtOnce = 0;

private:
    void tick()
    {
        int open = 0;
        for (QWidget *widget : QApplication::topLevelWidgets())
            open += widget->isVisible() && widget->isModal() ? 1 : 0;
        mostOpenAtOnce = std::max(mostOpenAtOnce, open);
        if (done())
            return;
        QWidget *active = QApplication::activeModalWidget();
        if (m_sinceStart.hasExpired(GiveUpMs)) {
            // A modal the steps do not expect would hold the test for good: close it, so the
            // test ends and says which step was not reached.
            if (auto *dialog = qobject_cast<QDialog *>(active))
                dialog->reject();
            return;
        }
        if (active && m_steps[m_next](active))
            ++m_next;
    }
    static constexpr int GiveUpMs = 10000;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_tick;
    QElapsedTimer m_sinceStart;
};

TEST(RefusedLogin, TheRealBoxesByKeyboard)
{
    ClassroomConsole room;
    ConsoleFixture &console = room.makeConsole({"PassVomServer=0", "UseAuth=1"});
    QtModalUi real;
    console.modalInUse = &real;
    bool passwordEmptyAndFocused = false;
    Keyboard teacher({
        [](QWidget *active) {
            auto *form = qobject_cast<TLoginForm *>(active);
            if (!form)
                return false;
            form->ED_Name->setText(QStringLiteral("lehrer"));
            QTest::keyClicks(form->ED_Pass, QStringLiteral("falsch"));
            QTest::keyClick(form->ED_Pass, Qt::Key_Return);
            return true;
        },
        [](QWidget *active) {
            auto *box = qobject_cast<QMessageBox *>(active);
            if (!box)
                return false;
            EXPECT_EQ(box->text(), QStringLiteral("FEHLER!\n\nAuthentifizierung fehlgeschlagen!"));
            QTest::keyClick(box, Qt::Key_Return); // acknowledged, as a teacher does
            return true;
        },
        [&](QWidget *active) {
            auto *form = qobject_cast<TLoginForm *>(active);
            if (!form)
                return false;
            passwordEmptyAndFocused = form->ED_Pass->text().isEmpty() && form->focusWidget() == form->ED_Pass;
            QTest::keyClicks(form->ED_Pass, QStringLiteral("geheim"));
            QTest::keyClick(form->ED_Pass, Qt::Key_Return);
            return true;
        },
    });
    ASSERT_TRUE(console.create());
    console.program->show();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return teacher.done() && chainDone(console); }, 15000))
        << "steps done: " << teacher.stepsDone() << ", most open at once: " << teacher.mostOpenAtOnce << "; "
        << room.serverRequests().join(u'|').toStdString();
    EXPECT_TRUE(passwordEmptyAndFocused);
    EXPECT_EQ(teacher.mostOpenAtOnce, 1);
    const QStringList auths = room.serverRequests().filter(QStringLiteral("\"AUTH\""));
    ASSERT_EQ(auths.size(), 2) << auths.join(u'|').toStdString();
    EXPECT_TRUE(auths[0].contains(QStringLiteral("\"BENUTZER\" : \"lehrer\", \"PASS\" : \"falsch\"")));
    EXPECT_TRUE(auths[1].contains(QStringLiteral("\"BENUTZER\" : \"lehrer\", \"PASS\" : \"geheim\"")))
        << auths[1].toStdString();
}
} // namespace
