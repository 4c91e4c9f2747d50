#pragma once

#include "peers/server/core/RoomsConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <optional>

// The daemon's own nftables table, "inet minipt". A switch is a set of the room networks it
// applies to; switching a room rewrites that set in one batch, so the kernel sees the old or
// the new set, never a half.
enum class NftSet { InternetOff, IntranetOff, FilterOn, WlanOff };

struct FirewallPlan
{
    QList<Subnet> school;   // the school's networks: what "intranet" means
    QList<Subnet> services; // in the school's networks, open with the intranet off
    std::optional<QHostAddress> filterResolver;
    QList<Subnet> internetOff;
    QList<Subnet> intranetOff;
    QList<Subnet> filterOn;
    QList<Subnet> wlanOff; // the networks of the WLAN groups that are blocked
};

// Replaces the whole table: what the daemon runs at start, from the saved state.
QByteArray NftTableBatch(const FirewallPlan &plan);
// Empties the sets and fills them anew; one batch for all of them.
QByteArray NftSetsBatch(const FirewallPlan &plan);
// Removes the table (the daemon's rules gone, every room open).
QByteArray NftRemoveBatch();
