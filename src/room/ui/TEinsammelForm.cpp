#include "room/ui/TEinsammelForm.h"

TEinsammelForm::TEinsammelForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("EinsammelForm"));
    setWindowTitle(QStringLiteral("Einsammeln"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
