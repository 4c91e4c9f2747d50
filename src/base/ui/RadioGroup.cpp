#include "base/ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
{
}

void RadioGroup::setItems(const QStringList &items, int itemHeight)
{
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    int id = 0;
    for (const QString &item : items) {
        auto *button = new QRadioButton(item, this);
        if (itemHeight > 0)
            button->setFixedHeight(itemHeight);
        m_layout->addWidget(button);
        m_group->addButton(button, id++);
    }
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QAbstractButton *button : m_group->buttons())
        texts << button->text();
    return texts;
}

int RadioGroup::count() const
{
    return int(m_group->buttons().size());
}

void RadioGroup::select(int index)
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

int RadioGroup::selectedIndex() const
{
    return m_group->checkedId();
}
