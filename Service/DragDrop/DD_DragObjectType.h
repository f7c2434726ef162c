#pragma once

// The type tag of a kind of dragged thing: one static tag per descriptor
// class (its s_pObjectType), compared by address and naming the class, so
// that a window can list the kinds it accepts.

#include <string>

class DD_DragObjectDescriptor;

class DD_DragObjectType
{
public:
    explicit constexpr DD_DragObjectType(const char* className)
        : m_className(className)
    {}
    DD_DragObjectType(const DD_DragObjectType&) = delete;
    DD_DragObjectType& operator=(const DD_DragObjectType&) = delete;

    const char* GetClassName() const { return m_className; }
    // Whether the descriptor is of this kind or of a kind derived from it.
    bool IsKindOf(const DD_DragObjectDescriptor& descriptor) const;

private:
    const char* m_className;
};
