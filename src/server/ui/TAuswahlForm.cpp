#include "server/ui/TAuswahlForm.h"

TAuswahlForm::TAuswahlForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AuswahlForm"));
    setWindowTitle(QStringLiteral("Computerräume"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
