/*
 * Supplies the fallbacks for a stream without positions or a memory block: seeks and hints are
 * ignored, Pos and Size report 0.
 */
#include "Service/Persistence/DB_Stream.h"

DB_Stream::~DB_Stream() = default;

void DB_Stream::Seek(long)
{}

long DB_Stream::Pos()
{
    return 0;
}

long DB_Stream::Size()
{
    return 0;
}

long long DB_Stream::BytesLeft()
{
    // Not 0, which would read as an exhausted stream.
    return -1;
}

void DB_Stream::Reserve(unsigned long long)
{}

bool DB_Stream::WrittenBytes(const unsigned char*&, unsigned long long&)
{
    return false;
}
