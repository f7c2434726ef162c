#pragma once

#include "Service/UtilitiesSrv/UT_String.h"

#include <cstdint>
#include <cstring>

// The fixed-width values of the object stream as types without alignment.
template <class T>
struct DB_StreamWire;
#define CVN_DB_STREAM_WIRE(T)                                                                                          \
    template <>                                                                                                        \
    struct DB_StreamWire<T>                                                                                            \
    {                                                                                                                  \
        typedef T Unaligned __attribute__((aligned(1)));                                                               \
    };
CVN_DB_STREAM_WIRE(std::int16_t)
CVN_DB_STREAM_WIRE(std::uint16_t)
CVN_DB_STREAM_WIRE(std::int32_t)
CVN_DB_STREAM_WIRE(std::uint32_t)
CVN_DB_STREAM_WIRE(std::int64_t)
CVN_DB_STREAM_WIRE(float)
CVN_DB_STREAM_WIRE(double)
#undef CVN_DB_STREAM_WIRE

// A byte stream under the object stream. Streams carry no format of their
// own; short reads and failed writes raise DB_Exception.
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

    // The writer is about to write `count` more bytes: a stream that grows
    // may take the room at once instead of step by step. Only a hint; a
    // stream that cannot (or need not) keep room ignores it.
    virtual void Reserve(unsigned long long count);

    // A stream that keeps every byte written to it in one block of memory
    // answers true with the block and the count written so far (valid until
    // the next write): a writer may then digest what it wrote where it lies.
    virtual bool WrittenBytes(const unsigned char*& bytes, unsigned long long& length);

    // Write and Read for the object stream's small values: the bytes go
    // straight through the stream's window when they fit, else through the
    // virtual call. Either way the effect is exactly that of Write or Read.
    void PutBytes(const void* source, unsigned long count)
    {
        if (count != 0 && count <= static_cast<unsigned long>(m_putEnd - m_putNext)) {
            std::memcpy(m_putNext, source, count);
            m_putNext += count;
        } else {
            Write(source, count);
        }
    }
    // One fixed-width value. The value is stored with its own type (no
    // alignment assumed) rather than as bytes: a byte store could alias the
    // window's own pointers, so the compiler would reload them from memory
    // after each value, and a record of values would wait on that chain.
    template <class T>
    void PutValue(T value)
    {
        static_assert(sizeof(T) > 1, "single bytes go through PutBytes");
        if (sizeof(T) <= static_cast<std::size_t>(m_putEnd - m_putNext)) {
            *reinterpret_cast<typename DB_StreamWire<T>::Unaligned*>(m_putNext) = value;
            m_putNext += sizeof(T);
        } else {
            Write(&value, sizeof value);
        }
    }
    void GetBytes(void* destination, unsigned long count)
    {
        if (count != 0 && count <= static_cast<unsigned long>(m_getEnd - m_getNext)) {
            std::memcpy(destination, m_getNext, count);
            m_getNext += count;
        } else {
            Read(destination, count);
        }
    }

    // The read window holds at least count bytes, so as many are left: a
    // reader's check of a count needs no call to BytesLeft then.
    bool WindowHolds(unsigned long long count) const
    {
        return count <= static_cast<unsigned long long>(m_getEnd - m_getNext);
    }

    // The next count bytes where they lie, when the read window holds them
    // all: they count as read and stay in place as long as the window's
    // memory does. Null when they are not all there; nothing is read then.
    const unsigned char* Lend(unsigned long count)
    {
        if (count == 0 || count > static_cast<unsigned long>(m_getEnd - m_getNext))
            return nullptr;
        const unsigned char* lent = m_getNext;
        m_getNext += count;
        return lent;
    }

protected:
    // A stream may lend its own memory as a window: room that the next
    // written bytes fill, [m_putNext, m_putEnd), and bytes that the next
    // reads take, [m_getNext, m_getEnd). A byte moved through a window counts
    // as written or read; the stream folds the window into its length and
    // position whenever one of its own operations runs. Empty (null) unless
    // the stream sets it. The memory of a window stays in place until the
    // stream is written, reset or destroyed; reads and queries never move it.
    struct Window
    {
        unsigned char*& putNext;
        unsigned char*& putEnd;
        const unsigned char*& getNext;
        const unsigned char*& getEnd;
    };
    // The window of a stream that this one wraps.
    static Window WindowOf(DB_Stream& stream)
    {
        return {stream.m_putNext, stream.m_putEnd, stream.m_getNext, stream.m_getEnd};
    }

    unsigned char* m_putNext = nullptr;
    unsigned char* m_putEnd = nullptr;
    const unsigned char* m_getNext = nullptr;
    const unsigned char* m_getEnd = nullptr;
};
