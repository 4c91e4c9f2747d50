#include "peers/server/backends/NftRuleset.h"

namespace {

const QByteArray Table = "inet minipt";

const char *setName(NftSet set)
{
    switch (set) {
    case NftSet::InternetOff: return "internet_off";
    case NftSet::IntranetOff: return "intranet_off";
    case NftSet::FilterOn: return "filter_on";
    case NftSet::WlanOff: return "wlan_off";
    }
    return "";
}

// Networks come from the configuration as parsed addresses, never as the administrator's text.
QByteArray elements(const QList<Subnet> &networks)
{
    QByteArrayList items;
    for (const Subnet &network : networks)
        items << network.first.toString().toLatin1() + '/' + QByteArray::number(network.second);
    return items.join(", ");
}

// The administrator's school and service networks may overlap (a network and a part of it):
// those sets merge their elements, which nftables otherwise refuses as conflicting intervals.
// The rooms' sets never overlap, as rooms.conf refuses that, and keep their elements as given.
enum class Overlaps { Refused, Merged };

QByteArray setDefinition(const char *name, const QList<Subnet> &networks, Overlaps overlaps = Overlaps::Refused)
{
    QByteArray text = QByteArray("\tset ") + name + " {\n\t\ttype ipv4_addr\n\t\tflags interval\n";
    if (overlaps == Overlaps::Merged)
        text += "\t\tauto-merge\n";
    if (!networks.isEmpty())
        text += "\t\telements = { " + elements(networks) + " }\n";
    return text + "\t}\n";
}

QList<Subnet> members(const FirewallPlan &plan, NftSet set)
{
    switch (set) {
    case NftSet::InternetOff: return plan.internetOff;
    case NftSet::IntranetOff: return plan.intranetOff;
    case NftSet::FilterOn: return plan.filterOn;
    case NftSet::WlanOff: return plan.wlanOff;
    }
    return {};
}

constexpr NftSet SwitchSets[] = {NftSet::InternetOff, NftSet::IntranetOff, NftSet::FilterOn, NftSet::WlanOff};

} // namespace

QByteArray NftTableBatch(const FirewallPlan &plan)
{
    // "add" first, so that the "delete" has a table to remove on the very first start.
    QByteArray batch = "add table " + Table + "\ndelete table " + Table + "\ntable " + Table + " {\n";
    batch += setDefinition("school", plan.school, Overlaps::Merged);
    batch += setDefinition("services", plan.services, Overlaps::Merged);
    for (NftSet set : SwitchSets)
        batch += setDefinition(setName(set), members(plan, set));
    // Only forwarded traffic: the server's own services (DNS, DHCP, the daemon) stay reachable.
    // A reject, not a drop, so that a blocked connection fails at once instead of hanging.
    batch += "\tchain forward {\n"
             "\t\ttype filter hook forward priority filter - 5; policy accept;\n";
    // The filter's resolver is the filtered room's DNS: it must answer with the intranet or
    // the internet off too, wherever it stands.
    const QByteArray resolver = plan.filterResolver ? plan.filterResolver->toString().toLatin1() : QByteArray();
    if (plan.filterResolver)
        batch += "\t\tip saddr @filter_on ip daddr " + resolver + " meta l4proto { tcp, udp } th dport 53 accept\n";
    // A blocked WLAN group forwards nothing, wherever it goes; what it asks the server itself
    // (DNS, DHCP) is no forwarded traffic and stays.
    for (const QByteArray &blocked : {QByteArray("ip saddr @internet_off ip daddr != @school"),
                                      QByteArray("ip saddr @intranet_off ip daddr @school ip daddr != @services"),
                                      QByteArray("ip saddr @wlan_off")}) {
        // TCP gets a reset: the kernel sends only a few ICMP errors a second to a PC, and a
        // browser's further connections would hang until they time out.
        batch += "\t\t" + blocked + " meta l4proto tcp reject with tcp reset\n";
        batch += "\t\t" + blocked + " reject with icmpx type admin-prohibited\n";
    }
    batch += "\t}\n";
    if (plan.filterResolver) {
        batch += "\tchain dns_filter {\n"
                 "\t\ttype nat hook prerouting priority dstnat; policy accept;\n"
                 "\t\tip saddr @filter_on udp dport 53 dnat ip to " + resolver + "\n"
                 "\t\tip saddr @filter_on tcp dport 53 dnat ip to " + resolver + "\n"
                 "\t}\n";
    }
    return batch + "}\n";
}

QByteArray NftSetsBatch(const FirewallPlan &plan)
{
    QByteArray batch;
    for (NftSet set : SwitchSets) {
        const QList<Subnet> networks = members(plan, set);
        batch += "flush set " + Table + ' ' + setName(set) + '\n';
        if (!networks.isEmpty())
            batch += "add element " + Table + ' ' + setName(set) + " { " + elements(networks) + " }\n";
    }
    return batch;
}

QByteArray NftRemoveBatch()
{
    return "add table " + Table + "\ndelete table " + Table + '\n';
}
