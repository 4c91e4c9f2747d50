#include "server/ui/TAuswahlForm.h"

#include "base/PeerText.h"
#include "base/ui/RadioGroup.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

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

    choiceArea = new QScrollArea(this);
    choiceArea->setObjectName(QStringLiteral("choiceArea"));
    choiceArea->setFrameShape(QFrame::NoFrame);
    choiceArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rg_Auswahl = new RadioGroup(choiceArea);
    rg_Auswahl->setObjectName(QStringLiteral("rg_Auswahl"));
    rg_Auswahl->layout()->setSpacing(0);
    rg_Auswahl->layout()->setContentsMargins(8, 4, 8, 4);
    choiceArea->setWidget(rg_Auswahl);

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
    constexpr int ButtonHeight = 28;
    constexpr int AreaWidth = DialogWidth - 2 * Margin;
    // Room for the window frame and a panel of the desktop; the rest of the screen is the limit.
    constexpr int FrameAllowance = 80;
    const QScreen *shownOn = screen();
    const int screenHeight = shownOn ? shownOn->availableGeometry().height() : 768;
    const int maxAreaHeight = std::max(60, screenHeight - FrameAllowance - ChoiceTop - ButtonHeight - 2 * Margin);
    const int areaHeight = std::min(groupHeight, maxAreaHeight);
    const bool scrolls = areaHeight < groupHeight;
    choiceArea->setGeometry(Margin, ChoiceTop, AreaWidth, areaHeight);
    choiceArea->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    rg_Auswahl->setGeometry(0, 0, AreaWidth - (scrolls ? choiceArea->verticalScrollBar()->sizeHint().width() : 0),
                            groupHeight);
    const int buttonTop = ChoiceTop + areaHeight + Margin;
    const int buttonWidth = (DialogWidth - 3 * Margin) / 2;
    bt_setzen->setGeometry(Margin, buttonTop, buttonWidth, ButtonHeight);
    bt_abbrechen->setGeometry(2 * Margin + buttonWidth, buttonTop, buttonWidth, ButtonHeight);
    setFixedSize(DialogWidth, buttonTop + bt_setzen->height() + Margin);
}

void TAuswahlForm::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
