#include "program/ui/MiniPtApplication.h"

#include <QMessageBox>

#include <exception>

bool MiniPtApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        QMessageBox::critical(nullptr, QStringLiteral("Mini-Pultora"), QString::fromLocal8Bit(error.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QStringLiteral("Mini-Pultora"),
                              QStringLiteral("Unerwarteter Fehler."));
    }
    return false;
}
