#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// A console command or URL for the chosen PCs. The line stays from one use to the next. What an
// agent would not take cannot be sent: the line under the edit says how much still fits.
class TBefehlsForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ResultSend = 6;   // Bt_Senden
    static constexpr int ResultCancel = 2; // BT_Abbrechen

    explicit TBefehlsForm(QWidget *parent = nullptr);

    // What the agents do with a command or URL; shown by "Hilfe".
    static QString HelpText();
    // Asks for the help box; the dialog stays open.
    void BT_HilfeClick();

    QLabel *Label1;
    QLineEdit *Ed_Befehl;
    QLabel *SizeNote;
    QPushButton *Bt_Senden;
    QPushButton *BT_Abbrechen;
    QPushButton *BT_Hilfe;

private:
    void showSize();

Q_SIGNALS:
    // The window shows the text through its modal seam.
    void helpRequested(const QString &text);
};
