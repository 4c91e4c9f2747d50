#pragma once

#include "common/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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

    // The batch in force, or nftables' complaints, one readable line each.
    Status run(const QByteArray &batch);
    // What the command prints (a listing); nothing when nftables refuses it.
    std::optional<QByteArray> output(const QByteArray &command);

private:
    nft_ctx *m_context;
};

// nftables writes an error as three lines: the complaint, the command, and carets under the
// part it means. The journal gets one line per complaint, with the command it was about.
QStringList ReadableNftErrors(const QString &text);
