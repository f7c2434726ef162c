#include "Service/Persistence/DB_DigestStream.h"

#include "Service/Persistence/DB_Signature.h"

struct DB_DigestStream::Private
{
    DB_Stream* inner = nullptr;
    std::unique_ptr<DB_Signature> signature = std::make_unique<DB_Signature>();
};

DB_DigestStream::DB_DigestStream(DB_Stream* inner)
    : d(std::make_unique<Private>())
{
    d->inner = inner;
    d->signature->begin();
}

DB_DigestStream::~DB_DigestStream() = default;

unsigned long DB_DigestStream::Read(void* destination, unsigned long count)
{
    const unsigned long n = d->inner->Read(destination, count);
    d->signature->add(static_cast<const unsigned char*>(destination), n);
    return n;
}

unsigned long DB_DigestStream::Write(const void* source, unsigned long count)
{
    d->signature->add(static_cast<const unsigned char*>(source), count);
    return d->inner->Write(source, count);
}

UT_String DB_DigestStream::GetStreamName() const
{
    return UT_String("Digest ") + d->inner->GetStreamName();
}

bool DB_DigestStream::IsEOF()
{
    return d->inner->IsEOF();
}

void DB_DigestStream::Reset()
{
    d->inner->Reset();
    d->signature->begin();
}

long long DB_DigestStream::BytesLeft()
{
    return d->inner->BytesLeft();
}

bool DB_DigestStream::sign(DB_Certificate* certificate, std::string& signature)
{
    return d->signature->sign(certificate, signature);
}

bool DB_DigestStream::verifySignature(DB_Certificate* certificate, const std::string& signature)
{
    return d->signature->verifySignature(certificate, signature);
}
