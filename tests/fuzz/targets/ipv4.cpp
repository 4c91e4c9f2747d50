// The dotted-address rules: an accepted address has four numbers 0–255 and reads the same when
// written out again; the derived server address and the joined interface list only ever hold
// accepted addresses.
#include "FuzzCheck.h"
#include "FuzzTargets.h"
#include "server/HostIdentity.h"

namespace {

QString dotted(int a, int b, int c, int d)
{
    return QStringLiteral("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d);
}

} // namespace

int fuzz::ipv4(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    int o1 = -7, o2 = -7, o3 = -7, o4 = -7;
    const bool accepted = ParseIPv4(text, o1, o2, o3, o4);
    if (accepted) {
        for (const int octet : {o1, o2, o3, o4})
            FUZZ_CHECK(octet >= 0 && octet <= 255, text);
        int p1 = -1, p2 = -1, p3 = -1, p4 = -1;
        const QString again = dotted(o1, o2, o3, o4);
        FUZZ_CHECK(ParseIPv4(again, p1, p2, p3, p4), again);
        FUZZ_CHECK(p1 == o1 && p2 == o2 && p3 == o3 && p4 == o4, again);
    } else if (o1 == -7) {
        // Untouched numbers mean the text was refused for its characters or its dots.
        FUZZ_CHECK(o2 == -7 && o3 == -7 && o4 == -7, text);
    }

    const QString fallback = QStringLiteral("127.0.0.9");
    const QString server = DeriveServerAddress(text, fallback);
    int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    FUZZ_CHECK(ParseIPv4(server, s1, s2, s3, s4), server);
    if (!accepted)
        FUZZ_CHECK(server == fallback, text);
    if (server != fallback)
        FUZZ_CHECK(s1 == 10 && s2 % 16 == 0 && s3 == 1 && s4 == 1, server);

    // The input as a list of candidates, one per line: what is kept is accepted and in order.
    const QStringList candidates = text.split(u'\n');
    const QString joined = JoinIPv4Addresses(candidates);
    if (!joined.isEmpty()) {
        qsizetype from = 0;
        for (const QString &address : joined.split(u',')) {
            int a = 0, b = 0, c = 0, d = 0;
            FUZZ_CHECK(ParseIPv4(address, a, b, c, d) && !address.contains(u':'), joined);
            FUZZ_CHECK(address == address.trimmed(), joined);
            bool found = false;
            for (; from < candidates.size() && !found; ++from)
                found = candidates[from].contains(address);
            FUZZ_CHECK(found, joined);
        }
    }
    return 0;
}
