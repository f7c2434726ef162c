#pragma once

#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/UtilitiesSrv/UT_Id.h"

class CPersistentStore;

// What panels and pages share: the id of their style in the repository, a
// flag stored beside it, and their own pen. Told of every change of style id.
//
// The style reference is 18 bytes: id (int64), a reserved bool (written
// false, ignored on load), the flag, the own pen.
class GR_StyleableElement
{
public:
    static constexpr unsigned kStyleReferenceSize = 18;

    GR_StyleableElement() = default;
    virtual ~GR_StyleableElement() = 0;

    // Stores the id and calls OnStyleChanged with the previous one, also
    // when it does not change.
    void SetStyleID(const UT_Id& id, bool adjust);
    const UT_Id& GetStyleID() const { return m_styleId; }
    // The repository's style for the id (its fallback for an unknown one).
    GR_PageElementStyle* GetStyle() const;
    bool GetStyleFlag() const { return m_styleFlag; }
    void SetStyleFlag(bool flag) { m_styleFlag = flag; }
    GR_PageElmPenStyle& GetPenStyle() { return m_penStyle; }
    const GR_PageElmPenStyle& GetPenStyle() const { return m_penStyle; }

    // A load sets the id without calling OnStyleChanged.
    virtual void LoadStyle(CPersistentStore& store);
    virtual void StoreStyle(CPersistentStore& store) const;
    virtual void OnStyleChanged(const UT_Id& previous, bool adjust);

protected:
    UT_Id m_styleId{0};
    bool m_styleFlag = false;
    GR_PageElmPenStyle m_penStyle;
};
