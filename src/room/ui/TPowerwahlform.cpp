#include "room/ui/TPowerwahlform.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TPowerwahlform::TPowerwahlform(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Powerwahlform"));
    setWindowTitle(QStringLiteral("Aktion auswählen"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(QStringLiteral("Bitte wählen Sie eine Aktion für \nden Raum aus:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    RG = new QGroupBox(this);
    RG->setObjectName(QStringLiteral("RG"));
    auto *choices = new QVBoxLayout(RG);
    m_group = new QButtonGroup(this);
    int id = 0;
    for (const QString &text : {QStringLiteral("Logout"), QStringLiteral("Reboot"), QStringLiteral("Power off")}) {
        auto *button = new QRadioButton(text, RG);
        choices->addWidget(button);
        m_group->addButton(button, id++);
    }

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
    return m_group->checkedId();
}

void TPowerwahlform::select(int index)
{
    if (QAbstractButton *button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot be emptied by unchecking; lift the rule for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton *button : m_group->buttons())
        button->setChecked(false);
    m_group->setExclusive(true);
}
