#pragma once

#include <memory>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

// An X.509 certificate with its public key and, on the signing side, its
// private key. A certificate that does not chain to the trust anchor is
// released at once, so an object either holds a valid certificate or none.
class DB_Certificate
{
public:
    // Empty, or the built-in trust anchor when the flag is set.
    explicit DB_Certificate(bool withTrustAnchor);
    // From PEM text: the first private key (unencrypted) and the first
    // certificate. Line breaks may be written as the marker "<crlf>".
    explicit DB_Certificate(const std::string& text);
    ~DB_Certificate();
    // The certificate a file carries, as the text constructor makes it. The
    // last few that validated (without a private key) are kept while they
    // and the anchor stay valid: the templates of one library, each signed
    // under the same certificate, read and check it once.
    static std::shared_ptr<DB_Certificate> Read(const std::string& text);
    DB_Certificate(const DB_Certificate&) = delete;
    DB_Certificate& operator=(const DB_Certificate&) = delete;

    EVP_PKEY* privateKey() const;
    EVP_PKEY* publicKey() const;
    X509* x509() const;
    // Bytes of a signature made with this certificate's key; 0 without a key.
    int signatureSize() const;
    // PEM text: the private key first when asked for, then the certificate.
    std::string certificate(bool withPrivateKey) const;

    // The DER form of the trust anchor every certificate must chain to.
    static std::string trustAnchor();
    // Replaces the trust anchor for this process (tests and tools issue
    // their own throw-away identities under their own anchor); an empty
    // text restores the built-in one.
    static void setTrustAnchor(const std::string& der);

private:
    void validate();

    struct Private;
    std::unique_ptr<Private> d;
};

namespace DB {
// A certificate that validated (it holds a certificate and a public key), or null.
DB_Certificate* CreateCert(const char* text);
void DeleteCert(DB_Certificate* certificate);
} // namespace DB
