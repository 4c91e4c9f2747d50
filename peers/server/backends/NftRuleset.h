#pragma once

#include "peers/server/core/RoomsConfig.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <map>

// The daemon's own nftables table, "inet minipt". A switch is a kind of set: the networks it
// applies to (one set per address family) and the interfaces that carry one switched room alone;
// the blocked WLAN groups are one more.
// Switching a room changes those sets in one batch, so the kernel sees the old or the new
// state, never a half.
enum class NftSet { InternetOff, IntranetOff, FilterOn, WlanOff };
inline constexpr NftSet AllNftSets[] = {NftSet::InternetOff, NftSet::IntranetOff, NftSet::FilterOn, NftSet::WlanOff};

struct NftMembers
{
    QList<Subnet> networks; // IPv4 and IPv6
    QStringList interfaces;
    friend bool operator==(const NftMembers &, const NftMembers &) = default;
};

// A source that may enter a room's interface: the networks of the sections routed over it and
// their consoles. Anything else arriving there has taken an address that is not its own.
struct CarriedSource
{
    QString interface;
    Subnet network;
    friend bool operator==(const CarriedSource &, const CarriedSource &) = default;
};

struct FirewallPlan
{
    QList<Subnet> school;   // the school's networks: what "intranet" means
    QList<Subnet> services; // in the school's networks, open with the intranet off
    QList<QHostAddress> filterResolvers; // at most one per family
    QStringList roomInterfaces; // where forwarded packets must come from a carried source
    QList<CarriedSource> carried;
    std::map<NftSet, NftMembers> sets;

    // Whether two plans differ in more than the switches' members.
    bool sameFrame(const FirewallPlan &other) const;
};

// Replaces the whole table: what the daemon runs at start and whenever the table is not as it
// left it.
QByteArray NftTableBatch(const FirewallPlan &plan);
// Adds and removes the members that differ between two plans of the same frame; empty when
// nothing differs.
QByteArray NftChangeBatch(const FirewallPlan &before, const FirewallPlan &after);
// Lists the table as the kernel holds it.
QByteArray NftListCommand();
// Removes the table (the daemon's rules gone, every room open).
QByteArray NftRemoveBatch();
