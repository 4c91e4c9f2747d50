#pragma once

#include <QApplication>

// An unexpected failure inside an event handler is shown in an error box and the program goes
// on: a teacher in the middle of a lesson must not lose the console over one failed action.
class MiniPtApplication : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override;
};
