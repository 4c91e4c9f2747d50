#include "settings/ui/TKonfigForm.h"

#include "base/Log.h"
#include "base/PollingIntervals.h"
#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "common/TextTrim.h"
#include "base/ui/ModalUi.h"
#include "pcs/PcMenuAction.h"
#include "common/SafeFileWrite.h"
#include "base/RunValues.h"
#include "room/ui/PasswordButtons.h"
#include "settings/KonfigValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
const QString ConfigNotWritten = QStringLiteral("Fehler!\r\rKonfigurationsdatei wurde nicht geschrieben:\r\r");
} // namespace

TKonfigForm::TKonfigForm(Settings &settings, const RunValues &run, ModalUi &modal, Log &log,
                         QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_run(run)
    , m_modal(modal)
    , m_log(log)
{
    setObjectName(QStringLiteral("KonfigForm"));
    setWindowTitle(QStringLiteral("Programm Konfiguration"));
    setAttribute(Qt::WA_QuitOnClose, false);

    // Everything sits in a scroll area, so a dialog made smaller than its design size can
    // still reach every field.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus); // the keyboard goes from field to field, not to the frame
    auto *content = new QWidget(scroll);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = buildUserInterfaceTab();
    TabSheet2 = buildSichtbarkeitTab();
    TabSheet3 = buildRaumsteuerungTab();
    TabSheet4 = buildWindowsClientTab();
    TabSheet5 = buildExtrasTab();
    PageControl1->addTab(TabSheet1, QStringLiteral("&User Interface"));
    PageControl1->addTab(TabSheet2, QStringLiteral("S&ichtbarkeit"));
    PageControl1->addTab(TabSheet3, QStringLiteral("&Raumsteuerung"));
    PageControl1->addTab(TabSheet4, QStringLiteral("&Windows Client"));
    PageControl1->addTab(TabSheet5, QStringLiteral("&Extras"));

    BT_Speichern = new QPushButton(QStringLiteral("&Speichern"), content);
    BT_Speichern->setObjectName(QStringLiteral("BT_Speichern"));
    BT_Schliessen = new QPushButton(QStringLiteral("Schließen"), content);
    BT_Schliessen->setObjectName(QStringLiteral("BT_Schliessen"));
    BT_Schliessen->setDefault(true);

    LB_Zieldatei = new QLabel(content);
    LB_Zieldatei->setObjectName(QStringLiteral("LB_Zieldatei"));
    LB_Zieldatei->setWordWrap(true);
    LB_Zieldatei->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LB_Zieldatei, 1);
    buttons->addWidget(BT_Speichern);
    buttons->addWidget(BT_Schliessen);
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    connect(BT_Speichern, &QPushButton::clicked, this, &TKonfigForm::BT_SpeichernClick);
    connect(BT_Schliessen, &QPushButton::clicked, this, &TKonfigForm::BT_SchliessenClick);
    connect(BT_UltraVNC, &QPushButton::clicked, this, &TKonfigForm::BT_UltraVNCClick);
    connect(ED_UltraVNC, &QLineEdit::textEdited, this, &TKonfigForm::showViewerChoice);
    connect(BT_VNCTextWin, &QPushButton::clicked, this, &TKonfigForm::BT_VNCTextWinClick);
    connect(BT_WOLPfad, &QPushButton::clicked, this, &TKonfigForm::BT_WOLPfadClick);
    connect(CB_HomeIni, &QCheckBox::toggled, this, &TKonfigForm::CB_HomeIniChange);
    connect(BT_zw_pass, &QPushButton::clicked, this, [this] { BT_zw_passClick(m_settings, m_modal); });
    connect(BT_EditVNCText, &QPushButton::clicked, this,
            [this] { BT_EditVNCTextClick(m_settings, m_modal); });

    resize(580, 502);
}

void TKonfigForm::IT_Prog_KonfigClick()
{
    FormShow();
    m_modal.runDialog(*this);
    // The viewer path counts even unsaved: it is what a teacher who just browsed for the viewer
    // expects to start next.
    m_settings.UltraVNCPfad = TrimBlanksAndControls(ED_UltraVNC->text());
    Q_EMIT dialogClosed();
}

void TKonfigForm::showFirstTab()
{
    PageControl1->setCurrentIndex(0);
}

void TKonfigForm::FormShow()
{
    const bool admin = m_run.IsAdmin;
    for (QWidget *tab : {TabSheet2, TabSheet3, TabSheet4, TabSheet5})
        PageControl1->setTabEnabled(PageControl1->indexOf(tab), admin);
    for (QCheckBox *box : {CB_Statusbar, CB_RMenue, CB_RaumWechseln, CB_Zweitraum, CB_Nachricht,
                           CB_befehl, CB_WOL, CB_PCVNC, CB_PCSperr, CB_PCPower, CB_GetLogin,
                           CB_Getinfo, CB_GetPassServer})
        box->setEnabled(admin);
    fillFromSettings();
    showSaveTarget();
}

TKonfigForm::SaveTarget TKonfigForm::saveTarget() const
{
    const bool admin = m_run.IsAdmin;
    const QString shown = admin ? m_run.ConfigFilePath : m_run.HomeConfigFilePath;
    return {shown, admin ? shown : m_settings.Laufwerke.toLocalPath(shown)};
}

QString TKonfigForm::SaveTarget::named() const
{
    // A teacher's per-user file is configured as a Windows path; the local one is where it is.
    if (local.isEmpty() || local == shown)
        return shown;
    return shown + QStringLiteral(" (") + local + QLatin1Char(')');
}

void TKonfigForm::showSaveTarget()
{
    // An installed console reads /etc/minipt/mini_pt.cfg, which a teacher's account usually may
    // not write: say so before the administrator edits a whole tab for nothing. The same plan as
    // the save's decides, so the label cannot promise what the save then refuses.
    const SaveTarget target = saveTarget();
    if (target.shown.isEmpty()) {
        LB_Zieldatei->setText(QStringLiteral("Keine Datei zum Speichern eingerichtet"));
        return;
    }
    const QFileInfo file(target.local);
    QString state;
    if (!file.exists() && m_run.IsAdmin) {
        state = QStringLiteral(" (fehlt)");
    } else {
        // A per-user folder that is not there yet is created by the save, one level only.
        const QString planned = file.exists() || file.dir().exists() ? target.local : file.absolutePath();
        const WritePlan plan = PlanFileWrite(planned);
        if (plan.method == WriteMethod::Impossible)
            state = QStringLiteral(" (für Sie nicht beschreibbar: ") + plan.reason + QLatin1Char(')');
    }
    LB_Zieldatei->setText(QStringLiteral("Speichern in: ") + target.named() + state);
}

void TKonfigForm::fillFromSettings()
{
    for (const KonfigFlag &flag : konfigFlags())
        findChild<QCheckBox *>(QLatin1String(flag.control))->setChecked(m_settings.*flag.field);
    for (const KonfigNumber &number : konfigNumbers())
        findChild<QLineEdit *>(QLatin1String(number.control))
            ->setText(QString::number(m_settings.*number.field));

    ED_VNCText->setText(m_settings.VNCTextPfadAbsolut);
    ED_VNCTextWin->setText(m_settings.VNCTextWinPfad);
    ED_UltraVNC->setText(m_settings.UltraVNCPfad);
    ED_WOLPfad->setText(m_settings.WOLPfad);
    BT_VNCText->setEnabled(false);
    showFileState(ED_VNCText, m_settings.VNCTextPfadAbsolut);
    showFileState(ED_VNCTextWin, m_settings.VNCTextWinPfad);
    showFileState(ED_UltraVNC, m_settings.UltraVNCPfad);
    showViewerChoice();
    showFileState(ED_WOLPfad, m_settings.WOLPfadAbsolut);

    const bool perUserFolders = !m_settings.HomeIniPfad.isEmpty()
                                || !m_settings.HomeIniWindowsPfad.isEmpty();
    {
        // Filling is not a change by the user.
        const QSignalBlocker blocker(CB_HomeIni);
        CB_HomeIni->setChecked(perUserFolders);
    }
    CB_HomeIniChange();
    ED_HomeIni->setText(perUserFolders ? m_settings.HomeIniPfad : QString::fromLatin1(HomeIniSuggestion));
    ED_HomeIniWin->setText(perUserFolders ? m_settings.HomeIniWindowsPfad
                                          : QString::fromLatin1(HomeIniWindowsSuggestion));
}

void TKonfigForm::CB_HomeIniChange()
{
    ED_HomeIni->setEnabled(CB_HomeIni->isChecked());
    ED_HomeIniWin->setEnabled(CB_HomeIni->isChecked());
}

void TKonfigForm::takeControlValues()
{
    for (const KonfigNumber &number : konfigNumbers())
        m_settings.*number.field = konfigNumberFromText(
            findChild<QLineEdit *>(QLatin1String(number.control))->text(), number.fallback);
    clampKonfigNumbers(m_settings);
    for (const QString &note : raiseIntervalsToFloor(m_settings))
        m_log.WriteLog(note);
    for (const KonfigFlag &flag : konfigFlags())
        m_settings.*flag.field = findChild<QCheckBox *>(QLatin1String(flag.control))->isChecked();

    m_settings.VNCTextPfadAbsolut = ED_VNCText->text();
    m_settings.VNCTextWinPfad = ED_VNCTextWin->text();
    m_settings.UltraVNCPfad = ED_UltraVNC->text();
    m_settings.WOLPfad = TrimBlanksAndControls(ED_WOLPfad->text());
    if (!m_settings.WOLPfad.isEmpty())
        deriveWolPath(m_settings, m_run.ProgramDir);
}

void TKonfigForm::BT_SpeichernClick()
{
    const bool admin = m_run.IsAdmin;
    const SaveTarget saveTo = saveTarget();
    const QString &localTarget = saveTo.local;

    if (localTarget.isEmpty()) {
        m_modal.showMessage(ConfigNotWritten
                                + QStringLiteral("Kein Ordner für die persönliche Konfigurationsdatei eingerichtet "
                                                 "(HomeIniWindowsPfad)."),
                            ModalUi::Icon::Error);
        return;
    }
    if (admin) {
        // The main file is the administrator's; the dialog never creates one from nothing.
        if (!QFileInfo::exists(localTarget)) {
            m_modal.showMessage(ConfigNotWritten + saveTo.named()
                                    + QStringLiteral("\r\rDie Datei gibt es nicht. Der Dialog schreibt nur in eine "
                                                     "vorhandene Konfigurationsdatei."),
                                ModalUi::Icon::Error);
            return;
        }
    } else {
        // One level only: a missing parent folder surfaces as the write error below.
        QDir().mkdir(QFileInfo(localTarget).absolutePath());
    }

    takeControlValues();
    auto folderKeys = PerUserFolderKeys::Write;
    if (admin) {
        if (CB_HomeIni->isChecked()) {
            m_settings.HomeIniPfad = TrimBlanksAndControls(ED_HomeIni->text());
            m_settings.HomeIniWindowsPfad = TrimBlanksAndControls(ED_HomeIniWin->text());
        } else {
            m_settings.HomeIniPfad.clear();
            m_settings.HomeIniWindowsPfad.clear();
            folderKeys = PerUserFolderKeys::Remove;
        }
    }

    QString reason;
    if (!saveSettingsFile(m_settings, localTarget,
                          admin ? SaveScope::MainFile : SaveScope::PerUserFile, folderKeys,
                          &reason)) {
        m_modal.showMessage(ConfigNotWritten + saveTo.named() + QStringLiteral("\r\r") + reason,
                            ModalUi::Icon::Error);
        return;
    }
    m_modal.showMessage(QStringLiteral("Konfigurationsdatei zum Programms wurde neu geschrieben:\r\r")
                        + saveTo.named() + u'\r' + u'\r'
                        + QStringLiteral("Änderungen werden erst durch einen Neustart des Programms wirksam."));
}

void TKonfigForm::BT_SchliessenClick()
{
    reject();
}

void TKonfigForm::BT_UltraVNCClick()
{
    const QString path = browseFile(ED_UltraVNC->text(), QString());
    if (path.isEmpty())
        return;
    ED_UltraVNC->setText(path);
    m_settings.UltraVNCPfad = path;
    showFileState(ED_UltraVNC, path);
    showViewerChoice();
}

void TKonfigForm::BT_VNCTextWinClick()
{
    const QString path = browseFile(ED_VNCTextWin->text(), QString());
    if (path.isEmpty())
        return;
    ED_VNCTextWin->setText(path);
    m_settings.VNCTextWinPfad = path;
    showFileState(ED_VNCTextWin, path);
}

void TKonfigForm::BT_WOLPfadClick()
{
    const QString path = browseFile(m_settings.WOLPfadAbsolut, QStringLiteral("wol.exe"));
    if (path.isEmpty())
        return;
    ED_WOLPfad->setText(path);
    m_settings.WOLPfadAbsolut = path;
    showFileState(ED_WOLPfad, path);
}

QString TKonfigForm::browseFile(const QString &startPath, const QString &suggestedName)
{
    QString start;
    if (!startPath.trimmed().isEmpty())
        start = QFileInfo(m_settings.Laufwerke.toLocalPath(startPath)).absolutePath();
    // A file name after the folder preselects it in the file dialog.
    if (!suggestedName.isEmpty())
        start = QDir(start).filePath(suggestedName);
    const QStringList chosen = m_modal.chooseFiles(QStringLiteral("Öffnen"), start, false);
    return chosen.isEmpty() ? QString() : chosen.first();
}

void TKonfigForm::showViewerChoice()
{
    ED_UltraVNC->setToolTip(ViewerChoiceText(ExternalViewerPresent(m_settings, ED_UltraVNC->text())));
}

void TKonfigForm::showFileState(QLineEdit *field, const QString &windowsPath)
{
    QPalette palette = QApplication::palette(field);
    if (windowsPath.isEmpty() || !QFileInfo::exists(m_settings.Laufwerke.toLocalPath(windowsPath)))
        palette.setColor(QPalette::Text, QColor(Qt::red));
    field->setPalette(palette);
}
