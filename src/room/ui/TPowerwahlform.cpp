#include "room/ui/TPowerwahlform.h"

TPowerwahlform::TPowerwahlform(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Powerwahlform"));
    setWindowTitle(QStringLiteral("Aktion auswählen"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
