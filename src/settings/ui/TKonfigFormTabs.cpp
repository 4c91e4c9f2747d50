// The five tabs of the configuration dialog: which control stands where. What the controls do
// is in TKonfigForm.cpp.
#include "settings/ui/TKonfigForm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Wide enough for a time-out in milliseconds or a negative position.
constexpr int NumberFieldWidth = 64;

QLabel *label(QWidget *parent, const QString &text, QWidget *buddy = nullptr)
{
    auto *result = new QLabel(text, parent);
    if (buddy) {
        result->setObjectName(QStringLiteral("Label_") + buddy->objectName());
        result->setBuddy(buddy);
    }
    return result;
}

QLabel *heading(QWidget *parent, const QString &text)
{
    auto *result = new QLabel(text, parent);
    QFont font = result->font();
    font.setBold(true);
    result->setFont(font);
    return result;
}
} // namespace

QLineEdit *TKonfigForm::numberField(QLineEdit *&member, const char *name)
{
    member = new QLineEdit(this);
    member->setObjectName(QLatin1String(name));
    member->setFixedWidth(NumberFieldWidth);
    member->setAlignment(Qt::AlignRight);
    return member;
}

QCheckBox *TKonfigForm::checkBox(QCheckBox *&member, const char *name, const QString &caption)
{
    member = new QCheckBox(caption, this);
    member->setObjectName(QLatin1String(name));
    return member;
}

QLineEdit *TKonfigForm::pathField(QLineEdit *&member, const char *name)
{
    member = new QLineEdit(this);
    member->setObjectName(QLatin1String(name));
    return member;
}

QPushButton *TKonfigForm::browseButton(QPushButton *&member, const char *name)
{
    member = new QPushButton(QStringLiteral("..."), this);
    member->setObjectName(QLatin1String(name));
    member->setAutoDefault(false);
    member->setFixedWidth(member->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    return member;
}

QWidget *TKonfigForm::buildUserInterfaceTab()
{
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet1"));

    // Button order: the field first, its function to the right, as in the panel itself.
    struct ButtonRow { QLineEdit *&member; const char *name; const char *text; };
    const ButtonRow rows[] = {
        {ED_IN, "ED_IN", "Internetsperre"},      {Ed_IR, "Ed_IR", "Intranetsperre"},
        {ED_UR, "ED_UR", "URL-Filter"},          {ED_LO, "ED_LO", "Bildschirmsperre"},
        {ED_DR, "ED_DR", "Druckersperre"},       {Ed_WLAN, "Ed_WLAN", "WLAN-Sperre"},
        {ED_A, "ED_A", "Austeilen"},             {Ed_E, "Ed_E", "Einsammeln"},
        {ED_N, "ED_N", "Nachricht"},             {ED_P, "ED_P", "Power "},
        {Ed_B, "Ed_B", "Befehl"},                {Ed_WOL, "Ed_WOL", "WOL"},
        {ED_PC, "ED_PC", "PC Liste"},
    };
    auto *order = new QGridLayout;
    order->setVerticalSpacing(2);
    int row = 0;
    for (const ButtonRow &entry : rows) {
        QLineEdit *field = numberField(entry.member, entry.name);
        order->addWidget(field, row, 0);
        order->addWidget(label(tab, QString::fromUtf8(entry.text), field), row, 1);
        ++row;
    }

    auto *look = new QFormLayout;
    look->setLabelAlignment(Qt::AlignRight);
    look->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    const auto addNumber = [&](QLineEdit *&member, const char *name, const QString &text) {
        QLineEdit *field = numberField(member, name);
        look->addRow(label(tab, text, field), field);
    };
    addNumber(ED_Skalierung, "ED_Skalierung", QStringLiteral("Skalierung (in %):"));
    addNumber(ED_Spalten, "ED_Spalten", QStringLiteral("Spaltenanzahl:"));
    addNumber(Ed_Xpos, "Ed_Xpos", QStringLiteral("x-Position:"));
    addNumber(Ed_Ypos, "Ed_Ypos", QStringLiteral("y-Position:"));
    look->addRow(checkBox(CB_FixPos, "CB_FixPos", QStringLiteral("Desktop-Position automatisch fixieren")));
    look->addItem(new QSpacerItem(0, 12));
    look->addRow(heading(tab, QStringLiteral("Screen Thumbnails")));
    addNumber(Ed_SC_Breite, "Ed_SC_Breite", QStringLiteral("Breite:"));
    addNumber(Ed_SC_Hoehe, "Ed_SC_Hoehe", QStringLiteral("Höhe:"));

    auto *columns = new QHBoxLayout;
    columns->addLayout(order);
    columns->addSpacing(24);
    columns->addLayout(look);
    columns->addStretch();
    columns->setAlignment(order, Qt::AlignTop);
    columns->setAlignment(look, Qt::AlignTop);

    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(heading(tab, QStringLiteral("Angezeigte Button-Reihenfolge (0 = deaktivieren):")));
    layout->addLayout(columns);
    layout->addStretch();
    return tab;
}

QWidget *TKonfigForm::buildSichtbarkeitTab()
{
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(tab);
    layout->setSpacing(3);
    layout->addWidget(checkBox(CB_Statusbar, "CB_Statusbar", QStringLiteral("Statusbar anzeigen")));
    layout->addWidget(checkBox(CB_RMenue, "CB_RMenue", QStringLiteral("Raum Menü anzeigen")));
    layout->addWidget(checkBox(CB_RaumWechseln, "CB_RaumWechseln",
                               QStringLiteral("Raum Menü \"Raum Wechseln\" anzeigen")));
    layout->addWidget(checkBox(CB_Zweitraum, "CB_Zweitraum",
                               QStringLiteral("Raum Menü \"Zweitraum\" anzeigen")));
    layout->addWidget(checkBox(CB_Nachricht, "CB_Nachricht",
                               QStringLiteral("Raum Menü \"Nachricht senden\" anzeigen")));
    layout->addWidget(checkBox(CB_befehl, "CB_befehl",
                               QStringLiteral("Raum Menü \"Befehl senden\" anzeigen")));
    layout->addWidget(checkBox(CB_WOL, "CB_WOL", QStringLiteral("Raum Menü \"WakeOnLAN\" anzeigen")));
    layout->addWidget(checkBox(CB_PCVNC, "CB_PCVNC",
                               QStringLiteral("PC Menü \"zeigen, verbinden\" anzeigen")));
    layout->addWidget(checkBox(CB_PCSperr, "CB_PCSperr",
                               QStringLiteral("PC Menü \"sperren, freigeben\" anzeigen")));
    layout->addWidget(checkBox(CB_PCPower, "CB_PCPower",
                               QStringLiteral("PC Menü \"power, logout, reboot\" anzeigen")));
    layout->addWidget(checkBox(CB_GetLogin, "CB_GetLogin",
                               QStringLiteral("Nutzernamen beim Server abfragen")));
    layout->addWidget(checkBox(CB_Getinfo, "CB_Getinfo",
                               QStringLiteral("Nutzernamen/Screen beim Client abfragen")));
    layout->addWidget(checkBox(CB_getscreen, "CB_getscreen",
                               QStringLiteral("Screen-Thumbnails anzeigen")));
    layout->addWidget(checkBox(CB_ScreenVNC, "CB_ScreenVNC",
                               QStringLiteral("Screen-Thumbnails Menü \"Zeigen, verbinden\"")));
    layout->addStretch();
    return tab;
}

QWidget *TKonfigForm::buildRaumsteuerungTab()
{
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet3"));
    auto *layout = new QVBoxLayout(tab);
    layout->addWidget(checkBox(CB_RRonstart, "CB_RRonstart",
                               QStringLiteral("Reset Raum beim Starten der Mini-PT")));
    layout->addWidget(checkBox(CB_RRonEnd, "CB_RRonEnd",
                               QStringLiteral("Reset Raum beim Beenden der Mini-PT")));
    layout->addWidget(checkBox(CB_mitUhr, "CB_mitUhr", QStringLiteral("Sperrbild mit Uhr anzeigen")));
    layout->addSpacing(8);
    layout->addWidget(checkBox(
        CB_ServerProxy, "CB_ServerProxy",
        QStringLiteral("Aktionen an Clients über Server ausführen (Sperren/Nachricht/Befehl/URL)")));
    layout->addWidget(checkBox(
        CB_ServerProxy2, "CB_ServerProxy2",
        QStringLiteral("Power Aktionen an Clients über Server ausführen (Logout/Reboot/Power off)")));
    layout->addWidget(checkBox(CB_ServerWOL, "CB_ServerWOL", QStringLiteral("WOL über Server ausführen ")));
    layout->addSpacing(8);
    auto *delay = new QHBoxLayout;
    QLineEdit *field = numberField(Ed_WOLDelay, "Ed_WOLDelay");
    delay->addWidget(label(tab, QStringLiteral("WOL Delay (in ms):"), field));
    delay->addWidget(field);
    delay->addStretch();
    layout->addLayout(delay);
    layout->addStretch();
    return tab;
}

QWidget *TKonfigForm::buildWindowsClientTab()
{
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet4"));
    // Column 0 holds the short "Lin:"/"Win:" labels, 1 the path, 2 its browse button; the long
    // labels stand above their field across the whole width.
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    int row = 0;
    const auto wide = [&](QWidget *widget) { grid->addWidget(widget, row++, 0, 1, 3); };
    const auto pathRow = [&](QLabel *rowLabel, QLineEdit *field, QPushButton *button) {
        if (rowLabel)
            grid->addWidget(rowLabel, row, 0);
        grid->addWidget(field, row, rowLabel ? 1 : 0, 1, rowLabel ? 1 : 2);
        grid->addWidget(button, row, 2);
        ++row;
    };

    wide(heading(tab, QStringLiteral("Pfade im Windows-Dateisystem absolut angeben.")));
    grid->setRowMinimumHeight(row++, 6);
    pathField(ED_UltraVNC, "ED_UltraVNC");
    wide(label(tab, QStringLiteral("Pfad UltraVNC-Viewer:"), ED_UltraVNC));
    pathRow(nullptr, ED_UltraVNC, browseButton(BT_UltraVNC, "BT_UltraVNC"));
    grid->setRowMinimumHeight(row++, 6);

    wide(label(tab, QStringLiteral("Pfade VNC Text-Passwort:")));
    pathField(ED_VNCText, "ED_VNCText");
    pathRow(label(tab, QStringLiteral("Lin:"), ED_VNCText), ED_VNCText,
            browseButton(BT_VNCText, "BT_VNCText"));
    pathField(ED_VNCTextWin, "ED_VNCTextWin");
    pathRow(label(tab, QStringLiteral("Win:"), ED_VNCTextWin), ED_VNCTextWin,
            browseButton(BT_VNCTextWin, "BT_VNCTextWin"));

    BT_EditVNCText = new QPushButton(QStringLiteral("VNC Text-Passwort neu setzen"), tab);
    BT_EditVNCText->setObjectName(QStringLiteral("BT_EditVNCText"));
    BT_EditVNCText->setAutoDefault(false);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(BT_EditVNCText);
    passwordRow->addStretch();
    grid->addLayout(passwordRow, row++, 1, 1, 2);
    grid->setRowMinimumHeight(row++, 6);

    auto *heightRow = new QHBoxLayout;
    QLineEdit *height = numberField(ED_HeightWin, "ED_HeightWin");
    heightRow->addWidget(label(tab, QStringLiteral("Fensterhöhe:"), height));
    heightRow->addWidget(height);
    heightRow->addStretch();
    grid->addLayout(heightRow, row++, 0, 1, 3);
    grid->setRowMinimumHeight(row++, 6);

    pathField(ED_WOLPfad, "ED_WOLPfad");
    wide(label(tab, QStringLiteral("Pfad WOL-Programm (ggf. relative Angabe):"), ED_WOLPfad));
    pathRow(nullptr, ED_WOLPfad, browseButton(BT_WOLPfad, "BT_WOLPfad"));

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addStretch();
    return tab;
}

QWidget *TKonfigForm::buildExtrasTab()
{
    auto *tab = new QWidget(PageControl1);
    tab->setObjectName(QStringLiteral("TabSheet5"));

    auto *timeouts = new QFormLayout;
    timeouts->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    timeouts->setVerticalSpacing(3);
    const auto addNumber = [&](QLineEdit *&member, const char *name, const QString &text) {
        QLineEdit *field = numberField(member, name);
        timeouts->addRow(label(tab, text, field), field);
    };
    addNumber(ED_SET1, "ED_SET1", QStringLiteral("Timeout 1 - Socket - zum Server (in ms):"));
    addNumber(ED_SET2, "ED_SET2", QStringLiteral("Timeout 2 - Daten -  zum Server (in ms):"));
    addNumber(ED_CLT1, "ED_CLT1", QStringLiteral("Timeout 1 - Socket - zum Schüler PC (in ms):"));
    addNumber(ED_CLT2, "ED_CLT2", QStringLiteral("Timeout 2 - Daten - zum Schüler PC (in ms):"));
    addNumber(ED_LoginLoop, "ED_LoginLoop", QStringLiteral("Intervall Login Abfrage vom Server (in ms):"));
    addNumber(ED_GetInfoLoop, "ED_GetInfoLoop",
              QStringLiteral("Intervall Getinfo Abfrage der Clients (in ms):"));
    addNumber(ED_DelayTime, "ED_DelayTime", QStringLiteral("Netzwerk-Verzögerung (in ms):"));
    addNumber(ED_Verbindungen, "ED_Verbindungen",
              QStringLiteral("Gleichzeitige Verbindungen zu Schüler PCs (1 = nacheinander):"));

    auto *flags = new QVBoxLayout;
    flags->setSpacing(3);
    flags->addWidget(checkBox(CB_debug, "CB_debug", QStringLiteral("Debug Modus")));
    flags->addWidget(checkBox(CB_useSSL, "CB_useSSL", QStringLiteral("use SSL")));
    flags->addWidget(checkBox(CB_GetPassServer, "CB_GetPassServer",
                              QStringLiteral("Passwörter vom Server-Daemon laden")));
    // TLS for the server connection is switched in the file only.
    CB_useSSL->setEnabled(false);
    BT_zw_pass = new QPushButton(QStringLiteral("zw-Passwort neu setzen"), tab);
    BT_zw_pass->setObjectName(QStringLiteral("BT_zw_pass"));
    BT_zw_pass->setAutoDefault(false);
    auto *flagRow = new QHBoxLayout;
    flagRow->addLayout(flags);
    flagRow->addStretch();
    flagRow->addWidget(BT_zw_pass, 0, Qt::AlignBottom);

    auto *folders = new QGridLayout;
    folders->setColumnStretch(1, 1);
    folders->addWidget(checkBox(CB_HomeIni, "CB_HomeIni",
                                QStringLiteral("Individuelle Konfigurationsdatei aktivieren:")),
                       0, 0, 1, 2);
    pathField(ED_HomeIni, "ED_HomeIni");
    pathField(ED_HomeIniWin, "ED_HomeIniWin");
    folders->addWidget(label(tab, QStringLiteral("Lin:"), ED_HomeIni), 1, 0);
    folders->addWidget(ED_HomeIni, 1, 1);
    folders->addWidget(label(tab, QStringLiteral("Win:"), ED_HomeIniWin), 2, 0);
    folders->addWidget(ED_HomeIniWin, 2, 1);

    auto *layout = new QVBoxLayout(tab);
    layout->addLayout(timeouts);
    layout->addSpacing(6);
    layout->addLayout(flagRow);
    layout->addSpacing(6);
    layout->addLayout(folders);
    layout->addStretch();
    return tab;
}
