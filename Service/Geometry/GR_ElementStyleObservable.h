#pragma once

#include "Service/Geometry/GR_ElementStyleObserverInterface.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/UtilitiesSrv/OB_Observable.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>
#include <map>

// Notice of an element-style change: what happened (0 a style was chosen and
// is to be applied, 1 the selection shows this style) and the style.
class OB_ElementStyleUpdateData
{
public:
    int32_t kind = 0;
    UT_Id style{0};
};

using GR_ElementStyleObservableBase = OB_Observable<GR_ElementStyleObserverInterface, OB_ElementStyleUpdateData const,
                                                    &GR_ElementStyleObserverInterface::OnUpdateElementStyleEditor>;

// Program-wide notifier of page-element styles: remembers the style chosen
// last for each element kind and holds the style given to new elements.
class GR_ElementStyleObservable : public GR_ElementStyleObservableBase
{
public:
    GR_ElementStyleObservable();
    ~GR_ElementStyleObservable() override;

    std::map<GR_PageElementStyle::Type, UT_Id> m_styleByType;
    // The kind whose style changed last; set before every notification.
    GR_PageElementStyle::Type m_currentType = GR_PageElementStyle::ePanel;
    // Made unique at construction, never changed.
    UT_Id const m_newElementStyle;
};

extern GR_ElementStyleObservable GR_GlobalElementStyleObservable;
