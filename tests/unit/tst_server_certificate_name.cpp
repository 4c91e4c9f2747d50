// Which subjectAltName entries name the server as the console addresses it. The cases that need
// names no loopback server can have (wildcards, letter case, a final dot) are here; the common
// ones run against real TLS servers in tst_server_link_tls.
#include "server/ServerCertificateName.h"

#include "TlsMaterial.h"

#include <gtest/gtest.h>

namespace {

struct NameCase
{
    const char *serverAddress;
    const char *subjectAltName;
    bool named;
};

class ServerCertificateName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(ServerCertificateName, NamesTheServerOnlyInItsSubjectAltName)
{
    const NameCase &c = GetParam();
    QString error;
    // The common name is the server's own in every case: it must never be what decides.
    const auto tls = sim::makeTlsMaterial(&error, {QString::fromLatin1(c.serverAddress), QString::fromLatin1(c.subjectAltName)});
    ASSERT_TRUE(tls) << error.toStdString();
    const QSslCertificate certificate(tls->certificatePem, QSsl::Pem);
    ASSERT_FALSE(certificate.isNull());
    EXPECT_EQ(CertificateNamesServer(certificate, QString::fromLatin1(c.serverAddress)), c.named)
        << c.serverAddress << " / " << c.subjectAltName;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCertificateName,
    ::testing::Values(NameCase{"10.32.1.1", "IP:10.32.1.1", true},
                      NameCase{" 10.32.1.1 ", "IP:10.32.1.1", true}, // as ServerIP may stand in the file
                      NameCase{"10.32.1.1", "DNS:server.schule.example,IP:10.32.1.1", true},
                      NameCase{"10.32.1.1", "DNS:10.32.1.1", false},
                      NameCase{"10.32.1.1", "IP:10.32.1.10", false},
                      NameCase{"server.schule.example", "DNS:Server.Schule.Example", true},
                      NameCase{"server.schule.example.", "DNS:server.schule.example", true},
                      NameCase{"server.schule.example", "DNS:*.schule.example", true},
                      NameCase{"a.server.schule.example", "DNS:*.schule.example", false},
                      NameCase{"schule.example", "DNS:*.schule.example", false},
                      NameCase{"server.example", "DNS:*.example", false},
                      NameCase{"server.schule.example", "DNS:server*.schule.example", false},
                      NameCase{"server.schule.example", "IP:10.32.1.1", false},
                      NameCase{"server.schule.example", "", false}));

} // namespace
