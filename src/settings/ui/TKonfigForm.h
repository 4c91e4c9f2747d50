#pragma once

#include <QDialog>

class Log;
class ModalUi;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
struct RunValues;
struct Settings;

// The configuration dialog. An administrator edits the main file with it; anyone else who may
// open it sets only the look of his own button panel, in his per-user file. Saving writes the
// file and takes the values into Settings at once; most of them take effect at the next start.
class TKonfigForm : public QDialog
{
    Q_OBJECT
public:
    TKonfigForm(Settings &settings, const RunValues &run, ModalUi &modal, Log &log,
                QWidget *parent = nullptr);

    // "Konfiguration" → "Programm": the dialog modally, then the viewer path typed or picked in
    // it is used at once, saved or not.
    void IT_Prog_KonfigClick();
    // The main window's first show starts the dialog on its first tab; later openings show the
    // tab that was active last.
    void showFirstTab();

    void FormShow();
    void BT_SpeichernClick();
    void BT_SchliessenClick();
    void BT_UltraVNCClick();
    void BT_VNCTextWinClick();
    void BT_WOLPfadClick();
    void CB_HomeIniChange();

    // The controls carry the names of the configuration file's documentation as object names;
    // tests find them by those.

Q_SIGNALS:
    // The dialog has closed, saved or not; the main window then switches its polling timers.
    void dialogClosed();

private:
    // The controls, named as in the configuration file's documentation.
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QWidget *TabSheet3 = nullptr;
    QWidget *TabSheet4 = nullptr;
    QWidget *TabSheet5 = nullptr;
    QPushButton *BT_Speichern = nullptr;
    QPushButton *BT_Schliessen = nullptr;

    QLineEdit *ED_IN = nullptr;
    QLineEdit *Ed_IR = nullptr;
    QLineEdit *ED_UR = nullptr;
    QLineEdit *ED_LO = nullptr;
    QLineEdit *ED_DR = nullptr;
    QLineEdit *Ed_WLAN = nullptr;
    QLineEdit *ED_A = nullptr;
    QLineEdit *Ed_E = nullptr;
    QLineEdit *ED_N = nullptr;
    QLineEdit *ED_P = nullptr;
    QLineEdit *Ed_B = nullptr;
    QLineEdit *Ed_WOL = nullptr;
    QLineEdit *ED_PC = nullptr;
    QLineEdit *ED_Skalierung = nullptr;
    QLineEdit *ED_Spalten = nullptr;
    QLineEdit *Ed_Xpos = nullptr;
    QLineEdit *Ed_Ypos = nullptr;
    QCheckBox *CB_FixPos = nullptr;
    QLineEdit *Ed_SC_Breite = nullptr;
    QLineEdit *Ed_SC_Hoehe = nullptr;

    QCheckBox *CB_Statusbar = nullptr;
    QCheckBox *CB_RMenue = nullptr;
    QCheckBox *CB_RaumWechseln = nullptr;
    QCheckBox *CB_Zweitraum = nullptr;
    QCheckBox *CB_Nachricht = nullptr;
    QCheckBox *CB_befehl = nullptr;
    QCheckBox *CB_WOL = nullptr;
    QCheckBox *CB_PCVNC = nullptr;
    QCheckBox *CB_PCSperr = nullptr;
    QCheckBox *CB_PCPower = nullptr;
    QCheckBox *CB_GetLogin = nullptr;
    QCheckBox *CB_Getinfo = nullptr;
    QCheckBox *CB_getscreen = nullptr;
    QCheckBox *CB_ScreenVNC = nullptr;

    QCheckBox *CB_RRonstart = nullptr;
    QCheckBox *CB_RRonEnd = nullptr;
    QCheckBox *CB_mitUhr = nullptr;
    QCheckBox *CB_ServerProxy = nullptr;
    QCheckBox *CB_ServerProxy2 = nullptr;
    QCheckBox *CB_ServerWOL = nullptr;
    QLineEdit *Ed_WOLDelay = nullptr;

    QLineEdit *ED_UltraVNC = nullptr;
    QPushButton *BT_UltraVNC = nullptr;
    QLineEdit *ED_VNCText = nullptr;
    QPushButton *BT_VNCText = nullptr;
    QLineEdit *ED_VNCTextWin = nullptr;
    QPushButton *BT_VNCTextWin = nullptr;
    QLineEdit *ED_HeightWin = nullptr;
    QPushButton *BT_EditVNCText = nullptr;
    QLineEdit *ED_WOLPfad = nullptr;
    QPushButton *BT_WOLPfad = nullptr;

    QLineEdit *ED_SET1 = nullptr;
    QLineEdit *ED_SET2 = nullptr;
    QLineEdit *ED_CLT1 = nullptr;
    QLineEdit *ED_CLT2 = nullptr;
    QLineEdit *ED_LoginLoop = nullptr;
    QLineEdit *ED_GetInfoLoop = nullptr;
    QLineEdit *ED_DelayTime = nullptr;
    QLineEdit *ED_Verbindungen = nullptr;
    QCheckBox *CB_debug = nullptr;
    QCheckBox *CB_useSSL = nullptr;
    QCheckBox *CB_GetPassServer = nullptr;
    QPushButton *BT_zw_pass = nullptr;
    QCheckBox *CB_HomeIni = nullptr;
    QLineEdit *ED_HomeIni = nullptr;
    QLineEdit *ED_HomeIniWin = nullptr;
    QLabel *LB_Zieldatei = nullptr;

    // The widgets of each tab (TKonfigFormTabs.cpp).
    QWidget *buildUserInterfaceTab();
    QWidget *buildSichtbarkeitTab();
    QWidget *buildRaumsteuerungTab();
    QWidget *buildWindowsClientTab();
    QWidget *buildExtrasTab();

    QLineEdit *numberField(QLineEdit *&member, const char *name);
    QCheckBox *checkBox(QCheckBox *&member, const char *name, const QString &caption);
    QLineEdit *pathField(QLineEdit *&member, const char *name);
    QPushButton *browseButton(QPushButton *&member, const char *name);

    // The file that saving writes: the main file that was read for an administrator, the
    // per-user file for everyone else; as configured and as a local path.
    struct SaveTarget
    {
        QString shown;
        QString local;
        // As messages and the label name it: the configured path, and the local one if it differs.
        QString named() const;
    };
    SaveTarget saveTarget() const;
    void showSaveTarget();
    void fillFromSettings();
    void takeControlValues();
    // Red when the file behind a path field is missing; saving is not refused for that.
    void showFileState(QLineEdit *field, const QString &windowsPath);
    // The tooltip of ED_UltraVNC says which viewer the path in it means.
    void showViewerChoice();
    // Asks for a file starting in the folder of `startPath`; empty when cancelled.
    QString browseFile(const QString &startPath, const QString &suggestedName);

    Settings &m_settings;
    const RunValues &m_run;
    ModalUi &m_modal;
    Log &m_log;
};
