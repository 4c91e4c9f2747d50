#include "settings/ui/TKonfigForm.h"

TKonfigForm::TKonfigForm(Settings &, const RunValues &, ModalUi &, Log &, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("KonfigForm"));
    setWindowTitle(QStringLiteral("Programm Konfiguration"));
    setAttribute(Qt::WA_QuitOnClose, false);
}
