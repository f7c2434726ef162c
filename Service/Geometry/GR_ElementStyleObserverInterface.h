#pragma once

class OB_ElementStyleUpdateData;

// Observer of element-style changes: element-style editors announce a
// changed style through it.
class GR_ElementStyleObserverInterface
{
public:
    virtual ~GR_ElementStyleObserverInterface() = default;
    virtual void OnUpdateElementStyleEditor(const OB_ElementStyleUpdateData& data) = 0;
};
