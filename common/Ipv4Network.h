#pragma once

#include <QHostAddress>
#include <QPair>
#include <QString>

#include <optional>

// An IPv4 network as QHostAddress::parseSubnet gives it: an address and a prefix length.
using Ipv4Network = QPair<QHostAddress, int>;

enum class BareAddress { AsHost, Refused };

// One item of a network list: "a.b.c.d/n", or a single address "a.b.c.d" as its own /32 network
// where that is allowed. Nothing else is a network: not IPv6, not a name, not a prefix over 32.
std::optional<Ipv4Network> ParseIpv4Network(const QString &item, BareAddress bare = BareAddress::AsHost);

// The address every machine of the network hears: the network's address with every host bit set
// (the address itself for a /32).
QHostAddress Ipv4Broadcast(const QHostAddress &address, int prefixLength);
