// Not checks: render the panel after a few toggles and each room-control dialog, to look at
// them. Run under Xvfb with --gtest_also_run_disabled_tests and MINIPT_SCREENSHOT_DIR=<folder>.
#include "base/Settings.h"
#include "room/ui/TAusteilForm.h"
#include <QListWidget>
#include "room/ui/TBefehlsForm.h"
#include "room/ui/TEinsammelForm.h"
#include "room/ui/TNachrichtenForm.h"
#include "room/ui/TPowerwahlform.h"
#include "server/ui/TAuswahlForm.h"
#include "support/RoomRig.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Drives one simulated classroom through a fixed sequence of clicks and saves a PNG after each
// stage worth seeing. Main-window pictures are grabbed directly; dialogs are grabbed by handlers
// placed in the modal script's answer list before the click that opens them. The state carries
// over: the WLAN group chosen first and the toggles clicked after it decide what the later panel
// pictures show. The files laid out near the end fill the distribute dialog.
QString target(const char *name)
{
    return QDir(qEnvironmentVariable("MINIPT_SCREENSHOT_DIR")).filePath(QString::fromLatin1(name));
}

// Shows the dialog as the teacher would see it and saves its picture.
std::function<int(QDialog &)> photograph(const char *name, std::function<void(QDialog &)> fill = {})
{
    // Captures by value, because the handler runs only when a later click opens its dialog, long
    // after this call has returned.
    return [name, fill](QDialog &dialog) {
        if (fill)
            fill(dialog);
        dialog.show();
        // Runs the event loop so that layout and painting are done before the grab.
        QTest::qWait(150);
        EXPECT_TRUE(dialog.grab().save(target(name))) << name;
        dialog.hide();
        // Answers as a cancelled dialog, whatever was filled in.
        return int(QDialog::Rejected);
    };
}

TEST(RoomScreenshots, DISABLED_PanelAndDialogs)
{
    // With an empty folder name QDir means the working directory, and the pictures would land
    // there.
    ASSERT_FALSE(qEnvironmentVariable("MINIPT_SCREENSHOT_DIR").isEmpty());
    RoomRig rig({"LoginsAbfragen=0", "SocketTimeout_SE=20"});
    ASSERT_TRUE(rig.start());
    rig.window().grab().save(target("room-panel-start.png"));

    // This dialog needs a real choice, so it cannot use photograph(), which cancels: the wait
    // below ends only once a WLAN group is set.
    rig.console().modal.dialogAnswers.push_back([](QDialog &dialog) {
        auto &chooser = static_cast<TAuswahlForm &>(dialog);
        chooser.show();
        QTest::qWait(150);
        EXPECT_TRUE(chooser.grab().save(target("room-wlan-groups.png")));
        chooser.hide();
        chooser.select(0);
        return TAuswahlForm::ResultSet;
    });
    rig.button("bt_wlan_blau")->click();
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return !rig.control->wlan().WlanGroup.isEmpty(); }));
    // The printer button is disabled along with the other network toggles during their pause, so
    // its return shows that the next click will count.
    const auto afterThePause = [&] {
        ASSERT_TRUE(ClassroomConsole::waitFor([&] { return rig.button("BT_D_Green")->isEnabled(); }));
    };
    rig.button("BT_I_green")->click();
    afterThePause();
    rig.button("BT_U_aktiv")->click();
    afterThePause();
    rig.button("BT_D_Green")->click();
    // The screen lock is not part of that pause and can be clicked at once.
    rig.button("BT_L_green")->click();
    QTest::qWait(200);
    rig.window().grab().save(target("room-panel-wlan-red.png"));
    rig.button("bt_wlan_red")->click();
    QTest::qWait(200);
    rig.window().grab().save(target("room-panel-toggled.png"));

    ScriptedModalUi &modal = rig.console().modal;
    modal.dialogAnswers.push_back(photograph("room-power.png"));
    rig.button("BT_Power")->click();
    modal.dialogAnswers.push_back(photograph("room-message.png", [](QDialog &d) {
        static_cast<TNachrichtenForm &>(d).Nachricht_Memo->setPlainText(QStringLiteral("Bitte speichern!\nIn 5 Minuten ist Schluss."));
    }));
    rig.button("BT_Nachricht")->click();
    modal.dialogAnswers.push_back(photograph("room-command.png", [](QDialog &d) {
        static_cast<TBefehlsForm &>(d).Ed_Befehl->setText(QStringLiteral("https://www.example.org/"));
    }));
    rig.button("BT_Befehl")->click();

    QTemporaryDir home;
    rig.console().program->settings().Laufwerke.setFolder(u'H', home.path());
    const QString source = home.filePath(QStringLiteral("_auszuteilen/auszuteilen-aktueller_raum"));
    // Also creates the parent folder, which opening the files below would not do.
    QDir().mkpath(source + QStringLiteral("/Arbeitsblätter"));
    for (const char *name : {"aufgabe1.odt", "aufgabe2.odt", "lösungen.pdf"}) {
        QFile file(source + u'/' + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    modal.dialogAnswers.push_back(photograph("room-distribute.png", [](QDialog &d) {
        static_cast<TAusteilForm &>(d).CLB_Files->item(0)->setCheckState(Qt::Unchecked);
    }));
    rig.button("BT_Austeilen")->click();
    modal.dialogAnswers.push_back(photograph("room-collect.png"));
    rig.button("BT_Einsammeln")->click();
    // Keeps the temporary folder alive until the last dialog is answered and the collect timer has
    // stopped.
    ASSERT_TRUE(ClassroomConsole::waitFor([&] { return modal.dialogAnswers.empty() && !rig.control->files().Einsammel_Timer()->isActive(); }));
}
} // namespace
