#include "TestIdentity.h"

#include "Service/Persistence/DB_Certificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

std::string Drain(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string s(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return s;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* MakeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, bool ca, long serial)
{
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    AddExtension(cert, issuer ? issuer : cert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(cert, issuer ? issuer : cert, NID_key_usage,
                 ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256());
    return cert;
}

std::string Pem(EVP_PKEY* key, X509* cert)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (key)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    PEM_write_bio_X509(bio, cert);
    return Drain(bio);
}

TestIdentity Make()
{
    TestIdentity id;
    EVP_PKEY* rootKey = EVP_RSA_gen(1024);
    EVP_PKEY* leafKey = EVP_RSA_gen(1024);
    EVP_PKEY* strangerKey = EVP_RSA_gen(1024);
    if (!rootKey || !leafKey || !strangerKey)
        throw std::runtime_error("key generation failed");
    X509* root = MakeCert(rootKey, "Test Root", nullptr, nullptr, true, 1);
    X509* leaf = MakeCert(leafKey, "Test Signer", root, rootKey, false, 2);
    X509* stranger = MakeCert(strangerKey, "Stranger", nullptr, nullptr, false, 3);

    unsigned char* der = nullptr;
    const int n = i2d_X509(root, &der);
    id.anchorDer.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
    OPENSSL_free(der);
    id.identityPem = Pem(leafKey, leaf);
    id.certificateOnlyPem = Pem(nullptr, leaf);
    id.strangerPem = Pem(strangerKey, stranger);

    X509_free(root);
    X509_free(leaf);
    X509_free(stranger);
    EVP_PKEY_free(rootKey);
    EVP_PKEY_free(leafKey);
    EVP_PKEY_free(strangerKey);
    return id;
}

} // namespace

const TestIdentity& TestIdentity::Get()
{
    static const TestIdentity id = Make();
    return id;
}

TestAnchorScope::TestAnchorScope()
{
    DB_Certificate::setTrustAnchor(TestIdentity::Get().anchorDer);
}

TestAnchorScope::~TestAnchorScope()
{
    DB_Certificate::setTrustAnchor(std::string());
}
