#pragma once

// UT_PoolAllocator<T>: an allocator for node containers (sets, maps, lists)
// that are filled and emptied at a high rate, such as the stroke sets of
// spatial queries. Single objects come from a free list per thread and per
// object size and go back to it; the memory is kept for reuse, never
// returned. Arrays go to the global heap.

#include <cstddef>
#include <new>

template <class T>
class UT_PoolAllocator
{
public:
    using value_type = T;

    UT_PoolAllocator() = default;
    template <class U>
    UT_PoolAllocator(const UT_PoolAllocator<U>&)
    {}

    T* allocate(std::size_t n)
    {
        if (n == 1) {
            if (FreeNode* node = Head()) {
                Head() = node->next;
                return reinterpret_cast<T*>(node);
            }
            return static_cast<T*>(::operator new(Size()));
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }

    void deallocate(T* p, std::size_t n)
    {
        if (n == 1) {
            auto* node = reinterpret_cast<FreeNode*>(p);
            node->next = Head();
            Head() = node;
            return;
        }
        ::operator delete(p);
    }

    template <class U>
    bool operator==(const UT_PoolAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const UT_PoolAllocator<U>&) const
    {
        return false;
    }

private:
    struct FreeNode
    {
        FreeNode* next;
    };
    static constexpr std::size_t Size() { return sizeof(T) < sizeof(FreeNode) ? sizeof(FreeNode) : sizeof(T); }
    static FreeNode*& Head()
    {
        thread_local FreeNode* head = nullptr;
        return head;
    }
};
