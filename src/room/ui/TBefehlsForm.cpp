#include "room/ui/TBefehlsForm.h"

TBefehlsForm::TBefehlsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BefehlsForm"));
    setWindowTitle(QStringLiteral("Befehl senden"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
