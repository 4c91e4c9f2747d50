#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A message to the chosen PCs. The text stays from one use to the next. What an agent would not
// take cannot be sent: the line under the text says how much still fits.
class TNachrichtenForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultSend = 6;   // BT_Senden
    static constexpr int ResultCancel = 2; // Abbrechen

    explicit TNachrichtenForm(QWidget *parent = nullptr);

    // Clears the text box and gives it the focus; the dialog stays open.
    void BT_LoeschClick();

private:
    void showSize();

public:

    QPlainTextEdit *Nachricht_Memo;
    QLabel *SizeNote;
    QPushButton *BT_Senden;
    QPushButton *BT_Loesch;
    QPushButton *Abbrechen;
};
