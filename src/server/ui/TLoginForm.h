#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Login für miniPT": name and password for the server login. Focus goes to the password when a
// name is already filled in.
class TLoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);

    QLineEdit *ED_Name;
    QLineEdit *ED_Pass;
    QPushButton *Button1; // "Login"
    QPushButton *Button2; // "Abbrechen"

protected:
    void showEvent(QShowEvent *event) override;
};
