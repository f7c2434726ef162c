#pragma once

#include <memory>
#include <string>

class DB_Certificate;

// A SHA-1 digest that is signed with a private key or checked against a
// signature with a public key (RSA, PKCS #1 v1.5). One pass per object:
// begin, any number of add, then one sign or one verifySignature.
class DB_Signature
{
public:
    DB_Signature();
    ~DB_Signature();
    DB_Signature(const DB_Signature&) = delete;
    DB_Signature& operator=(const DB_Signature&) = delete;

    void begin();
    void add(const unsigned char* data, unsigned long long count);
    // Replaces the string's content by the signature bytes; false when the
    // certificate is null, has no private key or signing fails.
    bool sign(DB_Certificate* certificate, std::string& signature);
    // The length of the signatures that sign() makes with this certificate's
    // private key (RSA: the modulus length); 0 without a private key.
    static unsigned SignatureLength(DB_Certificate* certificate);
    // True only when the signature matches the digest under the public key.
    bool verifySignature(DB_Certificate* certificate, const std::string& signature);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
