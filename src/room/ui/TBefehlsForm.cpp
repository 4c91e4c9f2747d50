#include "room/ui/TBefehlsForm.h"

#include "common/TextTrim.h"
#include "room/MessageText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBefehlsForm::TBefehlsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BefehlsForm"));
    setWindowTitle(QStringLiteral("Befehl senden"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(QStringLiteral("Befehl an alle PC senden,\nKonsolenbefehl oder URL eingeben:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Ed_Befehl = new QLineEdit(this);
    Ed_Befehl->setObjectName(QStringLiteral("Ed_Befehl"));
    Ed_Befehl->setPlaceholderText(QStringLiteral("Konsolenbefehl"));
    Ed_Befehl->setToolTip(QStringLiteral("Konsolenbefehl"));
    Bt_Senden = new QPushButton(QStringLiteral("Senden"), this);
    Bt_Senden->setObjectName(QStringLiteral("Bt_Senden"));
    Bt_Senden->setDefault(true);
    BT_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BT_Abbrechen->setObjectName(QStringLiteral("BT_Abbrechen"));
    BT_Hilfe = new QPushButton(QStringLiteral("Hilfe"), this);
    BT_Hilfe->setObjectName(QStringLiteral("BT_Hilfe"));
    SizeNote = new QLabel(this);
    SizeNote->setObjectName(QStringLiteral("SizeNote"));
    connect(Ed_Befehl, &QLineEdit::textChanged, this, &TBefehlsForm::showSize);
    showSize();
    connect(Bt_Senden, &QPushButton::clicked, this, [this] { done(ResultSend); });
    connect(BT_Abbrechen, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(BT_Hilfe, &QPushButton::clicked, this, &TBefehlsForm::BT_HilfeClick);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Bt_Senden);
    buttons->addWidget(BT_Abbrechen);
    buttons->addStretch();
    buttons->addWidget(BT_Hilfe);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Ed_Befehl);
    layout->addWidget(SizeNote);
    layout->addLayout(buttons);
    setMinimumWidth(420);
}

QString TBefehlsForm::HelpText()
{
    return QStringLiteral("Bei Eingabe einer URL wird diese an den Clients mit Firefox geöffnet,\rz.B.:\r")
           + QStringLiteral("      www.example.org\r")
           + QStringLiteral("      https://www.example.org/unterricht/aufgabe.html\r")
           + QStringLiteral(
               "\rAn den Linux-Clients (minipt-agent) bestimmt die Einstellung Befehl in "
               "/etc/minipt-agent/agent.conf, was ankommt:\r"
               "      aus – nichts (so ist es voreingestellt)\r"
               "      url – nur Web-Adressen (http://, https:// oder www.…) werden geöffnet\r"
               "      an – Web-Adressen werden geöffnet, andere Befehle im User-Kontext ausgeführt\r"
               "Befehle laufen nie mit root-Rechten; ein Befehl, der mit \"root\" beginnt, wird abgelehnt.\r"
               "Grafische Programmausführungen erfordern zusätzlich die DISPLAY-Angabe.\rz.B.:\r"
               "      killall firefox\r      DISPLAY=:0 lowriter\r\rAn den Windows-Clients wird bei Eingabe eines Befehls "
               "dieser immer im User-Kontext ausgeführt.\rz.B.:\r      C:\\Windows\\write.exe\r\r"
               "Bei gemischten Linux-Windows-Clients ist ein Konsolenbefehl an alle wenig sinnvoll, "
               "da die verschiedenen Systeme unterschiedliche Syntax besitzen!");
}

void TBefehlsForm::BT_HilfeClick()
{
    Q_EMIT helpRequested(HelpText());
}

void TBefehlsForm::showSize()
{
    bool fits = true;
    SizeNote->setText(AgentTextSizeNote(AgentTextBytes(TrimBlanksAndControls(Ed_Befehl->text())), &fits));
    Bt_Senden->setEnabled(fits);
}
