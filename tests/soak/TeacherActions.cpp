#include "TeacherActions.h"

#include "base/ui/MainMenu.h"
#include "program/ui/MiniPtProgram.h"
#include "pcs/PcMenuAction.h"
#include "pcs/ui/PcMenu.h"
#include "pcs/ui/PcPanel.h"
#include "pcs/ui/PcSubsystem.h"
#include "pcs/ui/PictureWindow.h"
#include "pcs/ui/ThumbnailImage.h"
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "server/ui/TAuswahlForm.h"
#include "support/ScriptedModalUi.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

const QStringList Messages{QStringLiteral("Bitte speichern, die Stunde endet gleich."),
                           QStringLiteral("Pause!\nBildschirme aus."),
                           QStringLiteral("Aufgabe 3 bis morgen – Grüße")};
const QStringList Commands{QStringLiteral("echo hallo"), QStringLiteral("root ls /tmp"),
                           QStringLiteral("notify-send \"Test\"")};
// The same dialog takes a URL, which the PCs open in their browser.
const QStringList Urls{QStringLiteral("https://www.example.org/aufgabe"), QStringLiteral("http://example.net/?q=a&b=c")};

} // namespace

TeacherActions::TeacherActions(MiniPtProgram &program, ScriptedModalUi &modal, QRandomGenerator &random)
    : m_program(program)
    , m_modal(modal)
    , m_random(random)
{
    PcSubsystem &pcs = m_program.pcSubsystem();
    m_actions = {
        {"internet", [this] { return clickVisible("BT_I_green", "BT_I_red"); }},
        {"intranet", [this] { return clickVisible("BT_R_green", "BT_R_red"); }},
        {"url-filter", [this] { return clickVisible("BT_U_aktiv", "BT_U_frei"); }},
        {"printers", [this] { return clickVisible("BT_D_Green", "BT_D_red"); }},
        {"screen-lock", [this] { return clickVisible("BT_L_green", "BT_L_red"); }},
        {"message",
         [this] {
             const QString text = Messages[m_random.bounded(int(Messages.size()))];
             m_modal.dialogAnswers.push_back([text](QDialog &dialog) {
                 auto *form = qobject_cast<TNachrichtenForm *>(&dialog);
                 if (!form)
                     return int(QDialog::Rejected);
                 form->Nachricht_Memo->setPlainText(text);
                 return TNachrichtenForm::ResultSend;
             });
             return clickVisible("BT_Nachricht", nullptr);
         }},
        {"command", [this] { return sendCommand(Commands[m_random.bounded(int(Commands.size()))]); }},
        {"url", [this] { return sendCommand(Urls[m_random.bounded(int(Urls.size()))]); }},
        {"wlan-group",
         [this] {
             // Choose a group from the list the server sends, or switch the chosen group.
             const int choice = int(m_random.bounded(4)) - 1;
             m_modal.dialogAnswers.push_back([choice](QDialog &dialog) {
                 auto *form = qobject_cast<TAuswahlForm *>(&dialog);
                 if (!form)
                     return int(QDialog::Rejected);
                 form->select(choice < form->choices().size() ? choice : -1);
                 return TAuswahlForm::ResultSet;
             });
             return clickVisible("bt_wlan_blau", nullptr) || clickVisible("bt_wlan_red", "bt_wlan_green");
         }},
        {"lock-pc", [this] { return triggerPcEntry(int(PcMenuAction::Sperren)); }},
        {"unlock-pc", [this] { return triggerPcEntry(int(PcMenuAction::Freigeben)); }},
        {"logout-pc", [this] { return triggerPcEntry(int(PcMenuAction::Logout)); }},
        {"panel-reopen",
         [this] {
             // Closing and opening the PC panel builds the thumbnails anew.
             if (!clickVisible("BT_oben", nullptr))
                 return false;
             QTest::qWait(200);
             return clickVisible("BT_unten", nullptr);
         }},
        {"full-picture",
         [this, &pcs] {
             const int pc = randomPc();
             ThumbnailImage *thumbnail = pc >= 0 ? pcs.panel().ThumbImage[pc] : nullptr;
             if (!thumbnail || !pcs.panel().ThumbnailsBuilt)
                 return false;
             QTest::mouseDClick(thumbnail, Qt::LeftButton);
             QTest::qWait(300);
             if (PictureWindow *window = pcs.panel().pictureWindow())
                 window->close();
             return true;
         }},
    };
}

bool TeacherActions::sendCommand(const QString &text)
{
    m_modal.dialogAnswers.push_back([text](QDialog &dialog) {
        auto *form = qobject_cast<TBefehlsForm *>(&dialog);
        if (!form)
            return int(QDialog::Rejected);
        form->Ed_Befehl->setText(text);
        return TBefehlsForm::ResultSend;
    });
    QAction *entry = m_program.window().mainMenu().IT_Befehl;
    if (!entry->isEnabled() || !entry->isVisible())
        return false;
    entry->trigger();
    return true;
}

bool TeacherActions::clickVisible(const char *first, const char *second)
{
    for (const char *name : {first, second}) {
        if (!name)
            continue;
        auto *button = m_program.window().findChild<QToolButton *>(QString::fromLatin1(name));
        if (button && !button->isHidden() && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return false;
}

int TeacherActions::randomPc()
{
    const int count = m_program.rooms().pcCount();
    return count > 0 ? int(m_random.bounded(count)) : -1;
}

bool TeacherActions::triggerPcEntry(int action)
{
    const int pc = randomPc();
    QAction *entry = pc >= 0 ? m_program.pcSubsystem().menu().entry(PcMenuAction(action), pc) : nullptr;
    if (!entry || !entry->isEnabled())
        return false;
    entry->trigger();
    return true;
}

QString TeacherActions::runOne()
{
    const Action &action = m_actions[m_random.bounded(int(m_actions.size()))];
    const bool ran = action.run();
    // An answer the action did not use must not reach a later dialog.
    m_modal.dialogAnswers.clear();
    m_modal.questionAnswers.clear();
    m_modal.textAnswers.clear();
    return ran ? QString::fromLatin1(action.name) : QString();
}
