#include "program/ui/THauptfenster.h"

#include "base/AdminRule.h"
#include "base/PeerText.h"
#include "base/ui/ColorCode.h"
#include "base/ui/DeferredMessages.h"
#include "base/Log.h"
#include "base/Settings.h"
#include "base/SettingsFile.h"
#include "common/TextTrim.h"
#include "base/ui/ButtonPanel.h"
#include "base/ui/MainMenu.h"
#include "base/ui/ModalUi.h"
#include "base/ui/TDebugform.h"
#include "pcs/PcMenuAction.h"
#include "platform/RunTempFolder.h"
#include "platform/SingleInstance.h"
#include "room/PasswordFiles.h"
#include "server/HostIdentity.h"
#include "server/ui/ServerSession.h"
#include "base/LoginValues.h"
#include "server/ui/TLoginForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <cstdio>

THauptfenster::THauptfenster(const ConsoleContext &context, StartEnvironment environment)
    : QMainWindow(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
    , m_settings(context.settings)
    , m_login(context.login)
    , m_log(context.log)
    , m_modal(context.modal)
    , m_messages(context.messages)
    , m_run(context.run)
    , m_environment(std::move(environment))
    , m_tempFolder(m_environment.tempParent)
{
    setObjectName(QStringLiteral("Hauptfenster"));
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(m_panel1);
    m_buttons = new ButtonPanel(m_panel1);
    m_menu = new MainMenu(menuBar());

    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("StatusText"));
    // Status texts name PCs and carry server messages: never markup.
    m_statusText->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_statusText, 1);

    m_timerPosition = new QTimer(this);
    m_timerPosition->setObjectName(QStringLiteral("TimerPosition"));
    m_timerPosition->setInterval(1000);
    connect(m_timerPosition, &QTimer::timeout, this, &THauptfenster::PlaceWindow);

    m_resetTokenTimer = new QTimer(this);
    m_resetTokenTimer->setObjectName(QStringLiteral("ResetToken_Timer"));
    m_resetTokenTimer->setInterval(1000);
    connect(m_resetTokenTimer, &QTimer::timeout, this, &THauptfenster::ResetToken_TimerTimer);

    // F10 opens the menu bar, as in other desktop programs; Qt leaves that to the platform.
    auto *openMenu = new QAction(this);
    openMenu->setObjectName(QStringLiteral("IT_MenueOeffnen"));
    openMenu->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(openMenu);
    connect(openMenu, &QAction::triggered, this, [this] {
        for (QAction *menu : menuBar()->actions()) {
            if (menu->isVisible() && menu->isEnabled()) {
                menuBar()->setActiveAction(menu);
                return;
            }
        }
    });

    connect(m_menu->IT_Beenden, &QAction::triggered, this, &THauptfenster::IT_BeendenClick);
    connect(m_menu->IT_Info, &QAction::triggered, this, &THauptfenster::IT_InfoClick);
    connect(m_menu->IT_debugWindow, &QAction::triggered, this, &THauptfenster::IT_debugWindowClick);
}

THauptfenster::~THauptfenster() = default;

bool THauptfenster::FormCreate()
{
    // 1–3: where we run, the picture file, the banner.
    m_run = RunValues{};
    m_run.ProgramDir = m_environment.programDir;
    m_run.ConfigFilePath = m_environment.configFilePath;
    m_run.ScreenTempFile = m_tempFolder.ReserveScreenTempFile();
    StartupLog = QString::fromUtf8(StartBanner);
    StartupCheckLog.clear();
    // Runs that were killed left their pictures behind; this account's go now.
    if (const int stale = RemoveStaleRunFolders(m_environment.tempParent))
        StartupLog += QStringLiteral("Ordner beendeter Läufe entfernt: %1\r").arg(stale);
    m_timerPosition->stop();
    m_run.ComputerName = ReadComputerName();

    // 4: the main file. A missing one leaves every default in place; so does an unreadable one,
    // but that is said, or the console would quietly run on the fallback server.
    const std::optional<QString> unreadable = loadMainSettingsFile(m_settings, m_run.ConfigFilePath);
    applyWindowLook();
    StartupLog += QStringLiteral("Konfigurationsdatei geladen: ") + m_run.ConfigFilePath;
    if (unreadable)
        reportUnreadableFile(m_run.ConfigFilePath, *unreadable);

    // 5–6: who we are, and whether a copy under the same caption runs already.
    m_run.WindowsUserName = m_environment.userName.isEmpty() ? ReadUserName() : m_environment.userName;
    m_run.IsAdmin = IsAdminUser(m_settings.AdminUsers, m_run.WindowsUserName);
    m_instance = std::make_unique<SingleInstance>(m_settings.Name, m_environment.lockFolder);
    if (!m_instance->skippedBecause().isEmpty())
        StartupLog += QStringLiteral("\rKein Schutz vor einem zweiten Start: ") + m_instance->skippedBecause();
    if (!m_instance->isFirst()) {
        m_modal.showMessage(QStringLiteral("Warnung!\r\rBitte starten Sie das Programm nur einmal.\r"
                                           "Der zweite Start wird nun abgebrochen."),
                            ModalUi::Icon::Warning);
        return false;
    }

    // 7: the per-user look of the panel, for everyone but administrators.
    m_run.HomeConfigFilePath = HomeConfigFilePath(m_settings);
    if (!m_run.IsAdmin && !m_run.HomeConfigFilePath.isEmpty()) {
        const QString local = m_settings.Laufwerke.toLocalPath(m_run.HomeConfigFilePath);
        QString reason;
        switch (applyUserOverlayFile(m_settings, local, &reason)) {
        case OverlayLoad::Applied:
            break;
        case OverlayLoad::Missing:
            StartupLog += QStringLiteral("\rIndividuelle Konfiguration fehlt: ") + m_run.HomeConfigFilePath;
            break;
        case OverlayLoad::Unreadable:
            reportUnreadableFile(local, reason);
            break;
        }
    }

    // 9–11: derived paths, the viewer, the password files.
    deriveSettingsPaths(m_settings, m_run.ProgramDir);
    checkViewerAndPasswordText();
    const AgentPasswordLoad agentPassword = LoadAgentPasswordAtStart(m_settings);
    if (!agentPassword.password.isNull())
        m_login.ZWPasswort = agentPassword.password;
    StartupCheckLog += agentPassword.checkLog;
    if (!agentPassword.missingFileMessage.isEmpty())
        m_modal.showMessage(agentPassword.missingFileMessage);

    // 8 and 12: the panel, the menus, the place on the desktop.
    applyLayout();
    m_run.PCMenuEnabled = m_settings.PCMenueVNCVisible || m_settings.PCMenueSperrVisible
                          || m_settings.PCMenuePowerlVisible;
    m_menu->applyStartRules(m_settings, m_run.IsAdmin, m_run.PCMenuEnabled);
    setClientHeight(panelLayout().baseHeight); // the menu bar may have gone with its menus
    if (m_settings.FixedPosition)
        m_timerPosition->start();
    PlaceWindow();

    // 13: the own address (the one that routes to a configured server), and the server's when
    // none is configured.
    m_run.MyIP = FindOwnAddressFor(m_settings.ServerIP);
    if (TrimBlanksAndControls(m_settings.ServerIP).isEmpty())
        m_settings.ServerIP = DeriveServerAddress(m_run.MyIP, m_settings.FallbackServerIP);

    // 14: the time-outs the connections and their timers read.
    if (m_settings.TCPTimeout_SE < 1)
        m_settings.TCPTimeout_SE = 5000;
    if (m_settings.TCPTimeout_CL < 1)
        m_settings.TCPTimeout_CL = 500;
    return true;
}

void THauptfenster::reportUnreadableFile(const QString &path, const QString &reason)
{
    const QString text = QStringLiteral("Die Konfigurationsdatei konnte nicht gelesen werden: ") + path
                         + QStringLiteral(" (") + reason + QStringLiteral(")");
    StartupLog += QLatin1Char('\r') + text;
    std::fprintf(stderr, "minipt: %s\n", text.toLocal8Bit().constData());
    m_modal.showMessage(QStringLiteral("FEHLER!\r\rDie Konfigurationsdatei konnte nicht gelesen werden:\r\r") + path
                            + QStringLiteral("\r\r") + reason
                            + QStringLiteral("\r\rDas Programm arbeitet mit den Grundeinstellungen."),
                        ModalUi::Icon::Warning);
}

void THauptfenster::attachWindows(TLoginForm *loginForm, TDebugform *debugForm)
{
    m_loginForm = loginForm;
    m_debugForm = debugForm;
    connect(&m_log, &Log::entryWritten, debugForm, &TDebugform::appendEntry);
}

void THauptfenster::applyWindowLook()
{
    setWindowTitle(m_settings.Name);
    const bool singleBorder = m_settings.BorderStyle.toLower() == QLatin1String("single");
    setWindowFlag(Qt::FramelessWindowHint, !singleBorder);
    if (const auto color = colorFromCode(m_settings.Hintergrundfarbe)) {
        QPalette look = palette();
        look.setColor(QPalette::Window, *color);
        setPalette(look);
        setAutoFillBackground(true);
    }
}

void THauptfenster::checkViewerAndPasswordText()
{
    m_run.ViewerFound = false;
    if (!m_settings.PCMenueVNCVisible && !m_settings.ScreenMenueVNCVisible)
        return;
    if (!m_settings.PassVomServer)
        StartupCheckLog += CheckVncTextFile(m_settings);
    m_run.ExternalViewer = ExternalViewerPresent(m_settings, m_settings.UltraVNCPfad);
    // Without the external program the built-in viewer watches and controls, so the entries are on.
    m_run.ViewerFound = true;
    StartupCheckLog += m_run.ExternalViewer
                           ? QStringLiteral("VNC-Viewer gefunden\r")
                           : QStringLiteral("VNC-Viewer nicht gefunden: ") + m_settings.UltraVNCPfad
                                 + QStringLiteral("\rEingebauter VNC-Viewer wird verwendet\r");
}

QSize THauptfenster::windowRoom() const
{
    QSize room = m_environment.screenRoom;
    if (!room.isValid()) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        room = screen ? screen->availableGeometry().size() : QSize(1920, 1080);
    }
    // The menu bar and the window's frame take their share of the screen too.
    return room - QSize(WindowFrameAllowance, WindowFrameAllowance + menuBar()->sizeHint().height());
}

void THauptfenster::applyLayout()
{
    PanelLayout layout = LayoutButtonPanel(m_settings);
    const FittedLayout fitted =
        FitPanelLayout(layout.buttonOrder, layout.scale, layout.columns, m_settings.HeightWin,
                       m_settings.StatusBarVisible ? DesignStatusBarHeight : 0, windowRoom());
    if (!fitted.note.isEmpty()) {
        StartupLog += QLatin1Char('\r') + fitted.note;
        layout = fitted.layout;
    }
    m_buttons->apply(layout);
    statusBar()->setVisible(m_settings.StatusBarVisible);
    statusBar()->setFixedHeight(DesignStatusBarHeight);
    setFixedWidth(windowWidth());
    setClientHeight(layout.baseHeight);
}

int THauptfenster::windowWidth() const
{
    const int panelWidth = panelLayout().windowWidth;
    if (!m_settings.StatusBarVisible)
        return panelWidth;
    // At the smallest scales the panel is narrower than the status line's log-in text, which
    // every start shows: the window keeps that text whole and leaves the panel some room.
    const int statusWidth = m_statusText->fontMetrics().horizontalAdvance(QString::fromUtf8(AuthenticatingStatusText))
                            + StatusTextAllowance;
    return std::max(panelWidth, statusWidth);
}

const PanelLayout &THauptfenster::panelLayout() const
{
    return m_buttons->layout();
}

void THauptfenster::setClientHeight(int height)
{
    const int statusHeight = m_settings.StatusBarVisible ? DesignStatusBarHeight : 0;
    const int width = windowWidth();
    m_panel1->setFixedSize(width, std::max(height - statusHeight, 0));
    const bool anyMenu = std::any_of(menuBar()->actions().cbegin(), menuBar()->actions().cend(),
                                     [](const QAction *menu) { return menu->isVisible(); });
    menuBar()->setVisible(anyMenu);
    const int menuHeight = anyMenu ? menuBar()->heightForWidth(width) : 0;
    setFixedSize(width, std::max(menuHeight, 0) + height);
}

int THauptfenster::clientHeight() const
{
    return m_panel1->height() + (statusBar()->isVisible() ? statusBar()->height() : 0);
}

void THauptfenster::PlaceWindow()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    const QPoint pos = WindowPosition(m_settings.xpos, m_settings.ypos, desktop.size(),
                                      frameGeometry().size());
    move(desktop.topLeft() + pos);
}

void THauptfenster::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    // Only a shown window knows its frame; place it again now that it does.
    PlaceWindow();
    // Queued, so the window is on the screen before the login dialog asks for a name.
    QMetaObject::invokeMethod(this, &THauptfenster::FormShow, Qt::QueuedConnection);
}

void THauptfenster::FormShow()
{
    Q_EMIT formShowStarted();
    if (!StartupLog.isEmpty()) {
        m_log.WriteLog(StartupLog);
        StartupLog.clear();
    }
    if (!StartupCheckLog.isEmpty()) {
        m_log.WriteLog(StartupCheckLog);
        StartupCheckLog.clear();
    }
    m_login.SessionUser = m_run.WindowsUserName;
    if (m_settings.UseAuth == 1 || m_settings.UseAuth == 3 || m_run.ForceLogin) {
        // Queued: what the window still has to do (paint, place itself) happens before the
        // modal dialog takes over, and a message still open (a refused login) is closed first.
        m_messages.thenOpen([this] { loginThenConnect(); });
        return;
    }
    Q_EMIT connectRequested();
    Q_EMIT formShown();
}

void THauptfenster::loginThenConnect()
{
    if (AskLogin())
        Q_EMIT connectRequested();
    Q_EMIT formShown();
}

bool THauptfenster::AskLogin()
{
    const QString name = m_run.IsAdmin ? QString() : m_run.WindowsUserName;
    m_loginForm->ED_Name->setText(m_run.ForceLogin && !m_lastLoginName.isEmpty() ? m_lastLoginName : name);
    m_loginForm->ED_Pass->clear();
    if (m_modal.runDialog(*m_loginForm) != QDialog::Accepted) {
        close();
        return false;
    }
    m_login.SessionUser = m_loginForm->ED_Name->text().trimmed();
    m_login.SessionPassword = m_loginForm->ED_Pass->text();
    m_lastLoginName = m_login.SessionUser;
    m_log.WriteLog(QStringLiteral("User: ") + m_login.SessionUser);
    m_log.WriteLog(QStringLiteral("myIP: ") + m_run.MyIP);
    m_log.WriteLog(QStringLiteral("Server: ") + m_settings.ServerIP);
    return true;
}

void THauptfenster::EnableRoomFunctions()
{
    m_menu->enableRoomItems();
    if (m_run.PCMenuEnabled)
        m_menu->Menu_PC->menuAction()->setVisible(true);
    Q_EMIT roomFunctionsEnabled();
}

void THauptfenster::armTokenTimer(int minutes)
{
    if (minutes < 1) {
        m_resetTokenTimer->stop();
        return;
    }
    m_resetTokenTimer->setInterval(std::chrono::minutes(minutes));
    m_resetTokenTimer->start();
}

void THauptfenster::ResetToken_TimerTimer()
{
    m_login.SessionToken.clear();
    m_resetTokenTimer->stop();
    if (m_settings.UseAuth != 3)
        return;
    setEnabled(false);
    // After any message still open, never over it: its Enter must not be taken for this one.
    m_messages.showThen(QStringLiteral("Die miniPT wird wegen ") + QString::number(m_login.TokenMinutes)
                            + QStringLiteral(" Minuten Inaktivität beendet."),
                        [this] { close(); });
}

void THauptfenster::closeNow()
{
    m_closeGuard = nullptr;
    close();
}

void THauptfenster::IT_BeendenClick()
{
    close();
}

QString THauptfenster::aboutText() const
{
    QString text = QString::fromUtf8(StartBanner).chopped(QStringLiteral(" gestartet ...\r").size());
    text += QStringLiteral("\r\rComputer: ") + m_run.ComputerName;
    text += QStringLiteral("\rEigene Adresse: ") + m_run.MyIP;
    text += QStringLiteral("\rServer: ") + m_settings.ServerIP;
    if (!m_run.PrinterStatusText.isEmpty())
        text += QLatin1Char('\r') + m_run.PrinterStatusText;
    text += QStringLiteral("\r\rPultsteuerung für den Computerraum, für Linux gebaut mit Qt ")
            + QLatin1String(qVersion()) + QLatin1Char('.');
    return text;
}

void THauptfenster::IT_InfoClick()
{
    m_modal.showMessage(aboutText());
}

void THauptfenster::IT_debugWindowClick()
{
    if (!m_debugForm)
        return;
    m_debugForm->show();
    m_debugForm->raise();
    m_debugForm->activateWindow();
}

void THauptfenster::closeEvent(QCloseEvent *event)
{
    if (m_closed || !FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool THauptfenster::FormCloseQuery()
{
    return !m_closeGuard || m_closeGuard();
}

void THauptfenster::showStatusText(const QString &text)
{
    showStatusDetails(text, QString());
}

void THauptfenster::showStatusDetails(const QString &text, const QString &toolTip)
{
    if (!m_settings.StatusBarVisible)
        return;
    m_statusText->setText(text);
    // PC names come from the server: escaped, so a name can never be taken for markup.
    m_statusText->setToolTip(PlainToolTip(toolTip));
    m_statusText->repaint();
}

QString THauptfenster::statusText() const
{
    return m_statusText->text();
}

QString THauptfenster::statusToolTip() const
{
    return m_statusText->toolTip();
}

void THauptfenster::FormClose()
{
    m_closed = true;
    Q_EMIT closing();
    m_timerPosition->stop();
    m_resetTokenTimer->stop();
    if (!m_run.ScreenTempFile.isEmpty())
        QFile::remove(m_run.ScreenTempFile);
    // Gives the peers a moment to see the connection go before the process ends; the event
    // loop keeps running meanwhile, so the connection really goes.
    QTimer::singleShot(ClosingPauseMs, this, [this] { Q_EMIT closed(); });
}
