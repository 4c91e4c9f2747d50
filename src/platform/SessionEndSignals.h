#pragma once

#include <QObject>

class QSocketNotifier;

// The signals a desktop session sends when it ends: SIGTERM (logout, shutdown), SIGHUP (the
// terminal or session gone) and SIGINT (Ctrl+C where the console was started from a shell).
// The handler only writes the signal's number into a pipe; the event loop reads it and the
// program closes as if the teacher had chosen "Beenden". Nothing of Qt runs in the handler.
// One object at a time; the previous handlers come back when it is destroyed.
class SessionEndSignals : public QObject
{
    Q_OBJECT
public:
    explicit SessionEndSignals(QObject *parent = nullptr);
    ~SessionEndSignals() override;

    // False when the pipe or the handlers could not be set up; the signals then end the
    // process as before.
    bool isActive() const { return m_notifier != nullptr; }

    static QString signalName(int signal);

Q_SIGNALS:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
