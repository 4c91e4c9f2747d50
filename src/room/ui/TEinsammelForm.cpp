#include "room/ui/TEinsammelForm.h"

#include "base/ui/ModalUi.h"
#include "base/ui/RadioGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEinsammelForm::TEinsammelForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EinsammelForm"));
    setWindowTitle(QStringLiteral("Einsammeln"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(toDisplayText(QStringLiteral(
                            "Von folgenden Benutzern des aktuellen Raumes\r\nwerden alle Dateien aus dem "
                            "Verzeichnis\r\n\"__einsammeln\" eingesammelt:")),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    UserMemo = new QPlainTextEdit(this);
    UserMemo->setObjectName(QStringLiteral("UserMemo"));
    UserMemo->setReadOnly(true);

    RG_loesch = new RadioGroup(this);
    RG_loesch->setObjectName(QStringLiteral("RG_loesch"));
    RG_loesch->setItems({QStringLiteral("Eingesammelte Dateien bei den Benutzern löschen"),
                         QStringLiteral("Eingesammelte Dateien nicht löschen")});
    setDeleteChoice(0);

    BT_Einsammeln = new QPushButton(QStringLiteral("Einsammeln"), this);
    BT_Einsammeln->setObjectName(QStringLiteral("BT_Einsammeln"));
    BT_Einsammeln->setDefault(true);
    BT_Abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BT_Abbrechen->setObjectName(QStringLiteral("BT_Abbrechen"));
    connect(BT_Einsammeln, &QPushButton::clicked, this, [this] { done(ResultCollect); });
    connect(BT_Abbrechen, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BT_Einsammeln);
    buttons->addWidget(BT_Abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(UserMemo);
    layout->addWidget(RG_loesch);
    layout->addLayout(buttons);
    resize(420, 340);
}

void TEinsammelForm::FormShow()
{
    UserMemo->setPlainText(toDisplayText(QStringLiteral("Raum: ") + CollectRoom + u'\r' + CollectUsers));
    if (m_context.modal && m_context.usersDiffer())
        m_context.modal->showMessage(
            QStringLiteral("Achtung!\r\rAn der mini-PT ist ein anderer Benutzer angemeldet als\ran diesem PC (")
            + m_context.windowsUser
            + QStringLiteral(").\rDie eingesammelten Dateien liegen dann im Home des Benutzers:\r\r")
            + m_context.loginUser());
}

int TEinsammelForm::deleteChoice() const
{
    return RG_loesch->selectedIndex();
}

void TEinsammelForm::setDeleteChoice(int index)
{
    RG_loesch->select(index);
}
