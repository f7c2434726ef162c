#pragma once

// The pieces of a cacheable pointer that do not depend on what is cached: the
// object whose data moves between memory and a cache file, the counted base
// every reference points at, and the reference itself. A pointer class for
// one kind of data specialises UT_CacheablePtr and implements both
// UT_ReferencedPtrBase (for its users) and UT_CacheablePtrInterface (for the
// caches).

#include "Service/Persistence/UT_CacheablePtrInterface.h"

#include <cstdint>

class DB_File;

// The data of a cacheable pointer: it writes itself to a cache file, frees
// its memory and reads itself back. The sizes returned by the writes are the
// tokens the file cache hands back to Load.
class UT_CacheableObj
{
public:
    virtual ~UT_CacheableObj() = default;

    virtual std::uint32_t FreeMemoryToFile(UT_String& path) = 0;
    virtual std::uint32_t WriteFile(UT_String& path) = 0;
    virtual std::uint32_t WriteUsingSingleFile(DB_File& file) = 0;
    virtual std::uint32_t Size() const = 0;
    virtual void FreeMemory() = 0;
    virtual void Load(const UT_String& path, std::uint32_t size) = 0;
    virtual void LoadUsingSingleFile(DB_File& file) = 0;
    virtual bool NeedsRestore() const = 0;
    virtual void RemovedFromCache(const UT_String& path) const = 0;
    virtual UT_String GetFilePath(const UT_String& name) const = 0;
};

// Counts the references that point at a cacheable pointer; the count reaching
// 0 tells the pointer that nobody needs its data in memory any more.
template <class T>
class UT_ReferencedPtrBase
{
public:
    UT_ReferencedPtrBase() = default;
    UT_ReferencedPtrBase(const UT_ReferencedPtrBase&) = delete;
    UT_ReferencedPtrBase& operator=(const UT_ReferencedPtrBase&) = delete;
    virtual ~UT_ReferencedPtrBase() = default;

    virtual const T* p() const = 0;
    virtual T* p() = 0;
    virtual void BeingModified() const = 0;
    virtual void BeingUsed() const = 0;
    virtual void NoMoreRef() const = 0;

    int GetRefCount() const { return m_refCount; }

private:
    template <class>
    friend class UT_CacheablePtrRef;

    void AddRef() const { ++m_refCount; }
    void ReleaseRef() const
    {
        if (--m_refCount == 0)
            NoMoreRef();
    }

    mutable std::int32_t m_refCount = 0;
};

// Keeps the data of one cacheable pointer in memory while it points at it.
template <class T>
class UT_CacheablePtrRef : public UT_CacheableRef
{
public:
    UT_CacheablePtrRef() = default;
    explicit UT_CacheablePtrRef(const UT_ReferencedPtrBase<T>* pointer) { Set(pointer); }
    UT_CacheablePtrRef(const UT_CacheablePtrRef& other) { Set(other.m_pointer); }
    UT_CacheablePtrRef& operator=(const UT_CacheablePtrRef& other)
    {
        Set(other.m_pointer);
        return *this;
    }
    ~UT_CacheablePtrRef() override { Set(nullptr); }

    // Points at the pointer (or at none). The new one is counted before the
    // old one is let go, so re-pointing at the same pointer never drops its
    // count to 0 on the way.
    void Set(const UT_ReferencedPtrBase<T>* pointer)
    {
        if (pointer)
            pointer->AddRef();
        const UT_ReferencedPtrBase<T>* previous = m_pointer;
        m_pointer = pointer;
        if (previous)
            previous->ReleaseRef();
    }
    void Release() { Set(nullptr); }

    const UT_ReferencedPtrBase<T>* GetPointer() const { return m_pointer; }
    // The data, restored first when it is out; writing through it marks the
    // data modified.
    T* p() const { return m_pointer ? const_cast<UT_ReferencedPtrBase<T>*>(m_pointer)->p() : nullptr; }
    T* operator->() const { return p(); }

private:
    const UT_ReferencedPtrBase<T>* m_pointer = nullptr;
};

// Specialised per kind of cached data.
template <class T>
class UT_CacheablePtr;
