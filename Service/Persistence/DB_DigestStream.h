#pragma once

#include "Service/Persistence/DB_Stream.h"

#include <memory>
#include <string>

class DB_Certificate;

// Passes every byte read or written through a SHA-1 digest that can then be
// signed or checked. The inner stream is not owned and must outlive this one.
class DB_DigestStream : public DB_Stream
{
public:
    explicit DB_DigestStream(DB_Stream* inner);
    ~DB_DigestStream() override;

    unsigned long Read(void* destination, unsigned long count) override;
    unsigned long Write(const void* source, unsigned long count) override;
    UT_String GetStreamName() const override;
    bool IsEOF() override;
    // A digest cannot be rewound: the inner stream goes back to its start
    // and the digest starts over.
    void Reset() override;
    long long BytesLeft() override;

    bool sign(DB_Certificate* certificate, std::string& signature);
    bool verifySignature(DB_Certificate* certificate, const std::string& signature);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
