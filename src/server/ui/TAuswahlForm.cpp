#include "server/ui/TAuswahlForm.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
constexpr int DialogWidth = 320;
constexpr int Margin = 10;
constexpr int ChoiceTop = 40;
} // namespace

TAuswahlForm::TAuswahlForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AuswahlForm"));
    setWindowTitle(QStringLiteral("Computerräume"));
    setAttribute(Qt::WA_QuitOnClose, false);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(Margin, Margin, DialogWidth - 2 * Margin, ChoiceTop - Margin - 4);
    Label1->setWordWrap(true);

    rg_Auswahl = new QGroupBox(this);
    rg_Auswahl->setObjectName(QStringLiteral("rg_Auswahl"));
    m_choiceLayout = new QVBoxLayout(rg_Auswahl);
    m_choiceLayout->setSpacing(0);
    m_choiceLayout->setContentsMargins(8, 4, 8, 4);
    m_group = new QButtonGroup(this);

    bt_setzen = new QPushButton(QStringLiteral("Festlegen"), this);
    bt_setzen->setObjectName(QStringLiteral("bt_setzen"));
    bt_setzen->setDefault(true);
    bt_abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    bt_abbrechen->setObjectName(QStringLiteral("bt_abbrechen"));
    connect(bt_setzen, &QPushButton::clicked, this, [this] { done(ResultSet); });
    connect(bt_abbrechen, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    FormShow();
}

void TAuswahlForm::setQuestion(const QString &question)
{
    Label1->setText(question);
}

void TAuswahlForm::setButtonCaption(const QString &caption)
{
    bt_setzen->setText(caption);
}

void TAuswahlForm::setChoices(const QStringList &choices)
{
    for (QAbstractButton *button : m_group->buttons()) {
        m_group->removeButton(button);
        delete button;
    }
    int id = 0;
    for (const QString &choice : choices) {
        auto *button = new QRadioButton(choice, rg_Auswahl);
        button->setFixedHeight(20);
        m_choiceLayout->addWidget(button);
        m_group->addButton(button, id++);
    }
}

QStringList TAuswahlForm::choices() const
{
    QStringList texts;
    for (QAbstractButton *button : m_group->buttons())
        texts << button->text();
    return texts;
}

void TAuswahlForm::select(int index)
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

int TAuswahlForm::selectedIndex() const
{
    return m_group->checkedId();
}

void TAuswahlForm::FormShow()
{
    const int count = std::max<int>(int(m_group->buttons().size()), 1);
    const int groupHeight = count * 20 + 30;
    rg_Auswahl->setGeometry(Margin, ChoiceTop, DialogWidth - 2 * Margin, groupHeight);
    const int buttonTop = ChoiceTop + groupHeight + Margin;
    const int buttonWidth = (DialogWidth - 3 * Margin) / 2;
    bt_setzen->setGeometry(Margin, buttonTop, buttonWidth, 28);
    bt_abbrechen->setGeometry(2 * Margin + buttonWidth, buttonTop, buttonWidth, 28);
    setFixedSize(DialogWidth, buttonTop + bt_setzen->height() + Margin);
}

void TAuswahlForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
