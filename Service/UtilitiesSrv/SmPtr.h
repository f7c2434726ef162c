#pragma once

// SmPtr: the shared pointer of the persistence layer, the undo lists and
// the canvas caches. All pointers to one object share a control block with a
// reference count, an owner count and the object; each pointer is owning or
// non-owning. The object dies with its last owning pointer (a non-owning one
// then sees no object), the block with its last pointer of either kind.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace SmPtrDetail {

struct Block
{
    std::int32_t refCount = 0;
    std::int32_t ownerCount = 0;
    void* object = nullptr; // the object as its most derived SmPtr type saw it
    void (*destroy)(void*) = nullptr;
};

// Drops one pointer's share of the block: the object goes with the last
// owner, the block with the last pointer.
void ReleaseBlock(Block* block, bool owning);

} // namespace SmPtrDetail

template <class T>
class SmPtr
{
public:
    SmPtr() = default;
    SmPtr(std::nullptr_t) {}
    // Takes ownership of a new object: a fresh block and an owning pointer.
    // A null object gives an empty pointer.
    explicit SmPtr(T* object)
        : SmPtr(object, true)
    {}
    // A non-owning first pointer leaves the object to whoever deletes it.
    SmPtr(T* object, bool owning)
    {
        if (!object)
            return;
        m_block = new SmPtrDetail::Block;
        m_block->object = const_cast<void*>(static_cast<const volatile void*>(object));
        m_block->destroy = [](void* p) { delete static_cast<T*>(p); };
        m_object = object;
        m_owning = owning;
        attach();
    }
    SmPtr(const SmPtr& other) { take(other.m_block, other.m_object, other.m_owning); }
    SmPtr(const SmPtr& other, bool owning) { take(other.m_block, other.m_object, owning); }
    template <class U>
    requires std::is_convertible_v<U*, T*> SmPtr(const SmPtr<U>& other)
        : SmPtr(other, other.IsOwning())
    {}
    template <class U>
    requires std::is_convertible_v<U*, T*> SmPtr(const SmPtr<U>& other, bool owning)
    {
        take(other.block(), other.rawObject(), owning);
    }
    SmPtr(SmPtr&& other) noexcept { swap(other); }
    ~SmPtr() { Release(); }

    // Copies the other pointer's object and its owning flag.
    SmPtr& operator=(const SmPtr& other)
    {
        if (this != &other)
            Assign(other, other.m_owning);
        return *this;
    }
    SmPtr& operator=(SmPtr&& other) noexcept
    {
        SmPtr keep(std::move(other));
        swap(keep);
        return *this;
    }
    // Shares the other pointer's object, owning or not as asked.
    template <class U>
    requires std::is_convertible_v<U*, T*>
    void Assign(const SmPtr<U>& other, bool owning)
    {
        SmPtr keep(other, owning);
        swap(keep);
    }

    // Lets go; the pointer is empty afterwards.
    void Release()
    {
        SmPtrDetail::Block* block = std::exchange(m_block, nullptr);
        const bool owning = std::exchange(m_owning, false);
        m_object = nullptr;
        if (block)
            SmPtrDetail::ReleaseBlock(block, owning);
    }

    void reset() { Release(); }

    // The object, or null when empty or when the last owner has gone.
    T* get() const { return m_block && m_block->object ? m_object : nullptr; }
    T* operator->() const
    {
        assert(get());
        return get();
    }
    T& operator*() const
    {
        assert(get());
        return *get();
    }
    explicit operator bool() const { return get() != nullptr; }

    // No block at all (as opposed to a block whose object has gone).
    bool IsEmpty() const { return m_block == nullptr; }
    bool IsOwning() const { return m_owning; }
    std::int32_t GetRefCount() const { return m_block ? m_block->refCount : 0; }
    std::int32_t GetOwnerCount() const { return m_block ? m_block->ownerCount : 0; }
    long UseCount() const { return GetRefCount(); }
    long OwnerCount() const { return GetOwnerCount(); }

    void swap(SmPtr& other) noexcept
    {
        std::swap(m_block, other.m_block);
        std::swap(m_object, other.m_object);
        std::swap(m_owning, other.m_owning);
    }

    friend bool operator==(const SmPtr& a, const SmPtr& b) { return a.get() == b.get(); }

    // For conversions between SmPtr types.
    SmPtrDetail::Block* block() const { return m_block; }
    T* rawObject() const { return m_object; }

private:
    void take(SmPtrDetail::Block* block, T* object, bool owning)
    {
        m_block = block;
        m_object = object;
        m_owning = block && owning;
        attach();
    }
    void attach()
    {
        if (!m_block)
            return;
        ++m_block->refCount;
        if (m_owning)
            ++m_block->ownerCount;
    }

    SmPtrDetail::Block* m_block = nullptr;
    T* m_object = nullptr;
    bool m_owning = false;
};
