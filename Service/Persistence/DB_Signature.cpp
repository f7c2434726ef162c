/*
 * Streams data into a SHA-1 context, then closes the pass with a private-key signature or a
 * public-key check. begin must run before the first add, since it selects the digest. The
 * certificate's keys are used for the call only and are not freed here.
 */
#include "Service/Persistence/DB_Signature.h"

#include "Service/Persistence/DB_Certificate.h"

#include <openssl/evp.h>

#include <algorithm>
#include <vector>

struct DB_Signature::Private
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    ~Private() { EVP_MD_CTX_free(ctx); }
};

DB_Signature::DB_Signature()
    : d(std::make_unique<Private>())
{}

DB_Signature::~DB_Signature() = default;

void DB_Signature::begin()
{
    EVP_DigestInit_ex(d->ctx, EVP_sha1(), nullptr);
}

void DB_Signature::add(const unsigned char* data, unsigned long long count)
{
    // Caps one update at 4294967295 bytes, so the cast to size_t loses nothing even where size_t
    // has 32 bits. A count of 4294967300 goes in as 4294967295 and then 5; a count of 0 makes no
    // update.
    constexpr unsigned long long kPiece = 0xFFFFFFFFull;
    while (count) {
        const auto n = std::min(count, kPiece);
        EVP_DigestUpdate(d->ctx, data, static_cast<std::size_t>(n));
        data += n;
        count -= n;
    }
}

unsigned DB_Signature::SignatureLength(DB_Certificate* certificate)
{
    if (!certificate || !certificate->privateKey())
        return 0;
    return static_cast<unsigned>(EVP_PKEY_get_size(certificate->privateKey()));
}

bool DB_Signature::sign(DB_Certificate* certificate, std::string& signature)
{
    if (!certificate || !certificate->privateKey())
        return false;
    // The key size is an upper bound for the signature. length receives the bytes really written
    // and only those are copied out, so on failure the caller's string stays unchanged.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(EVP_PKEY_get_size(certificate->privateKey())));
    unsigned int length = 0;
    if (EVP_SignFinal(d->ctx, bytes.data(), &length, certificate->privateKey()) != 1)
        return false;
    signature.assign(reinterpret_cast<const char*>(bytes.data()), length);
    return true;
}

bool DB_Signature::verifySignature(DB_Certificate* certificate, const std::string& signature)
{
    if (!certificate || !certificate->publicKey())
        return false;
    // OpenSSL returns 0 for a mismatch and can return a negative value for an error, so a plain
    // truth test would take errors for a match.
    return EVP_VerifyFinal(d->ctx, reinterpret_cast<const unsigned char*>(signature.data()),
                           static_cast<unsigned int>(signature.size()), certificate->publicKey())
           == 1;
}
