#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;
class RadioGroup;

// "Computerräume": one choice out of a list (a room, a WLAN group). Its height follows the
// number of choices each time it is shown, up to the height of the screen; beyond that the
// choices scroll and both buttons stay in view.
class TAuswahlForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultSet = 6;    // bt_setzen
    static constexpr int ResultCancel = 2; // bt_abbrechen

    explicit TAuswahlForm(QWidget *parent = nullptr);

    void setQuestion(const QString &question);
    void setButtonCaption(const QString &caption);
    void setChoices(const QStringList &choices);
    QStringList choices() const;
    void select(int index);    // -1: no choice
    int selectedIndex() const; // -1 when nothing is chosen

    // Sizes the dialog to its choices, as it does whenever it is shown.
    void FormShow();

    QLabel *Label1;
    RadioGroup *rg_Auswahl;
    QPushButton *bt_setzen;
    QPushButton *bt_abbrechen;
    QScrollArea *choiceArea; // holds rg_Auswahl

protected:
    void showEvent(QShowEvent *event) override;
};
