/*
 * Builds a short-lived certificate chain in memory. makeTlsMaterial generates two P-256 keys, lets
 * the first sign its own CA certificate and then the server certificate, and returns both
 * certificates and the server key as PEM. The CA key is not returned, so nothing more can be
 * issued under that CA afterwards. Keys, certificates, extensions and BIOs sit in Owned pointers,
 * so an early return frees what was built so far.
 */
#include "TlsMaterial.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace sim {
namespace {

// One deleter serves four OpenSSL types: the pointer's type selects the overload and with it the
// matching free function.
struct Free
{
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(X509_EXTENSION *p) const { X509_EXTENSION_free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, Free>;

QString lastError(const char *what)
{
    // ERR_get_error takes the oldest entry off this thread's queue, so the text names the first
    // recorded cause, and a second call would report the next one.
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QLatin1String(text));
}

bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Values such as "hash" and "keyid:always" are computed from the certificates in this context,
    // so the subject must have its public key by now.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    Owned<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the Owned extension is still freed here; -1 appends it at the
    // end.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

Owned<X509> newCertificate(EVP_PKEY *key, const char *commonName)
{
    Owned<X509> certificate(X509_new());
    if (!certificate)
        return nullptr;
    // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit (0xFF becomes 0x7F) keeps the serial positive within its eight bytes.
    serial[0] &= 0x7F;
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    // Valid from an hour ago, so a peer whose clock runs slightly behind still accepts it, until
    // 30 days from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 60L * 60 * 24 * 30);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>(commonName), -1, -1, 0);
    return certificate;
}

QByteArray pem(X509 *certificate)
{
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), certificate);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own memory; QByteArray copies it before the BIO is freed on
    // return.
    return QByteArray(data, size);
}

QByteArray pem(EVP_PKEY *key)
{
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

} // namespace

std::optional<TlsMaterial> makeTlsMaterial(QString *error, const CertificateNames &names)
{
    Owned<EVP_PKEY> caKey(EVP_EC_gen("P-256"));
    Owned<EVP_PKEY> serverKey(EVP_EC_gen("P-256"));
    if (!caKey || !serverKey) {
        *error = lastError("key generation failed");
        return std::nullopt;
    }

    Owned<X509> ca = newCertificate(caKey.get(), "miniPT classroom simulator CA");
    // The signature covers the issuer and the extensions, so signing comes last. The CA also needs
    // its subject key identifier before the server certificate can refer to it with
    // "keyid:always".
    if (!ca || X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get())) != 1
        || !addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE")
        || !addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign")
        || !addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash")
        || X509_sign(ca.get(), caKey.get(), EVP_sha256()) == 0) {
        *error = lastError("CA certificate failed");
        return std::nullopt;
    }

    const QByteArray commonName = names.commonName.toUtf8();
    const QByteArray altNames = names.subjectAltName.toUtf8();
    Owned<X509> server = newCertificate(serverKey.get(), commonName.constData());
    if (!server || X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get())) != 1
        || !addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE")
        || !addExtension(server.get(), ca.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment")
        || !addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth")
        || (!altNames.isEmpty() && !addExtension(server.get(), ca.get(), NID_subject_alt_name, altNames.constData()))
        || !addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always")
        || X509_sign(server.get(), caKey.get(), EVP_sha256()) == 0) {
        *error = lastError("server certificate failed");
        return std::nullopt;
    }

    return TlsMaterial{pem(ca.get()), pem(server.get()), pem(serverKey.get())};
}

} // namespace sim
