#include "room/ui/PcActions.h"

#include "base/Log.h"
#include "base/Settings.h"
#include "common/TextTrim.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "pcs/AgentDelivery.h"
#include "pcs/ui/PcSubsystem.h"
#include "room/MessageText.h"
#include "room/RoomCommands.h"
#include "room/ui/RoomToggles.h"
#include "room/ui/ServerReachable.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"
#include "server/ServerLink.h"
#include "common/SplitList.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

PcActions::PcActions(const ConsoleContext &context, MainMenu &menu, ServerLink &link, PcSubsystem &pcs, RoomToggles &toggles,
                     TPowerwahlform &power, TNachrichtenForm &message, TBefehlsForm &command,
                     QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_menu(menu)
    , m_link(link)
    , m_pcs(pcs)
    , m_toggles(toggles)
    , m_power(power)
    , m_message(message)
    , m_command(command)
{
}

int PcActions::powerTagOf(const QObject *sender) const
{
    const MainMenu &menu = m_menu;
    if (sender == nullptr)
        return -1;
    if (sender == menu.IT_logout)
        return 0;
    if (sender == menu.IT_Reboot)
        return 1;
    if (sender == menu.IT_Poweroff)
        return 2;
    return -1;
}

void PcActions::deliver(bool throughServer, const QString &serverCode, const QString &directCode,
                        const QString &text, bool textAsBase64)
{
    m_toggles.SetPcActionButtonsEnabled(false);
    const QStringList addresses = m_pcs.CollectSelectedAddresses();
    if (!throughServer) {
        // The buttons come back once every chosen PC has had its turn.
        connect(m_pcs.SendToPCs(addresses, directCode, text), &AgentDelivery::finished, this,
                [this] { m_toggles.SetPcActionButtonsEnabled(true); });
        return;
    }
    if (ServerReachable(m_link, m_context.modal, m_context.log, QStringLiteral("Der Befehl wurde nicht ausgeführt."))) {
        const QString list = JoinCommaText(addresses);
        m_context.log.WriteLog(CommandForLogLine(serverCode, list));
        const QString serverText = textAsBase64 ? ServerTextEncoding(text) : QString();
        m_link.SendKeepingPending(m_link.builder().BuildServerMessage(serverCode, list, serverText));
    }
    m_toggles.SetPcActionButtonsEnabled(true);
}

void PcActions::IT_Power_Click(QObject *sender)
{
    int powerAction = -1;
    const int tag = powerTagOf(sender);
    if (tag >= 0) {
        const PowerQuestion &question = PowerQuestions[tag];
        if (m_context.modal.askQuestion(QString::fromUtf8(question.caption),
                                         QString::fromUtf8(question.question),
                                         ModalUi::Buttons::YesCancel))
            powerAction = tag;
    } else {
        m_power.select(-1);
        if (m_context.modal.runDialog(m_power) == TPowerwahlform::ResultExecute)
            powerAction = m_power.selectedIndex();
    }
    if (powerAction < 0 || powerAction > 2)
        return;
    const PowerCodes &codes = PowerActionCodes[powerAction];
    deliver(m_context.settings.ServerProxyPower, QString::fromLatin1(codes.server),
            QString::fromLatin1(codes.direct), QString(), false);
}

void PcActions::IT_NachrichtClick()
{
    m_message.Nachricht_Memo->setFocus();
    if (m_context.modal.runDialog(m_message) != TNachrichtenForm::ResultSend)
        return;
    const QString text = JoinMessageLines(MessageLines(m_message.Nachricht_Memo->toPlainText()));
    deliver(m_context.settings.ServerProxy, QStringLiteral("NAPC"), QStringLiteral("NACH"), text, true);
}

void PcActions::IT_BefehlClick()
{
    m_command.Ed_Befehl->setFocus();
    if (m_context.modal.runDialog(m_command) != TBefehlsForm::ResultSend)
        return;
    // The agent runs the command as typed: quotes and ampersands are its business.
    const QString text = TrimBlanksAndControls(m_command.Ed_Befehl->text());
    deliver(m_context.settings.ServerProxy, QStringLiteral("EXPC"), QStringLiteral("BEFE"), text, true);
}
