#include "room/ui/TNachrichtenForm.h"

TNachrichtenForm::TNachrichtenForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NachrichtenForm"));
    setWindowTitle(QStringLiteral("Nachricht Senden"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
