#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

// Tells when the daemon's table may no longer be as the daemon left it: at once when any
// nftables transaction is committed (the kernel's netlink events; a firewall reload flushes
// the whole ruleset), and at least every `floorMs` in case an event was lost or could not be
// heard. Whether the table really changed is for the owner to check.
class NftTableWatch : public QObject
{
    Q_OBJECT
public:
    explicit NftTableWatch(int floorMs, QObject *parent = nullptr);
    ~NftTableWatch() override;

    // false when the kernel's events cannot be heard; the floor still runs.
    bool start();

Q_SIGNALS:
    void mayHaveChanged();

private:
    void readEvents();

    int m_socket = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_floor;
    QTimer m_soon; // one check for a burst of transactions
};
