// The configuration dialog built for real, offscreen, on a temporary program folder: filling,
// saving for administrators and everyone else, the checks of the saving step, the per-user
// folders, the browse buttons and what happens when the dialog closes.
#include "common/IniFile.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "base/RunValues.h"
#include "settings/ui/TKonfigForm.h"
#include "support/ScriptedModalUi.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The dialog's controls, found by the object names the configuration file's documentation gives.
template <typename Widget>
Widget *control(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
QLineEdit *field(const QWidget &dialog, const char *name) { return control<QLineEdit>(dialog, name); }
QCheckBox *box(const QWidget &dialog, const char *name) { return control<QCheckBox>(dialog, name); }
QPushButton *button(const QWidget &dialog, const char *name) { return control<QPushButton>(dialog, name); }
QWidget *page(const QWidget &dialog, const char *name) { return control<QWidget>(dialog, name); }
QTabWidget *tabs(const QWidget &dialog) { return control<QTabWidget>(dialog, "PageControl1"); }
const QByteArray MainFile =
    "; Schulkonfiguration Raum 12\n"
    "[Programm]\n"
    "Name=Raum 12\n"
    "ServerIP=127.0.0.1\n"
    "Spalten=2\n"
    "; von Hand gepflegt\n"
    "Unbekannt=xyz\n"
    "debug=0\n"
    "[ZeigWart]\n"
    "Port=9731\n"
    "[Eigenes]\n"
    "foo=bar\n";

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(content);
}

// Every key a save can touch, as the file would hold it: equal texts mean equal settings.
QByteArray savedForm(const Settings &settings)
{
    IniFile ini;
    saveSettings(settings, ini, SaveScope::MainFile);
    return ini.toBytes() + settings.VNCTextPfadAbsolut.toUtf8() + '|' + settings.WOLPfadAbsolut.toUtf8();
}

QStringList names(std::span<const SettingsKey *const> keys, const char *section)
{
    QStringList result;
    for (const SettingsKey *key : keys)
        if (QLatin1String(key->section) == QLatin1String(section))
            result << QLatin1String(key->name);
    return result;
}

class KonfigFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("K/zeigwart"));
        QDir(dir.path()).mkpath(QStringLiteral("H"));
        settings.ServerIP = QStringLiteral("127.0.0.1");
        settings.TestScreenIP = QStringLiteral("127.0.0.1");
        settings.Laufwerke.setFolder(u'K', dir.filePath(QStringLiteral("K")));
        settings.Laufwerke.setFolder(u'H', dir.filePath(QStringLiteral("H")));
        run.ProgramDir = dir.path() + u'/';
        run.ConfigFilePath = dir.filePath(QStringLiteral("mini_pt.cfg"));
        run.IsAdmin = true;
        deriveSettingsPaths(settings, run.ProgramDir);
    }

    // The dialog is created after the settings are final, as the program does at start.
    TKonfigForm &form()
    {
        if (!m_form)
            m_form = std::make_unique<TKonfigForm>(settings, run, modal, log);
        return *m_form;
    }

    QString mainPath() const { return run.ConfigFilePath; }

    QTemporaryDir dir;
    Settings settings;
    RunValues run;
    ScriptedModalUi modal;
    Log log{settings};

private:
    std::unique_ptr<TKonfigForm> m_form;
};

// ---- filling -------------------------------------------------------------------------------

TEST_F(KonfigFormTest, FillsEveryControlFromSettings)
{
    settings.DruckerButton = 0; // a function switched off shows 0
    settings.Spalten = 3;
    settings.xpos = -120;
    settings.TCPTimeout_SE = 7000;
    settings.HeightWin = 480;
    settings.WOLDelay = 250;
    settings.mitUhr = false;               // section ZeigWart
    settings.SendeBefehlVisible = true;    // section ZeigWart
    settings.ScreenMenueVNCVisible = true;
    settings.FixedPosition = false;
    TKonfigForm &f = form();
    f.FormShow();

    EXPECT_EQ(field(f, "ED_DR")->text(), QStringLiteral("0"));
    EXPECT_EQ(field(f, "ED_IN")->text(), QStringLiteral("1"));
    EXPECT_EQ(field(f, "ED_PC")->text(), QStringLiteral("13"));
    EXPECT_EQ(field(f, "ED_Spalten")->text(), QStringLiteral("3"));
    EXPECT_EQ(field(f, "Ed_Xpos")->text(), QStringLiteral("-120"));
    EXPECT_EQ(field(f, "ED_SET2")->text(), QStringLiteral("7000"));
    EXPECT_EQ(field(f, "ED_HeightWin")->text(), QStringLiteral("480"));
    EXPECT_EQ(field(f, "Ed_WOLDelay")->text(), QStringLiteral("250"));
    EXPECT_EQ(field(f, "Ed_SC_Breite")->text(), QStringLiteral("200"));
    EXPECT_FALSE(box(f, "CB_mitUhr")->isChecked());
    EXPECT_TRUE(box(f, "CB_befehl")->isChecked());
    EXPECT_TRUE(box(f, "CB_Nachricht")->isChecked());
    EXPECT_TRUE(box(f, "CB_ScreenVNC")->isChecked());
    EXPECT_FALSE(box(f, "CB_FixPos")->isChecked());
    EXPECT_TRUE(box(f, "CB_GetPassServer")->isChecked());
    EXPECT_EQ(field(f, "ED_VNCText")->text(), settings.VNCTextPfadAbsolut);
    EXPECT_EQ(field(f, "ED_WOLPfad")->text(), QStringLiteral("wol.exe"));
    EXPECT_FALSE(button(f, "BT_VNCText")->isEnabled());
    EXPECT_FALSE(box(f, "CB_useSSL")->isEnabled());
}

TEST_F(KonfigFormTest, AdministratorMayEditEveryTabOthersOnlyTheFirst)
{
    for (const bool admin : {false, true}) {
        run.IsAdmin = admin;
        TKonfigForm dialog(settings, run, modal, log);
        dialog.FormShow();
        EXPECT_TRUE(tabs(dialog)->isTabEnabled(0));
        for (int tab = 1; tab < 5; ++tab)
            EXPECT_EQ(tabs(dialog)->isTabEnabled(tab), admin) << tab;
        for (QCheckBox *box : {box(dialog, "CB_Statusbar"), box(dialog, "CB_RMenue"), box(dialog, "CB_RaumWechseln"),
                               box(dialog, "CB_Zweitraum"), box(dialog, "CB_Nachricht"), box(dialog, "CB_befehl"),
                               box(dialog, "CB_WOL"), box(dialog, "CB_PCVNC"), box(dialog, "CB_PCSperr"), box(dialog, "CB_PCPower"),
                               box(dialog, "CB_GetLogin"), box(dialog, "CB_Getinfo"), box(dialog, "CB_GetPassServer")})
            EXPECT_EQ(box->isEnabled(), admin) << qPrintable(box->objectName());
        // The look of the own panel stays editable for everyone.
        EXPECT_TRUE(field(dialog, "ED_Spalten")->isEnabled());
        EXPECT_TRUE(box(dialog, "CB_FixPos")->isEnabled());
    }
}

TEST_F(KonfigFormTest, PathFieldsAreRedWhenTheirFileIsMissing)
{
    writeAll(dir.filePath(QStringLiteral("K/zeigwart/x11vnc.text")), "x\r\n");
    writeAll(dir.filePath(QStringLiteral("wol.exe")), "");
    settings.UltraVNCPfad = QStringLiteral("C:\\fehlt\\vncviewer.exe"); // drive C is not mapped
    settings.VNCTextPfad = QStringLiteral("fehlt.text");
    deriveSettingsPaths(settings, run.ProgramDir); // WOLPfadAbsolut = program folder + wol.exe
    TKonfigForm &f = form();
    f.FormShow();

    const QColor red(Qt::red);
    EXPECT_NE(field(f, "ED_VNCTextWin")->palette().color(QPalette::Text), red);
    EXPECT_NE(field(f, "ED_WOLPfad")->palette().color(QPalette::Text), red);
    EXPECT_EQ(field(f, "ED_UltraVNC")->palette().color(QPalette::Text), red);
    EXPECT_EQ(field(f, "ED_VNCText")->palette().color(QPalette::Text), red);
    // Without that program the built-in viewer serves, and the field's tooltip says so.
    EXPECT_TRUE(field(f, "ED_UltraVNC")->toolTip().contains(QStringLiteral("eingebauten VNC-Viewer")))
        << qPrintable(field(f, "ED_UltraVNC")->toolTip());
}

// ---- saving as administrator ---------------------------------------------------------------

TEST_F(KonfigFormTest, AdministratorSavesIntoTheMainFileKeepingWhatItDoesNotKnow)
{
    writeAll(mainPath(), MainFile);
    TKonfigForm &f = form();
    f.FormShow();
    field(f, "ED_Spalten")->setText(QStringLiteral("3"));
    box(f, "CB_debug")->setChecked(true);
    box(f, "CB_mitUhr")->setChecked(false);
    field(f, "ED_DR")->setText(QStringLiteral("0"));
    f.BT_SpeichernClick();

    ASSERT_EQ(modal.messages(),
              QStringList{QStringLiteral("Konfigurationsdatei zum Programms wurde neu geschrieben:\r\r")
                          + mainPath()
                          + QStringLiteral("\r\rÄnderungen werden erst durch einen Neustart des "
                                           "Programms wirksam.")});
    const QByteArray written = readAll(mainPath());
    EXPECT_TRUE(written.startsWith("; Schulkonfiguration Raum 12\n[Programm]\nName=Raum 12\n"
                                   "ServerIP=127.0.0.1\nSpalten=3\n; von Hand gepflegt\n"
                                   "Unbekannt=xyz\ndebug=1\n"))
        << written.constData();
    EXPECT_TRUE(written.contains("\n[Eigenes]\nfoo=bar\n"));

    // Existing keys stay where they are; the others follow in the order of the save.
    const IniFile ini = IniFile::fromBytes(written);
    QStringList expected{QStringLiteral("Name"), QStringLiteral("ServerIP"),
                         QStringLiteral("Spalten"), QStringLiteral("Unbekannt"),
                         QStringLiteral("debug")};
    for (const QString &name : names(adminSaveOrder(), "Programm") + names(userSaveOrder(), "Programm"))
        if (!expected.contains(name) && name != QLatin1String("HomeIniPfad")
            && name != QLatin1String("HomeIniWindowsPfad"))
            expected << name;
    EXPECT_EQ(ini.keys(QStringLiteral("Programm")), expected);
    EXPECT_EQ(ini.keys(QStringLiteral("ZeigWart")),
              (QStringList{QStringLiteral("Port"), QStringLiteral("SendeNachrichtVisible"),
                           QStringLiteral("SendeBefehlVisible"), QStringLiteral("mitUhr"),
                           QStringLiteral("Verbindungen")}));
    EXPECT_EQ(ini.value(QStringLiteral("ZeigWart"), QStringLiteral("mitUhr")), QStringLiteral("0"));
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("DruckerButton")), QStringLiteral("0"));
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("VNCTextPfad")),
              settings.VNCTextPfadAbsolut);

    // Settings follow at once.
    EXPECT_EQ(settings.Spalten, 3);
    EXPECT_TRUE(settings.debug);
    EXPECT_FALSE(settings.mitUhr);
    EXPECT_EQ(settings.DruckerButton, 0);
    // The dialog stays open and shows the saved values on the next opening.
    f.FormShow();
    EXPECT_EQ(field(f, "ED_DR")->text(), QStringLiteral("0"));
}

TEST_F(KonfigFormTest, AdministratorWithoutMainFileWritesNothing)
{
    TKonfigForm &f = form();
    f.FormShow();
    const QByteArray before = savedForm(settings);
    field(f, "ED_Spalten")->setText(QStringLiteral("5"));
    box(f, "CB_debug")->setChecked(true);
    field(f, "ED_WOLPfad")->setText(QStringLiteral("tools\\wol.exe"));
    f.BT_SpeichernClick();

    EXPECT_EQ(modal.messages(),
              QStringList{QStringLiteral("Fehler!\r\rKonfigurationsdatei wurde nicht geschrieben:\r\r") + mainPath()
                          + QStringLiteral("\r\rDie Datei gibt es nicht. Der Dialog schreibt nur in eine vorhandene "
                                           "Konfigurationsdatei.")});
    EXPECT_FALSE(QFile::exists(mainPath()));
    EXPECT_EQ(savedForm(settings), before);
}

TEST_F(KonfigFormTest, ARaisedIntervalIsLogged)
{
    writeAll(mainPath(), MainFile);
    settings.debug = true;
    QStringList entries;
    QObject::connect(&log, &Log::entryWritten, [&entries](const QString &text) { entries << text; });
    TKonfigForm &f = form();
    f.FormShow();
    field(f, "ED_LoginLoop")->setText(QStringLiteral("1"));
    f.BT_SpeichernClick();
    EXPECT_EQ(settings.LoginLoop, 1000);
    EXPECT_TRUE(entries.contains(QStringLiteral("LoginLoop 1 ms ist zu kurz, auf 1000 ms angehoben"))) << entries.join(u'|').toStdString();
}

TEST_F(KonfigFormTest, NamesTheFileItSavesIntoAndWhenItCannot)
{
    const QString prefix = QStringLiteral("Speichern in: ") + mainPath();
    // The main file that was read, wherever it was found (beside the program or in /etc).
    TKonfigForm &f = form();
    f.FormShow();
    EXPECT_EQ(control<QLabel>(f, "LB_Zieldatei")->text(), prefix + QStringLiteral(" (fehlt)"));

    writeAll(mainPath(), MainFile);
    f.FormShow();
    EXPECT_EQ(control<QLabel>(f, "LB_Zieldatei")->text(), prefix);

    // Permissions do not bind the superuser, who may write the file anyway.
    if (::geteuid() != 0) {
        QFile::setPermissions(mainPath(), QFileDevice::ReadOwner);
        f.FormShow();
        EXPECT_TRUE(control<QLabel>(f, "LB_Zieldatei")->text().startsWith(prefix + QStringLiteral(" (für Sie nicht beschreibbar: ")));
    }

    // Anyone else saves into the per-user file, named as configured and where it is on this PC.
    run.IsAdmin = false;
    run.HomeConfigFilePath = QStringLiteral("H:\\miniPT\\mini_pt.cfg");
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("H"))));
    f.FormShow();
    EXPECT_EQ(control<QLabel>(f, "LB_Zieldatei")->text(),
              QStringLiteral("Speichern in: H:\\miniPT\\mini_pt.cfg (") + dir.filePath(QStringLiteral("H/miniPT/mini_pt.cfg"))
                  + u')');

    // A folder named like the file cannot be saved into, and the label says so before the save.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("H/miniPT/mini_pt.cfg"))));
    f.FormShow();
    EXPECT_TRUE(control<QLabel>(f, "LB_Zieldatei")->text().contains(QStringLiteral("(für Sie nicht beschreibbar: Ist ein Verzeichnis)")))
        << control<QLabel>(f, "LB_Zieldatei")->text().toStdString();

    // Without a per-user folder there is nothing to save into, and the message says why.
    run.HomeConfigFilePath.clear();
    f.FormShow();
    f.BT_SpeichernClick();
    EXPECT_EQ(modal.messages().last(), QStringLiteral("Fehler!\r\rKonfigurationsdatei wurde nicht geschrieben:\r\r"
                                                      "Kein Ordner für die persönliche Konfigurationsdatei eingerichtet "
                                                      "(HomeIniWindowsPfad)."));
}

// ---- saving as anyone else -----------------------------------------------------------------

TEST_F(KonfigFormTest, NonAdministratorSavesOnlyThePanelKeysIntoHisOwnFile)
{
    writeAll(mainPath(), MainFile);
    run.IsAdmin = false;
    settings.HomeIniPfad = QStringLiteral("/home/schueler/.zeiger/");
    settings.HomeIniWindowsPfad = QStringLiteral("H:\\.zeiger"); // folder does not exist yet
    run.HomeConfigFilePath = HomeConfigFilePath(settings);
    TKonfigForm &f = form();
    f.FormShow();
    field(f, "ED_Spalten")->setText(QStringLiteral("3"));
    f.BT_SpeichernClick();

    const QString userFile = dir.filePath(QStringLiteral("H/.zeiger/mini_pt.cfg"));
    ASSERT_TRUE(QFile::exists(userFile));
    EXPECT_EQ(modal.messages(),
              QStringList{QStringLiteral("Konfigurationsdatei zum Programms wurde neu geschrieben:\r\r"
                                         "H:\\.zeiger\\mini_pt.cfg (")
                          + userFile
                          + QStringLiteral(")\r\rÄnderungen werden erst durch einen Neustart des Programms wirksam.")});
    const IniFile ini = IniFile::load(userFile);
    EXPECT_EQ(ini.keys(QStringLiteral("Programm")), names(userSaveOrder(), "Programm"));
    EXPECT_TRUE(ini.keys(QStringLiteral("ZeigWart")).isEmpty());
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("Spalten")), QStringLiteral("3"));
    EXPECT_EQ(readAll(mainPath()), MainFile);
    EXPECT_EQ(settings.HomeIniWindowsPfad, QStringLiteral("H:\\.zeiger"));
}

TEST_F(KonfigFormTest, NonAdministratorWriteErrorsAreReportedWithoutSuccess)
{
    struct Case { const char *name; const char *folder; };
    const Case cases[] = {
        {"two folder levels missing", "H:\\fehlt\\.zeiger\\"},
        {"no per-user folder configured", ""},
    };
    run.IsAdmin = false;
    for (const Case &c : cases) {
        modal.shown.clear();
        settings.HomeIniWindowsPfad = QString::fromUtf8(c.folder);
        run.HomeConfigFilePath = HomeConfigFilePath(settings);
        TKonfigForm dialog(settings, run, modal, log);
        dialog.FormShow();
        field(dialog, "ED_Spalten")->setText(QStringLiteral("4"));
        dialog.BT_SpeichernClick();

        ASSERT_EQ(modal.messages().size(), 1) << c.name;
        EXPECT_TRUE(modal.messages().first().startsWith(
            QStringLiteral("Fehler!\r\rKonfigurationsdatei wurde nicht geschrieben:\r\r")))
            << c.name;
        // The values are taken before the file is written.
        EXPECT_EQ(settings.Spalten, 4) << c.name;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("H/fehlt"))));
}

// ---- the checks of the saving step ---------------------------------------------------------

struct ClampCase
{
    const char *field;
    const char *typed;
    const char *key;
    int saved;
};

class KonfigClampTest : public KonfigFormTest, public ::testing::WithParamInterface<ClampCase>
{
};

TEST_P(KonfigClampTest, SavesTheCheckedValue)
{
    const ClampCase &c = GetParam();
    writeAll(mainPath(), MainFile);
    TKonfigForm &f = form();
    f.FormShow();
    auto *field = f.findChild<QLineEdit *>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr) << c.field;
    field->setText(QString::fromUtf8(c.typed));
    f.BT_SpeichernClick();

    const IniFile ini = IniFile::load(mainPath());
    EXPECT_EQ(ini.readInteger(QStringLiteral("Programm"), QLatin1String(c.key), -9999), c.saved);
    const SettingsKey *key = findSettingsKey(QStringLiteral("Programm"), QLatin1String(c.key));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(settings.*std::get<int Settings::*>(key->field), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KonfigClampTest,
    ::testing::Values(ClampCase{"ED_Skalierung", "250", "Skalierung", 100},
                      ClampCase{"ED_Skalierung", "25", "Skalierung", 100},
                      ClampCase{"ED_Skalierung", "30", "Skalierung", 30},
                      ClampCase{"ED_Skalierung", "200", "Skalierung", 200},
                      ClampCase{"ED_Skalierung", "gross", "Skalierung", 100},
                      ClampCase{"ED_Spalten", "", "Spalten", 1},
                      ClampCase{"ED_Spalten", "0", "Spalten", 1},
                      ClampCase{"ED_Spalten", "14", "Spalten", 13},
                      ClampCase{"ED_Spalten", " 4 ", "Spalten", 4},
                      ClampCase{"ED_SET2", "300", "TCPTimeout_SE", 1000},
                      ClampCase{"ED_SET2", "abc", "TCPTimeout_SE", 5000},
                      ClampCase{"ED_SET1", "", "SocketTimeout_SE", 500},
                      ClampCase{"ED_CLT1", "x", "SocketTimeout_CL", 200},
                      ClampCase{"ED_CLT2", "", "TCPTimeout_CL", 500},
                      ClampCase{"ED_DelayTime", "", "Netzwerk_delayTime", 100},
                      ClampCase{"Ed_WOLDelay", "1,5", "WOLDelay", 1000},
                      ClampCase{"ED_LoginLoop", "", "LoginLoop", 20000},
                      // Below a second the server would be flooded: raised to the floor; 0 still means off.
                      ClampCase{"ED_LoginLoop", "0x10", "LoginLoop", 1000},
                      ClampCase{"ED_LoginLoop", "1", "LoginLoop", 1000},
                      ClampCase{"ED_LoginLoop", "0", "LoginLoop", 0},
                      ClampCase{"ED_GetInfoLoop", "1", "GetInfoLoop", 100},
                      ClampCase{"ED_GetInfoLoop", "", "GetInfoLoop", 2600},
                      ClampCase{"ED_HeightWin", "", "HeightWin", 0},
                      ClampCase{"ED_IN", "", "InternetButton", 1},
                      ClampCase{"ED_PC", "?", "PCListButton", 13},
                      ClampCase{"Ed_WOL", "0", "WOLButton", 0},
                      ClampCase{"Ed_Xpos", "", "xpos", -20},
                      ClampCase{"Ed_Ypos", "-5", "ypos", -5},
                      ClampCase{"Ed_Ypos", "", "ypos", 30},
                      ClampCase{"Ed_SC_Breite", "", "ThumbnailWidth", 200},
                      ClampCase{"Ed_SC_Hoehe", "", "ThumbnailHeight", 150},
                      // Any user may type the thumbnail size; it is saved where the panel draws.
                      ClampCase{"Ed_SC_Breite", "-10", "ThumbnailWidth", 40},
                      ClampCase{"Ed_SC_Breite", "0", "ThumbnailWidth", 40},
                      ClampCase{"Ed_SC_Breite", "99999", "ThumbnailWidth", 1920},
                      ClampCase{"Ed_SC_Hoehe", "20", "ThumbnailHeight", 30},
                      ClampCase{"Ed_SC_Hoehe", "-1", "ThumbnailHeight", 30},
                      ClampCase{"Ed_SC_Hoehe", "99999", "ThumbnailHeight", 1200}),
    [](const ::testing::TestParamInfo<ClampCase> &info) {
        return std::string(info.param.field) + "_" + std::to_string(info.index);
    });

TEST_F(KonfigFormTest, PathFieldsAreTakenAsTypedAndTheProgramPathDerivedAgain)
{
    writeAll(mainPath(), MainFile);
    TKonfigForm &f = form();
    f.FormShow();
    field(f, "ED_VNCText")->setText(QStringLiteral("/srv/vnc.text "));
    field(f, "ED_VNCTextWin")->setText(QStringLiteral("K:\\zeigwart\\neu.text"));
    field(f, "ED_WOLPfad")->setText(QStringLiteral("  tools\\wol.exe  "));
    f.BT_SpeichernClick();

    EXPECT_EQ(settings.VNCTextPfadAbsolut, QStringLiteral("/srv/vnc.text "));
    EXPECT_EQ(settings.VNCTextWinPfad, QStringLiteral("K:\\zeigwart\\neu.text"));
    EXPECT_EQ(settings.WOLPfad, QStringLiteral("tools\\wol.exe"));
    EXPECT_EQ(settings.WOLPfadAbsolut, run.ProgramDir + QStringLiteral("tools\\wol.exe"));
    const IniFile ini = IniFile::load(mainPath());
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("WOLPfad")), QStringLiteral("tools\\wol.exe"));
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("VNCTextPfad")), QStringLiteral("/srv/vnc.text"));

    // An empty program path keeps the derived one.
    field(f, "ED_WOLPfad")->setText(QStringLiteral("   "));
    f.BT_SpeichernClick();
    EXPECT_EQ(settings.WOLPfad, QString());
    EXPECT_EQ(settings.WOLPfadAbsolut, run.ProgramDir + QStringLiteral("tools\\wol.exe"));
}

// ---- per-user folders ----------------------------------------------------------------------

TEST_F(KonfigFormTest, ClearingThePerUserFoldersRemovesThemFromTheMainFile)
{
    writeAll(mainPath(), MainFile.left(MainFile.indexOf("[ZeigWart]"))
                             + "HomeIniPfad=/home/%u/.zeiger/\nHomeIniWindowsPfad=H:\\.zeiger\\\n"
                             + MainFile.mid(MainFile.indexOf("[ZeigWart]")));
    settings.HomeIniPfad = QStringLiteral("/home/%u/.zeiger/");
    settings.HomeIniWindowsPfad = QStringLiteral("H:\\.zeiger\\");
    TKonfigForm &f = form();
    f.FormShow();
    EXPECT_TRUE(box(f, "CB_HomeIni")->isChecked());
    EXPECT_TRUE(field(f, "ED_HomeIni")->isEnabled());
    EXPECT_EQ(field(f, "ED_HomeIni")->text(), QStringLiteral("/home/%u/.zeiger/"));
    EXPECT_EQ(field(f, "ED_HomeIniWin")->text(), QStringLiteral("H:\\.zeiger\\"));

    box(f, "CB_HomeIni")->setChecked(false);
    EXPECT_FALSE(field(f, "ED_HomeIni")->isEnabled());
    EXPECT_FALSE(field(f, "ED_HomeIniWin")->isEnabled());
    f.BT_SpeichernClick();

    const IniFile ini = IniFile::load(mainPath());
    EXPECT_FALSE(ini.contains(QStringLiteral("Programm"), QStringLiteral("HomeIniPfad")));
    EXPECT_FALSE(ini.contains(QStringLiteral("Programm"), QStringLiteral("HomeIniWindowsPfad")));
    EXPECT_TRUE(settings.HomeIniPfad.isEmpty());
    EXPECT_TRUE(settings.HomeIniWindowsPfad.isEmpty());

    f.FormShow();
    EXPECT_FALSE(box(f, "CB_HomeIni")->isChecked());
    EXPECT_FALSE(field(f, "ED_HomeIni")->isEnabled());
    EXPECT_FALSE(field(f, "ED_HomeIniWin")->isEnabled());
    EXPECT_EQ(field(f, "ED_HomeIni")->text(), QStringLiteral("Home_auf_Server/.zeiger/"));
    EXPECT_EQ(field(f, "ED_HomeIniWin")->text(), QStringLiteral("H:\\.zeiger\\"));
}

TEST_F(KonfigFormTest, TickedPerUserFoldersAreSavedWithoutSurroundingBlanks)
{
    writeAll(mainPath(), MainFile);
    TKonfigForm &f = form();
    f.FormShow();
    box(f, "CB_HomeIni")->setChecked(true);
    EXPECT_TRUE(field(f, "ED_HomeIni")->isEnabled());
    field(f, "ED_HomeIni")->setText(QStringLiteral("  /srv/home/.zeiger/ "));
    f.BT_SpeichernClick(); // the Windows field keeps its suggestion

    const IniFile ini = IniFile::load(mainPath());
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("HomeIniPfad")), QStringLiteral("/srv/home/.zeiger/"));
    EXPECT_EQ(ini.value(QStringLiteral("Programm"), QStringLiteral("HomeIniWindowsPfad")), QStringLiteral("H:\\.zeiger\\"));
    EXPECT_EQ(settings.HomeIniPfad, QStringLiteral("/srv/home/.zeiger/"));
}

// ---- browsing and closing ------------------------------------------------------------------

TEST_F(KonfigFormTest, ViewerPathIsTakenOverAfterClosingWithoutSaving)
{
    writeAll(mainPath(), MainFile);
    const QString viewer = dir.filePath(QStringLiteral("vncviewer"));
    writeAll(viewer, "");
    modal.fileAnswers.push_back({viewer});
    TKonfigForm &f = form();
    QSignalSpy closed(&f, &TKonfigForm::dialogClosed);
    modal.dialogAnswers.push_back([&](QDialog &) {
        button(f, "BT_UltraVNC")->click();
        EXPECT_EQ(field(f, "ED_UltraVNC")->text(), viewer);
        EXPECT_NE(field(f, "ED_UltraVNC")->palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(field(f, "ED_UltraVNC")->toolTip(),
                  QStringLiteral("Dieses Programm wird für \"Zeigen\" und \"Verbinden\" gestartet."));
        // Typing a path that names no program switches the tooltip back to the built-in viewer.
        field(f, "ED_UltraVNC")->setFocus();
        QTest::keyClick(field(f, "ED_UltraVNC"), Qt::Key_X);
        EXPECT_TRUE(field(f, "ED_UltraVNC")->toolTip().contains(QStringLiteral("eingebauten VNC-Viewer")));
        QTest::keyClick(field(f, "ED_UltraVNC"), Qt::Key_Backspace);
        field(f, "ED_Spalten")->setText(QStringLiteral("7")); // discarded: not saved
        button(f, "BT_Schliessen")->click();
        return f.result();
    });
    f.IT_Prog_KonfigClick();

    EXPECT_EQ(settings.UltraVNCPfad, viewer);
    EXPECT_EQ(settings.Spalten, 2);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(readAll(mainPath()), MainFile);

    // A typed path counts too, without its blanks.
    modal.dialogAnswers.push_back([&](QDialog &) {
        field(f, "ED_UltraVNC")->setText(QStringLiteral("  C:\\Tools\\viewer.exe "));
        return int(QDialog::Rejected);
    });
    f.IT_Prog_KonfigClick();
    EXPECT_EQ(settings.UltraVNCPfad, QStringLiteral("C:\\Tools\\viewer.exe"));
    EXPECT_EQ(closed.count(), 2);
}

TEST_F(KonfigFormTest, BrowseButtonsChangeTheirSettingAtOnce)
{
    const QString picked = dir.filePath(QStringLiteral("K/zeigwart/gewaehlt.text"));
    const QString wol = dir.filePath(QStringLiteral("werkzeug/wol.exe"));
    writeAll(picked, "");
    TKonfigForm &f = form();
    f.FormShow();
    const QString wolBefore = settings.WOLPfad;

    modal.fileAnswers.push_back({picked});
    button(f, "BT_VNCTextWin")->click();
    EXPECT_EQ(field(f, "ED_VNCTextWin")->text(), picked);
    EXPECT_EQ(settings.VNCTextWinPfad, picked);

    modal.fileAnswers.push_back({wol}); // missing file: taken, shown in red
    button(f, "BT_WOLPfad")->click();
    EXPECT_EQ(field(f, "ED_WOLPfad")->text(), wol);
    EXPECT_EQ(settings.WOLPfadAbsolut, wol);
    EXPECT_EQ(settings.WOLPfad, wolBefore);
    EXPECT_EQ(field(f, "ED_WOLPfad")->palette().color(QPalette::Text), QColor(Qt::red));

    // Cancelled: nothing changes.
    button(f, "BT_UltraVNC")->click();
    EXPECT_EQ(field(f, "ED_UltraVNC")->text(), settings.UltraVNCPfad);
    EXPECT_EQ(modal.shown.size(), 3u);
}

TEST_F(KonfigFormTest, PasswordButtonsOpenTheirTools)
{
    TKonfigForm &f = form();
    f.FormShow();
    button(f, "BT_zw_pass")->click();
    button(f, "BT_EditVNCText")->click();
    ASSERT_EQ(modal.shown.size(), 2u);
    EXPECT_EQ(modal.shown[0].caption, QStringLiteral("Zeigwartdaemon / Zeigwart - Passwort neu setzen:"));
    EXPECT_EQ(modal.shown[1].caption, QStringLiteral("X11VNC Passwort-Datei: K:\\zeigwart\\x11vnc.text"));
}

TEST_F(KonfigFormTest, ShowsTheLastActiveTabUntilTheFirstIsAskedFor)
{
    TKonfigForm &f = form();
    tabs(f)->setCurrentWidget(page(f, "TabSheet4"));
    f.FormShow();
    EXPECT_EQ(tabs(f)->currentWidget(), page(f, "TabSheet4"));
    f.showFirstTab();
    EXPECT_EQ(tabs(f)->currentWidget(), page(f, "TabSheet1"));
}

// The Tab key, starting at the tab bar, stops at every control of the open tab once and then at
// the two buttons below, and nowhere else.
TEST_F(KonfigFormTest, TabKeyReachesEveryControlOfEachTab)
{
    TKonfigForm &f = form();
    f.FormShow();
    f.show();
    for (int tab = 0; tab < tabs(f)->count(); ++tab) {
        tabs(f)->setCurrentIndex(tab);
        QWidget *page = tabs(f)->widget(tab);
        const auto takesTab = [](QWidget *w) {
            return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
        };
        QList<QWidget *> expected;
        for (QWidget *w : page->findChildren<QWidget *>())
            if (takesTab(w))
                expected << w;
        expected << button(f, "BT_Speichern") << button(f, "BT_Schliessen");

        QWidget *tabBar = tabs(f)->findChild<QTabBar *>();
        QList<QWidget *> stops;
        // The page control hands its focus on to the tab bar, where the round starts again.
        for (QWidget *w = tabBar->nextInFocusChain(); w != tabBar && w != tabs(f);
             w = w->nextInFocusChain())
            if (takesTab(w))
                stops << w;
        const auto describe = [](const QList<QWidget *> &widgets) {
            QStringList names;
            for (QWidget *w : widgets)
                names << QLatin1String(w->metaObject()->className()) + u':' + w->objectName();
            return names.join(u' ').toStdString();
        };
        SCOPED_TRACE(describe(stops));
        std::sort(expected.begin(), expected.end());
        QList<QWidget *> sortedStops = stops;
        std::sort(sortedStops.begin(), sortedStops.end());
        EXPECT_EQ(sortedStops, expected) << tab;
        EXPECT_EQ(stops.mid(stops.size() - 2), (QList<QWidget *>{button(f, "BT_Speichern"), button(f, "BT_Schliessen")})) << tab;
    }
    f.hide();
}

// ---- look ----------------------------------------------------------------------------------

// At its design size every caption and field of every tab is shown whole, without scrolling.
TEST_F(KonfigFormTest, NothingIsCutOffAtTheDesignSize)
{
    TKonfigForm &f = form();
    f.FormShow();
    EXPECT_EQ(f.size(), QSize(580, 502));
    const QString shots = qEnvironmentVariable("MINIPT_SCREENSHOT_DIR");
    const char *tabNames[] = {"user-interface", "sichtbarkeit", "raumsteuerung", "windows-client", "extras"};
    f.show();
    for (int tab = 0; tab < tabs(f)->count(); ++tab) {
        tabs(f)->setCurrentIndex(tab);
        QCoreApplication::processEvents();
        auto *scroll = f.findChild<QScrollArea *>();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << tab;
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << tab;
        QWidget *page = tabs(f)->widget(tab);
        for (QWidget *w : page->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const QString text = w->property("text").toString();
            if (qobject_cast<QLabel *>(w) || qobject_cast<QCheckBox *>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << tab << " " << qPrintable(text);
            } else if (qobject_cast<QPushButton *>(w)) {
                // Browse buttons are narrower than a standard button; their text must still fit.
                EXPECT_GE(w->width(), w->fontMetrics().horizontalAdvance(text) + 8)
                    << tab << " " << qPrintable(text);
            }
            const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
            EXPECT_TRUE(page->rect().contains(inPage)) << tab << " " << qPrintable(w->objectName());
        }
        if (!shots.isEmpty())
            f.grab().save(QDir(shots).filePath(QStringLiteral("konfig-%1.png").arg(QLatin1String(tabNames[tab]))));
    }
    f.hide();
}
} // namespace
