#pragma once

// GR_PageObj: the drawing of a cell of a page level, one comic page. Its
// style is the page style (paper format and frame). It owns its elements
// (the panels), keeps them in a z-order (frontmost first), remembers the
// current one, and owns a frame element of its own that carries the page
// style and draws the sheet. A stored page carries every style its
// elements use, so that loading it re-creates them in the repository.

#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Geometry/GR_StyleableElement.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <cstdint>
#include <list>
#include <map>

class GR_PageObj : public GR_DrawingObj, public GR_StyleableElement
{
public:
    static constexpr unsigned short kTypeId = 206;
    // Margin of the default panel at the top and bottom of the page.
    static constexpr int kDefaultPanelMargin = 50;

    struct EventData
    {
        enum Kind : std::int32_t { eAdded = 1, eRemoved = 2 };
        std::int32_t kind = 0;
        GR_PageElementObj* element = nullptr;
    };
    // Notifications ignored while set.
    enum Suppress : std::uint32_t { eIgnoreAdded = 1, eIgnoreRemoved = 2 };

    using ElementMap = std::map<UT_Id, GR_PageElementObj*>;
    using ZOrder = std::list<UT_Id>;

    // Chooses the preferred page style, builds the frame and, unless core
    // boolean 68 is false, a default panel.
    GR_PageObj();
    ~GR_PageObj() override;

    // Styles in id order, elements, z-order, the frame element without a
    // header, the style reference, the current id.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    // Elements.
    GR_PageElementObj* CreatePageElement(GR_VectorDrawingObj* drawing);
    void AddPageElement(GR_PageElementObj* element, bool front);
    // The caller owns the element afterwards; false when it was not held.
    bool RemovePageElement(GR_PageElementObj* element);
    bool DeletePageElement(GR_PageElementObj* element);
    void clearPageElements();
    void Notify(const EventData& event);
    GR_PageElementObj* GetPageElementByID(const UT_Id& id) const;
    bool ContainsDrawing(const GR_VectorDrawingObj* drawing) const;
    void GetIntersectingPageElements(const GR_BezierPath2d& lasso, std::list<GR_PageElementObj*>& out);
    const ElementMap& GetPageElements() const { return m_elements; }
    const ZOrder& GetZOrder() const { return m_zOrder; }
    GR_PageElementObj& GetPageFrameElement() { return m_frame; }
    const GR_PageElementObj& GetPageFrameElement() const { return m_frame; }

    // Current element.
    bool SetCurrentPageElement(const GR_PageElementObj* element);
    bool SetCurrentPageElementByID(const UT_Id& id);
    // With core boolean 73 absent or true and no current element, the
    // frontmost element's id.
    UT_Id GetCurrentPageElementID() const;

    // Z-order; 0 is the backmost element, z - 1 the frontmost.
    void BringToFront(GR_PageElementObj* element);
    void SendToBack(GR_PageElementObj* element);
    // One step towards the front, respectively the back.
    void BringForward(GR_PageElementObj* element);
    void SendBackward(GR_PageElementObj* element);
    int GetPageElementZOrder(GR_PageElementObj* element) const;
    void StoreOrderList(CPersistentStore& store) const;
    // Appends the stored ids to the z-order.
    void LoadOrderList(CPersistentStore& store);
    void UpdateOrderList(CPersistentStore& store);

    // The drawing's operations.
    GR_Box2d GetWorldBBox() const override;
    GR_Box2d GetDeviceBBox(CGraphicOps& ops) const override;
    // Always false: elements are lassoed through GetIntersectingPageElements.
    bool IsIntersecting(const GR_BezierPath2d&) const override { return false; }
    bool IsDrawingModified() const override;
    // Each element's world box, then the four edges of the page.
    void GetSnapData(GR_SnapData& data) const override;

    // The frame element follows the page's style.
    void OnStyleChanged(const UT_Id& previous, bool adjust) override;

private:
    // Calls f for each element of the z-order, frontmost first, until it
    // returns true; ids without an element are skipped.
    template <class F>
    bool ForEachInZOrder(F f) const;
    void MakeDefaultPanel();

    ZOrder m_zOrder;
    ElementMap m_elements;
    UT_Id m_current{0};
    GR_PageElementObj m_frame;
    std::uint32_t m_suppress = 0;
};
