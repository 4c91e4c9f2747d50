#include "room/ui/TNachrichtenForm.h"

#include "room/MessageText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNachrichtenForm::TNachrichtenForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NachrichtenForm"));
    setWindowTitle(QStringLiteral("Nachricht Senden"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Nachricht_Memo = new QPlainTextEdit(this);
    Nachricht_Memo->setObjectName(QStringLiteral("Nachricht_Memo"));
    BT_Senden = new QPushButton(QStringLiteral("Senden"), this);
    BT_Senden->setObjectName(QStringLiteral("BT_Senden"));
    BT_Loesch = new QPushButton(QStringLiteral("Löschen"), this);
    BT_Loesch->setObjectName(QStringLiteral("BT_Loesch"));
    Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    Abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    SizeNote = new QLabel(this);
    SizeNote->setObjectName(QStringLiteral("SizeNote"));
    connect(Nachricht_Memo, &QPlainTextEdit::textChanged, this, &TNachrichtenForm::showSize);
    showSize();
    connect(BT_Senden, &QPushButton::clicked, this, [this] { done(ResultSend); });
    connect(BT_Loesch, &QPushButton::clicked, this, &TNachrichtenForm::BT_LoeschClick);
    connect(Abbrechen, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BT_Senden);
    buttons->addWidget(BT_Loesch);
    buttons->addWidget(Abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Nachricht_Memo);
    layout->addWidget(SizeNote);
    layout->addLayout(buttons);
    resize(400, 240);
}

void TNachrichtenForm::BT_LoeschClick()
{
    Nachricht_Memo->clear();
    Nachricht_Memo->setFocus();
}

void TNachrichtenForm::showSize()
{
    bool fits = true;
    SizeNote->setText(
        AgentTextSizeNote(AgentTextBytes(JoinMessageLines(MessageLines(Nachricht_Memo->toPlainText()))), &fits));
    BT_Senden->setEnabled(fits);
}
