#include "peers/server/backends/NftFirewall.h"

#include <nftables/libnftables.h>

NftFirewall::NftFirewall()
    : m_context(nft_ctx_new(NFT_CTX_DEFAULT))
{
    nft_ctx_buffer_output(m_context);
    nft_ctx_buffer_error(m_context);
}

NftFirewall::~NftFirewall()
{
    nft_ctx_free(m_context);
}

bool NftFirewall::run(const QByteArray &batch, QString *error)
{
    if (nft_run_cmd_from_buffer(m_context, batch.constData()) == 0)
        return true;
    *error = QString::fromLocal8Bit(nft_ctx_get_error_buffer(m_context)).trimmed();
    if (error->isEmpty())
        *error = QStringLiteral("nftables refused the change");
    return false;
}
