#pragma once

#include <QByteArray>
#include <QString>

struct nft_ctx;

// Hands batches to the kernel through libnftables: in-process, no shell, one transaction per
// batch (all of it or nothing). Needs CAP_NET_ADMIN.
class NftFirewall
{
public:
    NftFirewall();
    ~NftFirewall();
    NftFirewall(const NftFirewall &) = delete;
    NftFirewall &operator=(const NftFirewall &) = delete;

    bool run(const QByteArray &batch, QString *error);

private:
    nft_ctx *m_context;
};
