#pragma once

// UT_ShareBase: the intrusive reference count of shared model data (memory
// streams, colours, texture data, level data, media objects, ...).
// The count is a plain int: shared objects live on one thread.

#include <cassert>
#include <cstdint>

class UT_ShareBase
{
public:
    UT_ShareBase() = default;
    // A copy is a new object: nobody holds it yet.
    UT_ShareBase(const UT_ShareBase&) {}
    UT_ShareBase& operator=(const UT_ShareBase&) { return *this; }
    virtual ~UT_ShareBase() = default;

    // Holders other than UT_SharedPtr count through these. The release that
    // brings the count to 0 destroys the object.
    void IncRef() const { ++m_refCount; }
    void DecRef() const
    {
        assert(m_refCount > 0);
        if (--m_refCount == 0)
            delete this;
    }
    // 1 seen by a holder means nobody else holds the object.
    std::int32_t GetRefCount() const { return m_refCount; }

private:
    mutable std::int32_t m_refCount = 0;
};
