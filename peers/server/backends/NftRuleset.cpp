#include "peers/server/backends/NftRuleset.h"

namespace {

const QByteArray Table = "inet minipt";

// What differs between the address families in a rule; everything else is written once.
struct Family
{
    const char *suffix;
    const char *type;
    const char *nfproto;
    const char *saddr;
    const char *daddr;
    QAbstractSocket::NetworkLayerProtocol protocol;
};
constexpr Family Families[] = {
    {"v4", "ipv4_addr", "ipv4", "ip saddr", "ip daddr", QAbstractSocket::IPv4Protocol},
    {"v6", "ipv6_addr", "ipv6", "ip6 saddr", "ip6 daddr", QAbstractSocket::IPv6Protocol},
};

// What a closing switch stops: the destinations of the rooms in its set that it refuses.
enum class Destination { OutsideSchool, SchoolButServices, Anywhere };
struct Block
{
    NftSet set;
    Destination destination;
};
constexpr Block Blocks[] = {
    {NftSet::InternetOff, Destination::OutsideSchool},
    {NftSet::IntranetOff, Destination::SchoolButServices},
    // A blocked WLAN group forwards nothing, wherever it goes; what it asks the server itself
    // (DNS, DHCP) is no forwarded traffic and stays.
    {NftSet::WlanOff, Destination::Anywhere},
};

QByteArray setBase(NftSet set)
{
    switch (set) {
    case NftSet::InternetOff: return "internet_off";
    case NftSet::IntranetOff: return "intranet_off";
    case NftSet::FilterOn: return "filter_on";
    case NftSet::WlanOff: return "wlan_off";
    }
    return {};
}

QByteArray networkText(const Subnet &network)
{
    return network.first.toString().toLatin1() + '/' + QByteArray::number(network.second);
}

QByteArrayList networksOf(const QList<Subnet> &networks, const Family &family)
{
    QByteArrayList items;
    for (const Subnet &network : networks) {
        if (network.first.protocol() == family.protocol)
            items << networkText(network);
    }
    return items;
}

// Interface names come from rooms.conf or the kernel, both checked to be plain names.
QByteArrayList interfacesOf(const QStringList &interfaces)
{
    QByteArrayList items;
    for (const QString &name : interfaces)
        items << '"' + name.toLatin1() + '"';
    return items;
}

QByteArrayList carriedOf(const QList<CarriedSource> &carried, const Family &family)
{
    QByteArrayList items;
    for (const CarriedSource &source : carried) {
        if (source.network.first.protocol() == family.protocol)
            items << '"' + source.interface.toLatin1() + "\" . " + networkText(source.network);
    }
    return items;
}

// The administrator's school and service networks may overlap (a network and a part of it):
// those sets merge their elements, which nftables otherwise refuses as conflicting intervals.
// The rooms' sets never overlap, as rooms.conf refuses that, and keep their elements as given.
enum class Overlaps { Refused, Merged };

QByteArray setDefinition(const QByteArray &name, const QByteArray &type, const QByteArrayList &elements, bool interval,
                         Overlaps overlaps = Overlaps::Refused)
{
    QByteArray text = "\tset " + name + " {\n\t\ttype " + type + '\n';
    if (interval)
        text += "\t\tflags interval\n";
    if (overlaps == Overlaps::Merged)
        text += "\t\tauto-merge\n";
    if (!elements.isEmpty())
        text += "\t\telements = { " + elements.join(", ") + " }\n";
    return text + "\t}\n";
}

QByteArray setName(NftSet set, const Family &family)
{
    return setBase(set) + '_' + family.suffix;
}

QByteArray interfaceSetName(NftSet set)
{
    return setBase(set) + "_if";
}

// The two ways a packet belongs to a switched room: its source lies in the room's networks, or
// it entered an interface that carries that room alone.
QByteArrayList matchers(NftSet set, const Family &family)
{
    return {QByteArray(family.saddr) + " @" + setName(set, family),
            QByteArray("meta nfproto ") + family.nfproto + " iifname @" + interfaceSetName(set)};
}

const QHostAddress *resolverOf(const FirewallPlan &plan, const Family &family)
{
    for (const QHostAddress &resolver : plan.filterResolvers) {
        if (resolver.protocol() == family.protocol)
            return &resolver;
    }
    return nullptr;
}

QByteArray destination(Destination destination, const Family &family)
{
    const QByteArray daddr = family.daddr;
    switch (destination) {
    case Destination::OutsideSchool: return daddr + " != @school_" + family.suffix;
    case Destination::SchoolButServices:
        return daddr + " @school_" + family.suffix + ' ' + daddr + " != @services_" + family.suffix;
    case Destination::Anywhere: return QByteArray("meta nfproto ") + family.nfproto;
    }
    return {};
}

QByteArray forwardChain(const FirewallPlan &plan)
{
    // Only forwarded traffic: the server's own services (DNS, DHCP, the daemon) stay reachable.
    QByteArray chain = "\tchain forward {\n"
                       "\t\ttype filter hook forward priority filter - 5; policy accept;\n";
    // A PC that takes an address outside its room's networks leaves no trace of its room: such
    // packets go nowhere. A room without networks of a family has nothing of that family carried.
    for (const Family &family : Families)
        chain += QByteArray("\t\tmeta nfproto ") + family.nfproto + " iifname @room_interfaces iifname . " + family.saddr
                 + " != @carried_" + family.suffix + " drop\n";
    // The filter's resolver is the filtered room's DNS: it must answer with the intranet or the
    // internet off too, wherever it stands. Without a resolver of a family, a filtered room's DNS
    // of that family would pass unfiltered, so it is refused.
    for (const Family &family : Families) {
        const QHostAddress *resolver = resolverOf(plan, family);
        for (const QByteArray &matcher : matchers(NftSet::FilterOn, family)) {
            if (resolver)
                chain += "\t\t" + matcher + ' ' + family.daddr + ' ' + resolver->toString().toLatin1()
                         + " meta l4proto { tcp, udp } th dport 53 accept\n";
            else
                chain += "\t\t" + matcher + " meta l4proto { tcp, udp } th dport 53 reject with icmpx type admin-prohibited\n";
        }
    }
    for (const Block &block : Blocks) {
        for (const Family &family : Families) {
            for (const QByteArray &matcher : matchers(block.set, family)) {
                const QByteArray blocked = matcher + ' ' + destination(block.destination, family);
                // TCP gets a reset: the kernel sends only a few ICMP errors a second to a PC, and
                // a browser's further connections would hang until they time out.
                chain += "\t\t" + blocked + " meta l4proto tcp reject with tcp reset\n";
                chain += "\t\t" + blocked + " reject with icmpx type admin-prohibited\n";
            }
        }
    }
    return chain + "\t}\n";
}

QByteArray dnsFilterChain(const FirewallPlan &plan)
{
    QByteArray rules;
    for (const Family &family : Families) {
        const QHostAddress *resolver = resolverOf(plan, family);
        if (!resolver)
            continue;
        const QByteArray nat = family.protocol == QAbstractSocket::IPv4Protocol ? "ip" : "ip6";
        for (const QByteArray &matcher : matchers(NftSet::FilterOn, family)) {
            for (const char *protocol : {"udp", "tcp"})
                rules += "\t\t" + matcher + ' ' + protocol + " dport 53 dnat " + nat + " to " + resolver->toString().toLatin1() + '\n';
        }
    }
    if (rules.isEmpty())
        return {};
    return "\tchain dns_filter {\n"
           "\t\ttype nat hook prerouting priority dstnat; policy accept;\n"
           + rules + "\t}\n";
}

template<typename Items>
QByteArray elementChange(const char *verb, const QByteArray &set, const Items &items)
{
    if (items.isEmpty())
        return {};
    return QByteArray(verb) + " element " + Table + ' ' + set + " { " + items.join(", ") + " }\n";
}

QByteArrayList without(const QByteArrayList &items, const QByteArrayList &removed)
{
    QByteArrayList kept;
    for (const QByteArray &item : items) {
        if (!removed.contains(item))
            kept << item;
    }
    return kept;
}

QByteArray setChange(const QByteArray &set, const QByteArrayList &before, const QByteArrayList &after)
{
    return elementChange("delete", set, without(before, after)) + elementChange("add", set, without(after, before));
}

} // namespace

bool FirewallPlan::sameFrame(const FirewallPlan &other) const
{
    return school == other.school && services == other.services && filterResolvers == other.filterResolvers
           && roomInterfaces == other.roomInterfaces && carried == other.carried;
}

QByteArray NftTableBatch(const FirewallPlan &plan)
{
    // "add" first, so that the "delete" has a table to remove on the very first start.
    QByteArray batch = "add table " + Table + "\ndelete table " + Table + "\ntable " + Table + " {\n";
    for (const Family &family : Families) {
        batch += setDefinition(QByteArray("school_") + family.suffix, family.type, networksOf(plan.school, family), true, Overlaps::Merged);
        batch += setDefinition(QByteArray("services_") + family.suffix, family.type, networksOf(plan.services, family), true,
                               Overlaps::Merged);
        batch += setDefinition(QByteArray("carried_") + family.suffix, QByteArray("ifname . ") + family.type,
                               carriedOf(plan.carried, family), true);
    }
    batch += setDefinition("room_interfaces", "ifname", interfacesOf(plan.roomInterfaces), false);
    for (NftSet set : AllNftSets) {
        const auto found = plan.sets.find(set);
        const NftMembers members = found == plan.sets.end() ? NftMembers{} : found->second;
        for (const Family &family : Families)
            batch += setDefinition(setName(set, family), family.type, networksOf(members.networks, family), true);
        batch += setDefinition(interfaceSetName(set), "ifname", interfacesOf(members.interfaces), false);
    }
    batch += forwardChain(plan);
    batch += dnsFilterChain(plan);
    return batch + "}\n";
}

QByteArray NftChangeBatch(const FirewallPlan &before, const FirewallPlan &after)
{
    QByteArray batch;
    for (NftSet set : AllNftSets) {
        const auto was = before.sets.find(set);
        const auto is = after.sets.find(set);
        const NftMembers old = was == before.sets.end() ? NftMembers{} : was->second;
        const NftMembers now = is == after.sets.end() ? NftMembers{} : is->second;
        for (const Family &family : Families)
            batch += setChange(setName(set, family), networksOf(old.networks, family), networksOf(now.networks, family));
        batch += setChange(interfaceSetName(set), interfacesOf(old.interfaces), interfacesOf(now.interfaces));
    }
    return batch;
}

QByteArray NftListCommand()
{
    return "list table " + Table + '\n';
}

QByteArray NftRemoveBatch()
{
    return "add table " + Table + "\ndelete table " + Table + '\n';
}
