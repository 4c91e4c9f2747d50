#include "server/ui/TAuswahlForm.h"

#include "base/PeerText.h"
#include "base/ui/RadioGroup.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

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

    rg_Auswahl = new RadioGroup(this);
    rg_Auswahl->setObjectName(QStringLiteral("rg_Auswahl"));
    rg_Auswahl->layout()->setSpacing(0);
    rg_Auswahl->layout()->setContentsMargins(8, 4, 8, 4);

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
    // Room and group names come from the server: shown as they are, '&' included, and cut.
    QStringList shown;
    for (const QString &choice : choices)
        shown << PeerCaption(choice);
    rg_Auswahl->setItems(shown, 20);
}

QStringList TAuswahlForm::choices() const
{
    return rg_Auswahl->items();
}

void TAuswahlForm::select(int index)
{
    rg_Auswahl->select(index);
}

int TAuswahlForm::selectedIndex() const
{
    return rg_Auswahl->selectedIndex();
}

void TAuswahlForm::FormShow()
{
    const int count = std::max(rg_Auswahl->count(), 1);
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
