#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

// An unbuffered byte stream under the object stream. Streams carry no format
// of their own; short reads and failed writes raise DB_Exception.
class DB_Stream
{
public:
    virtual ~DB_Stream();
    // Reads exactly count bytes or raises; returns count.
    virtual unsigned long Read(void* destination, unsigned long count) = 0;
    // Writes exactly count bytes or raises; returns count.
    virtual unsigned long Write(const void* source, unsigned long count) = 0;
    virtual void Seek(long offset);
    virtual long Pos();
    virtual long Size();
    virtual UT_String GetStreamName() const = 0;
    virtual bool IsEOF() = 0;
    virtual void Reset() = 0;

    // Bytes that a reader can still take from the current position, or -1
    // when the stream cannot tell. Readers check every count they read from
    // the data against it before they allocate.
    virtual long long BytesLeft();
};
