#pragma once

// GR_AnchorData: a pickable thing that carries one value, which tools
// register in picking passes and return from geometric picking; the value
// goes with it.

#include "Service/Drawing/GR_PickingColorTransform.h"

#include <utility>

template <class T>
class GR_AnchorData : public GR_ManipulableObj
{
public:
    explicit GR_AnchorData(T value)
        : m_value(std::move(value))
    {}
    ~GR_AnchorData() override = default;

    T const& GetData() const { return m_value; }
    T& GetData() { return m_value; }

private:
    T m_value;
};
