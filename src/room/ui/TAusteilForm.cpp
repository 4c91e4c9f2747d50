#include "room/ui/TAusteilForm.h"

TAusteilForm::TAusteilForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AusteilForm"));
    setWindowTitle(QStringLiteral("Dateien Austeilen"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
