#pragma once

#include <utility>

// The shared pointer of the persistence layer and the undo lists. All
// pointers to one object share a control block with a reference count, an
// owner count and the object; each pointer is owning or not. The object dies
// with its last owning pointer, the block with its last pointer of any kind.
// Not thread-safe: shared objects stay on one thread.
template <class T>
class SmPtr
{
public:
    SmPtr() = default;
    explicit SmPtr(T* object, bool owning = true)
    {
        if (object) {
            m_block = new Block{0, 0, object};
            attach(owning);
        }
    }
    SmPtr(const SmPtr& other) : m_block(other.m_block) { attach(other.m_owning); }
    SmPtr(SmPtr&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr)), m_owning(std::exchange(other.m_owning, false))
    {
    }
    ~SmPtr() { release(); }

    // Assignment copies the object and the other pointer's owning flag.
    SmPtr& operator=(const SmPtr& other)
    {
        if (this != &other)
            Assign(other, other.m_owning);
        return *this;
    }
    SmPtr& operator=(SmPtr&& other) noexcept
    {
        if (this != &other) {
            release();
            m_block = std::exchange(other.m_block, nullptr);
            m_owning = std::exchange(other.m_owning, false);
        }
        return *this;
    }

    // Takes the other pointer's object with the owning flag given here.
    void Assign(const SmPtr& other, bool owning)
    {
        Block* block = other.m_block;
        if (block)
            ++block->refs; // keep it alive across our own release
        release();
        m_block = block;
        if (m_block) {
            --m_block->refs;
            attach(owning);
        }
    }

    void reset() { release(); }

    T* get() const { return m_block ? m_block->object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool IsOwning() const { return m_owning; }
    long UseCount() const { return m_block ? m_block->refs : 0; }
    long OwnerCount() const { return m_block ? m_block->owners : 0; }

private:
    struct Block
    {
        long refs;
        long owners;
        T* object;
    };

    void attach(bool owning)
    {
        m_owning = m_block && owning;
        if (!m_block)
            return;
        ++m_block->refs;
        if (m_owning)
            ++m_block->owners;
    }

    void release()
    {
        Block* block = std::exchange(m_block, nullptr);
        const bool owning = std::exchange(m_owning, false);
        if (!block)
            return;
        if (owning && --block->owners == 0) {
            T* object = std::exchange(block->object, nullptr);
            delete object;
        }
        if (--block->refs == 0)
            delete block;
    }

    Block* m_block = nullptr;
    bool m_owning = false;
};
