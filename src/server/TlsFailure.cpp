#include "server/TlsFailure.h"

#include <QLatin1String>

#include <array>

namespace {
struct ReasonKind
{
    QLatin1String reason;
    TlsFailure::Kind kind;
};

// OpenSSL's reason texts; they stay English whatever language Qt's own text around them is in.
constexpr std::array Reasons{
    // The server answered with an older version, or refused ours with an alert.
    ReasonKind{QLatin1String("unsupported protocol"), TlsFailure::Kind::OldProtocol},
    ReasonKind{QLatin1String("alert protocol version"), TlsFailure::Kind::OldProtocol},
    ReasonKind{QLatin1String("version too low"), TlsFailure::Kind::OldProtocol},
    // The first bytes back were no TLS record at all: a server speaking plain text.
    ReasonKind{QLatin1String("wrong version number"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("packet length too long"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("http request"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("https proxy request"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("unknown protocol"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("record layer failure"), TlsFailure::Kind::NotTls},
    ReasonKind{QLatin1String("unexpected eof while reading"), TlsFailure::Kind::NotTls},
};
} // namespace

std::optional<TlsFailure::Kind> HandshakeFailureKind(const QString &libraryText)
{
    for (const ReasonKind &entry : Reasons) {
        if (libraryText.contains(entry.reason, Qt::CaseInsensitive))
            return entry.kind;
    }
    return std::nullopt;
}
