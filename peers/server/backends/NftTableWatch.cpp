/*
 * Turns nftables commits heard on a netlink socket, and the ticks of a repeating timer, into
 * mayHaveChanged. Commits do not emit it directly but arm m_soon, so a burst read in one go gives
 * one signal.
 */
#include "peers/server/backends/NftTableWatch.h"

#include <QSocketNotifier>

#include <linux/netfilter/nfnetlink.h>
#include <linux/netfilter/nf_tables.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

NftTableWatch::NftTableWatch(int floorMs, QObject *parent)
    : QObject(parent)
{
    m_floor.setInterval(floorMs);
    connect(&m_floor, &QTimer::timeout, this, &NftTableWatch::mayHaveChanged);
    m_soon.setSingleShot(true);
    // Zero fires once control is back in the event loop, after readEvents() has emptied the
    // socket.
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &NftTableWatch::mayHaveChanged);
}

NftTableWatch::~NftTableWatch()
{
    if (m_socket >= 0)
        close(m_socket);
}

bool NftTableWatch::start()
{
    // Started before the socket is tried, so that it runs even if opening or binding fails.
    m_floor.start();
    m_socket = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_NETFILTER);
    if (m_socket < 0)
        return false;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    // The field is a bit mask while groups are numbered from 1, so group 1 is bit 0.
    local.nl_groups = 1u << (NFNLGRP_NFTABLES - 1);
    if (bind(m_socket, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        close(m_socket);
        m_socket = -1;
        return false;
    }
    m_notifier = new QSocketNotifier(m_socket, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &NftTableWatch::readEvents);
    return true;
}

void NftTableWatch::readEvents()
{
    // Headers are read in place, so the buffer needs their alignment.
    alignas(nlmsghdr) char buffer[16384];
    bool committed = false;
    for (;;) {
        // One read may hold several messages. The socket does not block, so an empty queue gives
        // an error that ends the loop.
        const ssize_t got = recv(m_socket, buffer, sizeof buffer, 0);
        if (got < 0) {
            // ENOBUFS: events were lost while the daemon was busy; any of them may have been one.
            if (errno == ENOBUFS)
                committed = true;
            if (errno == EINTR || errno == ENOBUFS)
                continue;
            break;
        }
        int remaining = int(got);
        for (auto *header = reinterpret_cast<const nlmsghdr *>(buffer); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            // The end of every transaction, whatever it changed.
            if (NFNL_SUBSYS_ID(header->nlmsg_type) == NFNL_SUBSYS_NFTABLES && NFNL_MSG_TYPE(header->nlmsg_type) == NFT_MSG_NEWGEN)
                committed = true;
        }
    }
    if (committed && !m_soon.isActive())
        m_soon.start();
}
