#include "room/ui/TPowerwahlform.h"

#include "base/ui/RadioGroup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPowerwahlform::TPowerwahlform(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Powerwahlform"));
    setWindowTitle(QStringLiteral("Aktion auswählen"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(QStringLiteral("Bitte wählen Sie eine Aktion für \nden Raum aus:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    RG = new RadioGroup(this);
    RG->setObjectName(QStringLiteral("RG"));
    RG->setItems({QStringLiteral("Logout"), QStringLiteral("Reboot"), QStringLiteral("Power off")});

    BT_OK = new QPushButton(QStringLiteral("Ausführen"), this);
    BT_OK->setObjectName(QStringLiteral("BT_OK"));
    BT_OK->setDefault(true);
    BT_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    BT_abbrechen->setObjectName(QStringLiteral("BT_abbrechen"));
    connect(BT_OK, &QPushButton::clicked, this, [this] { done(ResultExecute); });
    connect(BT_abbrechen, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BT_OK);
    buttons->addWidget(BT_abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RG);
    layout->addLayout(buttons);
    setMinimumWidth(260);
}

int TPowerwahlform::selectedIndex() const
{
    return RG->selectedIndex();
}

void TPowerwahlform::select(int index)
{
    RG->select(index);
}
