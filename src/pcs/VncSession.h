#pragma once

#include "pcs/VncClient.h"
#include "pcs/VncInput.h"
#include "pcs/VncSessionState.h"

#include <QImage>
#include <QObject>
#include <QPointer>

class VncWorker;

// One viewer connection to one PC as the window sees it: its state, the latest screen as an
// image, and a way to send input. The network work happens on a worker thread; closing the
// session never waits for it.
class VncSession : public QObject
{
    Q_OBJECT
public:
    explicit VncSession(VncClient::Target target, QObject *parent = nullptr);
    ~VncSession() override;

    // Connects, or connects again after a refusal or a lost connection.
    void connectToPc();
    // Does nothing while watching only or not connected.
    void send(const VncInputEvent &event);

    VncSessionState state() const { return m_state; }
    // libvncclient's last words on a failure; for the log, not for the teacher.
    QString why() const { return m_why; }
    bool viewOnly() const { return m_target.viewOnly; }
    // "address:port", as the teacher knows the PC.
    QString targetText() const;
    const QImage &screen() const { return m_screen; }

Q_SIGNALS:
    void stateChanged(VncSessionState state);
    void screenUpdated(const QRect &area);

private:
    void takeFrame();
    void workerStateChanged(VncSessionState state, const QString &why);
    void releaseWorker();

    VncClient::Target m_target;
    QPointer<VncWorker> m_worker;
    VncSessionState m_state = VncSessionState::Connecting;
    QString m_why;
    QImage m_screen;
};
