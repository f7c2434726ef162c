#pragma once

// UT_SharedPtr: the smart pointer over UT_ShareBase objects. Pointing at an
// object adds one to its count; letting go subtracts one, and the last
// release destroys the object through its virtual destructor.

#include "Service/UtilitiesSrv/UT_ShareBase.h"

#include <cstddef>
#include <type_traits>
#include <utility>

template <class T>
class UT_SharedPtr
{
public:
    UT_SharedPtr() = default;
    UT_SharedPtr(std::nullptr_t) {}
    UT_SharedPtr(T* object)
        : m_object(object)
    {
        acquire();
    }
    UT_SharedPtr(const UT_SharedPtr& other)
        : m_object(other.m_object)
    {
        acquire();
    }
    UT_SharedPtr(UT_SharedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {}
    template <class U>
    requires std::is_convertible_v<U*, T*> UT_SharedPtr(const UT_SharedPtr<U>& other)
        : m_object(other.get())
    {
        acquire();
    }
    ~UT_SharedPtr() { release(); }

    UT_SharedPtr& operator=(const UT_SharedPtr& other)
    {
        // Take the new one first: the old one may be what keeps it alive.
        T* object = other.m_object;
        if (object)
            object->IncRef();
        release();
        m_object = object;
        return *this;
    }
    UT_SharedPtr& operator=(UT_SharedPtr&& other) noexcept
    {
        if (this != &other) {
            T* object = std::exchange(other.m_object, nullptr);
            release();
            m_object = object;
        }
        return *this;
    }
    UT_SharedPtr& operator=(T* object) { return *this = UT_SharedPtr(object); }

    void reset() { *this = UT_SharedPtr(); }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    friend bool operator==(const UT_SharedPtr& a, const UT_SharedPtr& b) { return a.m_object == b.m_object; }
    friend bool operator==(const UT_SharedPtr& a, std::nullptr_t) { return a.m_object == nullptr; }

private:
    void acquire()
    {
        if (m_object)
            m_object->IncRef();
    }
    void release()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->DecRef();
    }

    T* m_object = nullptr;
};
