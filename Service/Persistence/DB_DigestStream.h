#pragma once

#include "Service/Persistence/DB_Stream.h"

#include <memory>
#include <string>

class DB_Certificate;

// Passes every byte read or written through a SHA-1 digest that can then be
// signed or checked. The inner stream is not owned and must outlive this one.
//
// The digest takes the bytes in blocks, in the order they pass, on a second
// thread once a pass is large. Over a memory stream the values go straight
// into or out of its memory; over a file, written bytes gather in the
// stream's own block and reach the file a block at a time. All of them are
// there once sign() returns (the destructor passes on the rest too, but
// cannot report a failing write). While a pass runs, the inner stream belongs
// to it: read or write it directly only after sign, verifySignature or Reset.
class DB_DigestStream : public DB_Stream
{
public:
    explicit DB_DigestStream(DB_Stream* inner);
    ~DB_DigestStream() override;
    DB_DigestStream(const DB_DigestStream&) = delete;
    DB_DigestStream& operator=(const DB_DigestStream&) = delete;

    unsigned long Read(void* destination, unsigned long count) override;
    unsigned long Write(const void* source, unsigned long count) override;
    UT_String GetStreamName() const override;
    bool IsEOF() override;
    // A digest cannot be rewound: the inner stream goes back to its start
    // and the digest starts over.
    void Reset() override;
    long long BytesLeft() override;

    // The next `count` bytes of the inner stream all belong to this read
    // pass (the body of a signed file), so the stream may take them from the
    // inner stream a block ahead of the reads. Without it every read goes to
    // the inner stream as it comes. Either way only the bytes read through
    // this stream are digested.
    void SetReadAhead(unsigned long long count);

    bool sign(DB_Certificate* certificate, std::string& signature);
    bool verifySignature(DB_Certificate* certificate, const std::string& signature);

private:
    void StartPass(int direction);
    void EndPass();
    bool InnerLends(unsigned long count);
    bool Borrow(unsigned long count);
    bool ExtendBorrowed(unsigned long count);
    void KeepInnerInPlace(std::size_t count);
    void SyncInner();
    void ReturnBorrowed();
    void FinishShared();
    void PassOnWritten();
    void DigestRead();

    struct Private;
    std::unique_ptr<Private> d;
};
