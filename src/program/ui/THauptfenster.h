#pragma once

#include "base/ButtonLayout.h"
#include "base/ConsoleContext.h"
#include "base/RunValues.h"
#include "base/ui/PanelHost.h"
#include "platform/RunTempFolder.h"

#include <QMainWindow>
#include <QSize>

#include <functional>
#include <memory>

class ButtonPanel;
class DeferredMessages;
class MainMenu;
class QLabel;
class QTimer;
class SingleInstance;
class TDebugform;
class TLoginForm;

// Where this run finds its files. Tests point every folder into a temporary directory.
struct StartEnvironment
{
    QString programDir;     // ends in "/"
    QString configFilePath; // programDir + "mini_pt.cfg" unless --config names another file
    QString lockFolder;     // where the single-instance lock lives; empty = the user's runtime folder
    QString tempParent;     // parent of the run's private temporary folder; empty = the system's
    QString userName;       // the account the console runs as; empty = the running process's account
    QSize screenRoom;       // the screen's available area; invalid = the primary screen's
};

inline constexpr char StartBanner[] = "Mini-Pultora Version 0.81c-32Bit (Juli 2018) gestartet ...\r";

// The main window and composition root: the button panel, the menus, the PC panel and the status
// bar, the start sequence that runs while it is created, the first show that logs in, and the
// closing sequence. Subsystems attach to it through the signals below and the accessors.
class THauptfenster : public QMainWindow, public PanelHost
{
    Q_OBJECT
public:
    // Between the closing sequence and the end of the event loop.
    static constexpr int ClosingPauseMs = 300;

    THauptfenster(const ConsoleContext &context, StartEnvironment environment);
    ~THauptfenster() override;

    // The start sequence. False when another copy with the same caption runs: the warning has
    // been shown and the program must end with exit code 0.
    bool FormCreate();
    // The windows created after this one, which the first show and the menus use.
    void attachWindows(TLoginForm *loginForm, TDebugform *debugForm);

    // Runs on the first show (queued, so the window is on screen first) and again after a
    // refused login.
    void FormShow();
    // False when the login dialog was cancelled; the window is then closing.
    bool AskLogin();
    void EnableRoomFunctions();
    void PlaceWindow();
    // PanelHost
    QWidget *panelArea() const override { return m_panel1; }
    const PanelLayout &panelLayout() const override;
    void setClientHeight(int height) override;
    int clientHeight() const;

    // The token period: TOKENTIME minutes from the last accepted login, off below 1.
    void armTokenTimer(int minutes);
    void ResetToken_TimerTimer();

    // The status bar's line, repainted at once so it shows while the program waits.
    void showStatusText(const QString &text);
    QString statusText() const;
    QString statusToolTip() const;
    // The status text with details for its tool tip (shown as plain text).
    void showStatusDetails(const QString &text, const QString &toolTip);
    // Asked before every close; false keeps the window open (the room reset at the end).
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

    // Closes without asking the guard: the end of a session waits for nothing any more.
    void closeNow();
    void IT_BeendenClick();
    void IT_InfoClick();
    void IT_debugWindowClick();
    QString aboutText() const;

    ButtonPanel &buttonPanel() const { return *m_buttons; }
    MainMenu &mainMenu() const { return *m_menu; }
    QWidget *Panel1() const { return m_panel1; }
    QTimer *TimerPosition() const { return m_timerPosition; }
    QTimer *ResetToken_Timer() const { return m_resetTokenTimer; }

    QString StartupLog;
    QString StartupCheckLog;

Q_SIGNALS:
    // The end of the start-up chain: polling subsystems switch their timers on here.
    void roomFunctionsEnabled();
    // FormShow begins: windows that keep state from an earlier use reset it.
    void formShowStarted();
    // The login is settled: the server connection is opened now.
    void connectRequested();
    // FormShow has done its work (the login, then the connection attempt).
    void formShown();
    // The closing sequence runs: connections go down before the window does.
    void closing();
    // The window has passed its closing sequence; the program ends its event loop.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void loginThenConnect();
    bool FormCloseQuery();
    void FormClose();
    void applyWindowLook();
    void applyLayout();
    // Where the window may grow: the screen's available area less the menu bar and frame.
    QSize windowRoom() const;
    static constexpr int WindowFrameAllowance = 40;
    // The panel's width, or more where the status line needs it.
    int windowWidth() const;
    // The status bar's and the label's own margins around a text.
    static constexpr int StatusTextAllowance = 12;
    void checkViewerAndPasswordText();
    // Said in the start log, on stderr and in a box: the defaults that follow are no surprise.
    void reportUnreadableFile(const QString &path, const QString &reason);

    Settings &m_settings;
    LoginValues &m_login;
    Log &m_log;
    ModalUi &m_modal;
    DeferredMessages &m_messages;
    RunValues &m_run;
    StartEnvironment m_environment;

    RunTempFolder m_tempFolder;
    std::unique_ptr<SingleInstance> m_instance;
    QWidget *m_panel1;
    ButtonPanel *m_buttons;
    MainMenu *m_menu;
    QLabel *m_statusText;
    QTimer *m_timerPosition;
    QTimer *m_resetTokenTimer;
    TLoginForm *m_loginForm = nullptr;
    TDebugform *m_debugForm = nullptr;
    std::function<bool()> m_closeGuard;
    // The name typed at the last login: asked again after a refusal, the teacher only retypes the
    // password.
    QString m_lastLoginName;
    bool m_firstShowDone = false;
    bool m_closed = false;
};
