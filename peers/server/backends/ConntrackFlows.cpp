#include "peers/server/backends/ConntrackFlows.h"

#include <libnetfilter_conntrack/libnetfilter_conntrack.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct HandleCloser
{
    void operator()(nfct_handle *handle) const { nfct_close(handle); }
};
struct FlowDestroyer
{
    void operator()(nf_conntrack *flow) const { nfct_destroy(flow); }
};
using Handle = std::unique_ptr<nfct_handle, HandleCloser>;
using Entry = std::unique_ptr<nf_conntrack, FlowDestroyer>;

struct Dump
{
    const QList<Subnet> *sources;
    const ConntrackFlows::Stopped *stopped;
    std::vector<Entry> matched;
};

QHostAddress address(const nf_conntrack *flow, int family, bool source)
{
    if (family == AF_INET)
        return QHostAddress(ntohl(nfct_get_attr_u32(flow, source ? ATTR_ORIG_IPV4_SRC : ATTR_ORIG_IPV4_DST)));
    const auto *bytes = static_cast<const quint8 *>(nfct_get_attr(flow, source ? ATTR_ORIG_IPV6_SRC : ATTR_ORIG_IPV6_DST));
    return bytes ? QHostAddress(bytes) : QHostAddress();
}

int collect(nf_conntrack_msg_type, nf_conntrack *flow, void *data)
{
    auto &dump = *static_cast<Dump *>(data);
    const int family = nfct_get_attr_u8(flow, ATTR_ORIG_L3PROTO);
    if (family != AF_INET && family != AF_INET6)
        return NFCT_CB_CONTINUE;
    const QHostAddress source = address(flow, family, true);
    bool fromRoom = false;
    for (const Subnet &network : *dump.sources)
        fromRoom = fromRoom || source.isInSubnet(network);
    if (!fromRoom)
        return NFCT_CB_CONTINUE;
    ConntrackFlows::Flow seen;
    seen.destination = address(flow, family, false);
    seen.protocol = nfct_get_attr_u8(flow, ATTR_ORIG_L4PROTO);
    if (seen.protocol == IPPROTO_TCP || seen.protocol == IPPROTO_UDP)
        seen.port = ntohs(nfct_get_attr_u16(flow, ATTR_ORIG_PORT_DST));
    if ((*dump.stopped)(seen))
        dump.matched.emplace_back(nfct_clone(flow));
    return NFCT_CB_CONTINUE;
}

} // namespace

Result<int> ConntrackFlows::forget(const QList<Subnet> &sources, const Stopped &stopped)
{
    if (sources.isEmpty())
        return 0;
    const Handle handle(nfct_open(CONNTRACK, 0));
    if (!handle)
        return Failure(QString::fromLocal8Bit(std::strerror(errno)));
    Dump dump{&sources, &stopped, {}};
    nfct_callback_register(handle.get(), NFCT_T_ALL, collect, &dump);
    std::uint32_t family = AF_UNSPEC;
    if (nfct_query(handle.get(), NFCT_Q_DUMP, &family) != 0)
        return Failure(QString::fromLocal8Bit(std::strerror(errno)));
    nfct_callback_unregister(handle.get());
    int forgotten = 0;
    for (const Entry &flow : dump.matched) {
        // A flow that ended meanwhile is gone already: no error.
        if (flow && nfct_query(handle.get(), NFCT_Q_DESTROY, flow.get()) == 0)
            ++forgotten;
    }
    return forgotten;
}
