#pragma once

#include <QObject>

class QSocketNotifier;

// SIGHUP as an event of the loop: systemd's reload of the unit (and of nftables.service, whose
// reload it follows) asks the daemon to check its firewall at once. Block the signal with
// BlockHangup() before any thread starts, so that none of them takes it.
class HangupSignal : public QObject
{
    Q_OBJECT
public:
    explicit HangupSignal(QObject *parent = nullptr);
    ~HangupSignal() override;

    static void BlockHangup();

Q_SIGNALS:
    void received();

private:
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
