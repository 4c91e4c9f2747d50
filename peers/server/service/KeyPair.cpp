#include "peers/server/service/KeyPair.h"

#include <QSslCertificate>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

template <auto Free>
struct Freer
{
    template <typename T>
    void operator()(T *pointer) const
    {
        Free(pointer);
    }
};

using Bio = std::unique_ptr<BIO, Freer<BIO_free>>;
using Certificate = std::unique_ptr<X509, Freer<X509_free>>;
using Key = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY_free>>;

} // namespace

Status CheckKeyPair(const QSslCertificate &certificate, const QByteArray &keyPem)
{
    const QByteArray certificateDer = certificate.toDer();
    const auto *derBytes = reinterpret_cast<const unsigned char *>(certificateDer.constData());
    const Certificate x509(d2i_X509(nullptr, &derBytes, long(certificateDer.size())));
    const Bio keyBio(BIO_new_mem_buf(keyPem.constData(), int(keyPem.size())));
    if (!x509 || !keyBio)
        return Failure(QStringLiteral("das Zertifikat ist nicht lesbar"));
    const Key key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!key)
        return Failure(QStringLiteral("der Schlüssel ist nicht lesbar (ein verschlüsselter Schlüssel braucht ein Passwort, das der Dienst nicht hat)"));
    if (X509_check_private_key(x509.get(), key.get()) != 1)
        return Failure(QStringLiteral("der Schlüssel gehört nicht zum Zertifikat"));
    return Succeeded();
}
