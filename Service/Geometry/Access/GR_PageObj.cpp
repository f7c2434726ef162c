/*
 * Keeps a page's panels in a map from id to element, which owns them, and their stacking in a
 * separate list of ids with the topmost first. ForEachInZOrder follows the list and looks each id
 * up in the map, so an id without an element is passed over and an unlisted element isn't visited.
 * Elements join and leave through Notify or by direct calls, and the page mutes removal notices
 * while it deletes elements itself. The frame is one more element, kept outside both containers,
 * that takes the page's style.
 */
#include "Service/Geometry/Access/GR_PageObj.h"

#include "Service/Geometry/Access/CDatabaseManager_Pages_p.h"

#include "Service/Drawing/GR_SnapData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_PageElementStyleRepository.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/CTypeInfoRepository.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

CVN_REGISTER_STORED_CLASS(GR_PageObj, "GR_PageObj", GR_PageObj::kTypeId)

// Pages are stored and loaded through the database manager.
[[maybe_unused]] static const bool s_storeOperations = GR_InstallPageOperations();

namespace {

// The smallest style record (id, type id) and element record (type id).
constexpr unsigned kSmallestStyleRecord = 8 + 2;
constexpr unsigned kSmallestElementRecord = 2;
constexpr unsigned kZOrderEntry = 8;

// Restores the suppression flags when the scope ends.
class Suppressing
{
public:
    Suppressing(std::uint32_t& flags, std::uint32_t add)
        : m_flags(flags)
        , m_saved(flags)
    {
        // The whole old value is saved, not just the added bit, so an inner scope that adds a bit
        // already set leaves it set for the outer one.
        m_flags |= add;
    }
    ~Suppressing() { m_flags = m_saved; }

private:
    std::uint32_t& m_flags;
    std::uint32_t m_saved;
};

GR_PageObj::ZOrder ReadOrderList(CPersistentStore& store)
{
    unsigned count = 0;
    store >> count;
    // Checked before the loop, and multiplied in 64 bits: a count of 0x20000000 times 8 would wrap
    // to 0 in 32 bits and look as if it fitted.
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * kZOrderEntry);
    GR_PageObj::ZOrder ids;
    for (unsigned i = 0; i < count; ++i) {
        UT_Id id{0};
        store >> id;
        ids.push_back(id);
    }
    return ids;
}

} // namespace

GR_PageObj::GR_PageObj()
{
    const int format = UT_PreferenceAccess::PreferredPageFormat();
    const int orientation = UT_PreferenceAccess::PreferredPageOrientation();
    UT_Id chosen;
    const GR_PageElementStyleRepository::StyleList styles = GR_PageElementStyleRepository::Instance().GetStyleList();
    // The loop runs to the end, so the last matching style wins; with no match the id keeps its
    // default value.
    for (const auto& [id, style] : styles) {
        const auto* pageStyle = dynamic_cast<const GR_PageStyle*>(style);
        if (pageStyle && pageStyle->pageFormat().format() == format &&
            pageStyle->pageFormat().orientation() == orientation)
            chosen = id;
    }
    SetStyleID(chosen, true);

    m_frame.GetPenStyle().SetWidth(1);
    m_frame.GetPenStyle().SetColor(VS_RGBA(0, 0, 0, 255));
    m_frame.SetDirty(true);

    // Only a setting that is present and false leaves the page without a panel; an absent one or
    // true asks for a panel.
    const bool noDefaultPanel = UT_CoreConfig::HasBool(UT_ConfigCore::eOnePageElementPerPage) &&
                                !UT_CoreConfig::GetBool(UT_ConfigCore::eOnePageElementPerPage, true);
    if (!noDefaultPanel) {
        m_frame.GetPenStyle().SetColor(VS_RGBA(255, 255, 255, 255));
        MakeDefaultPanel();
    }
    UpdateModificationFlags();
}

void GR_PageObj::MakeDefaultPanel()
{
    const auto* pageStyle = dynamic_cast<const GR_PageStyle*>(GetStyle());
    if (!pageStyle)
        return;
    const QSize size = pageStyle->pageFormat().size();
    const int h = GR_PageStyle::PageHeight(size.width(), size.height());
    const int half = h / 2;
    // The constructor joins this page, which puts the element in the map through Notify; no call
    // to AddPageElement is needed and the page owns it from here.
    auto* element = new GR_PageElementObj(this, nullptr);

    auto* style = new GR_PageElementStyle(GR_PageElementStyle::ePanel);
    const float x0 = -float(GR_PageStyle::kPageWidth / 2), x1 = float(GR_PageStyle::kPageWidth / 2);
    const float y0 = float(-half) + float(kDefaultPanelMargin);
    // h - half instead of half keeps an odd height whole: for h = 101, half is 50 and the page
    // runs from -50 to 51 before the margins come off.
    const float y1 = float(h - half) - float(kDefaultPanelMargin);
    using P = GR_BezierPath2d::Point;
    GR_BezierPath2d frame;
    frame.SetChecked({P(x0, y0), P(x0, y1), P(x1, y1), P(x1, y0), P(x0, y0)}, {}, 1);
    style->SetFrameCountour({frame});
    style->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    style->GetPenStyle().SetColor(VS_RGBA(0, 0, 0, 255));
    const UT_Id id = GR_PageElementStyleRepository::Instance().AddStyle(style);
    element->GetPenStyle().SetWidth(1);
    element->SetStyleID(id, true);
}

GR_PageObj::~GR_PageObj()
{
    clearPageElements();
}

// Elements.

GR_PageElementObj* GR_PageObj::CreatePageElement(GR_VectorDrawingObj* drawing)
{
    UpdateModificationFlags();
    return new GR_PageElementObj(this, drawing);
}

void GR_PageObj::AddPageElement(GR_PageElementObj* element, bool front)
{
    if (!element)
        return;
    // Without front the element is found by id but has no place in the order until its id is
    // listed. The id goes in unchecked, so it must not be listed yet.
    if (front)
        m_zOrder.push_front(element->GetID());
    m_elements[element->GetID()] = element;
    UpdateModificationFlags();
}

bool GR_PageObj::RemovePageElement(GR_PageElementObj* element)
{
    if (!element)
        return true;
    const UT_Id id = element->GetID();
    if (m_current == id)
        m_current = UT_Id(0);
    m_zOrder.remove(id);
    const bool held = m_elements.erase(id) != 0;
    UpdateModificationFlags();
    return held;
}

bool GR_PageObj::DeletePageElement(GR_PageElementObj* element)
{
    bool removed = false;
    {
        // The element is out of the map before it is deleted; a notice sent as it leaves would
        // only run RemovePageElement again.
        Suppressing quiet(m_suppress, eIgnoreRemoved);
        removed = RemovePageElement(element);
        if (removed && element)
            delete element;
    }
    UpdateModificationFlags();
    return removed;
}

void GR_PageObj::clearPageElements()
{
    {
        // A removal notice from a dying element would erase its entry from the map this loop is
        // walking.
        Suppressing quiet(m_suppress, eIgnoreRemoved);
        for (auto& [id, element] : m_elements)
            delete element;
    }
    m_elements.clear();
    m_zOrder.clear();
}

void GR_PageObj::Notify(const EventData& event)
{
    if (event.kind == EventData::eRemoved && !(m_suppress & eIgnoreRemoved))
        RemovePageElement(event.element);
    else if (event.kind == EventData::eAdded && !(m_suppress & eIgnoreAdded))
        AddPageElement(event.element, true);
}

GR_PageElementObj* GR_PageObj::GetPageElementByID(const UT_Id& id) const
{
    const auto it = m_elements.find(id);
    return it == m_elements.end() ? nullptr : it->second;
}

// Runs front to back and stops at the first callback that returns true; callers that want to reach
// every listed element return false. The callback must not change the order list.
template <class F>
bool GR_PageObj::ForEachInZOrder(F f) const
{
    for (const UT_Id& id : m_zOrder)
        if (GR_PageElementObj* element = GetPageElementByID(id))
            if (f(element))
                return true;
    return false;
}

bool GR_PageObj::ContainsDrawing(const GR_VectorDrawingObj* drawing) const
{
    if (!drawing)
        return false;
    return ForEachInZOrder([&](GR_PageElementObj* element) {
        for (const GR_PageElementObj::Layers& layer : element->GetLayers())
            if (layer.drawing == drawing)
                return true;
        return false;
    });
}

void GR_PageObj::GetIntersectingPageElements(const GR_BezierPath2d& lasso, std::list<GR_PageElementObj*>& out)
{
    ForEachInZOrder([&](GR_PageElementObj* element) {
        if (element->IsIntersecting(lasso))
            out.push_back(element);
        return false;
    });
}

// Current element.

bool GR_PageObj::SetCurrentPageElement(const GR_PageElementObj* element)
{
    return SetCurrentPageElementByID(element ? element->GetID() : UT_Id(0));
}

bool GR_PageObj::SetCurrentPageElementByID(const UT_Id& id)
{
    if (id != UT_Id(0) && !m_elements.count(id))
        return false;
    m_current = id;
    return true;
}

UT_Id GR_PageObj::GetCurrentPageElementID() const
{
    // The fallback changes the answer, not m_current: with m_current 0 and the order 7, 3 it gives
    // 7, or 0 when the setting is off.
    if (UT_CoreConfig::GetBool(UT_ConfigCore::eCurrentPageElementFallback, true) && m_current == UT_Id(0) &&
        !m_zOrder.empty())
        return m_zOrder.front();
    return m_current;
}

// Z-order.

void GR_PageObj::BringToFront(GR_PageElementObj* element)
{
    if (!element)
        return;
    const auto it = std::find(m_zOrder.begin(), m_zOrder.end(), element->GetID());
    if (it == m_zOrder.end() || it == m_zOrder.begin())
        return;
    m_zOrder.splice(m_zOrder.begin(), m_zOrder, it);
    UpdateModificationFlags();
}

void GR_PageObj::SendToBack(GR_PageElementObj* element)
{
    if (!element)
        return;
    const auto it = std::find(m_zOrder.begin(), m_zOrder.end(), element->GetID());
    if (it == m_zOrder.end() || std::next(it) == m_zOrder.end())
        return;
    m_zOrder.splice(m_zOrder.end(), m_zOrder, it);
    UpdateModificationFlags();
}

void GR_PageObj::BringForward(GR_PageElementObj* element)
{
    if (!element)
        return;
    const auto it = std::find(m_zOrder.begin(), m_zOrder.end(), element->GetID());
    // splice inserts before the given position: B in A, B, C goes before A, giving B, A, C.
    if (it != m_zOrder.end() && it != m_zOrder.begin())
        m_zOrder.splice(std::prev(it), m_zOrder, it);
    UpdateModificationFlags();
}

void GR_PageObj::SendBackward(GR_PageElementObj* element)
{
    if (!element)
        return;
    const auto it = std::find(m_zOrder.begin(), m_zOrder.end(), element->GetID());
    // Two steps on, since splice inserts before its target: A in A, B, C must land before C to
    // give B, A, C. For the last but one the target is end(), which is valid.
    if (it != m_zOrder.end() && std::next(it) != m_zOrder.end())
        m_zOrder.splice(std::next(std::next(it)), m_zOrder, it);
    UpdateModificationFlags();
}

int GR_PageObj::GetPageElementZOrder(GR_PageElementObj* element) const
{
    const auto it = element ? std::find(m_zOrder.begin(), m_zOrder.end(), element->GetID()) : m_zOrder.end();
    if (it == m_zOrder.end())
        return int(m_zOrder.size());
    // Counts from the back: in A, B, C the front A gives 2 and C gives 0. An element not listed,
    // or null, has already returned the size, 3.
    return int(std::distance(std::next(it), m_zOrder.end()));
}

void GR_PageObj::StoreOrderList(CPersistentStore& store) const
{
    store << static_cast<unsigned long>(m_zOrder.size());
    for (const UT_Id& id : m_zOrder)
        store << id;
}

void GR_PageObj::LoadOrderList(CPersistentStore& store)
{
    // Adds the ids behind those already listed, where UpdateOrderList replaces them. In both the
    // list is read in full first, so a read that throws leaves the order as it was.
    m_zOrder.splice(m_zOrder.end(), ReadOrderList(store));
    UpdateModificationFlags();
}

void GR_PageObj::UpdateOrderList(CPersistentStore& store)
{
    ZOrder ids = ReadOrderList(store);
    m_zOrder.swap(ids);
    UpdateModificationFlags();
}

// Drawing operations.

GR_Box2d GR_PageObj::GetWorldBBox() const
{
    GR_Box2d box;
    ForEachInZOrder([&](GR_PageElementObj* element) {
        box.Add(element->GetWorldBBox());
        return false;
    });
    return box;
}

GR_Box2d GR_PageObj::GetDeviceBBox(CGraphicOps& ops) const
{
    GR_Box2d box;
    ForEachInZOrder([&](GR_PageElementObj* element) {
        box.Add(element->GetDeviceBBox(ops));
        return false;
    });
    return box;
}

bool GR_PageObj::IsDrawingModified() const
{
    if (GR_DrawingObj::IsDrawingModified())
        return true;
    return ForEachInZOrder([](GR_PageElementObj* element) {
        for (const GR_PageElementObj::Layers& layer : element->GetLayers())
            if (layer.drawing && layer.drawing->IsDrawingModified())
                return true;
        return false;
    });
}

void GR_PageObj::GetSnapData(GR_SnapData& data) const
{
    data.Clear();
    for (const auto& [id, element] : m_elements) {
        const GR_Box2d box = element->GetWorldBBox();
        if (!box.IsEmpty())
            data.Add(box);
    }
    const GR_Box2d page = m_frame.GetWorldBBox();
    if (page.IsEmpty())
        return;
    const GR_Point2d& lo = page.m_min;
    const GR_Point2d& hi = page.m_max;
    // The page's four edges go in as boxes without area: for a page from (-100, -150) to (100,
    // 150) the first is the line x = -100 with y from -150 to 150.
    data.Add(GR_Box2d(GR_Point2d(lo.x, lo.y), GR_Point2d(lo.x, hi.y)));
    data.Add(GR_Box2d(GR_Point2d(hi.x, lo.y), GR_Point2d(hi.x, hi.y)));
    data.Add(GR_Box2d(GR_Point2d(lo.x, hi.y), GR_Point2d(hi.x, hi.y)));
    data.Add(GR_Box2d(GR_Point2d(lo.x, lo.y), GR_Point2d(hi.x, lo.y)));
}

void GR_PageObj::OnStyleChanged(const UT_Id&, bool adjust)
{
    m_frame.SetStyleID(GetStyleID(), adjust);
}

// Stored form.

void GR_PageObj::Store(CPersistentStore& store) const
{
    // Keyed by id, so a style shared by several panels is written once: panels with styles 5, 5
    // and 9 and a frame with 2 give three records.
    std::map<UT_Id, GR_PageElementStyle*> styles;
    for (const auto& [id, element] : m_elements)
        if (GR_PageElementStyle* style = element->GetStyle())
            styles[element->GetStyleID()] = style;
    if (GR_PageElementStyle* style = m_frame.GetStyle())
        styles[m_frame.GetStyleID()] = style;

    // Styles come first, so that Load has them in the repository before it reads the elements that
    // refer to them by id.
    store << static_cast<unsigned long>(styles.size());
    for (const auto& [id, style] : styles) {
        store << id;
        store.StoreObject(style);
    }
    store << static_cast<unsigned long>(m_elements.size());
    for (const auto& [id, element] : m_elements)
        store.StoreObject(element);
    StoreOrderList(store);
    m_frame.Store(store);
    StoreStyle(store);
    store << m_current;
}

void GR_PageObj::Load(CPersistentStore& store)
{
    GR_PageElementStyleRepository& repository = GR_PageElementStyleRepository::Instance();
    unsigned styleCount = 0;
    store >> styleCount;
    store.CheckBytesLeft(static_cast<unsigned long long>(styleCount) * kSmallestStyleRecord);
    for (unsigned i = 0; i < styleCount; ++i) {
        UT_Id id{0};
        store >> id;
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // An object of another type is dropped and reading goes on. Accepted styles enter the
        // repository at once and stay there even if a later read throws.
        if (auto* style = dynamic_cast<GR_PageElementStyle*>(object.get())) {
            object.release();
            repository.AddStyleWithID(style, id);
        }
    }

    // The page changes only once everything else has been read.
    unsigned elementCount = 0;
    store >> elementCount;
    store.CheckBytesLeft(static_cast<unsigned long long>(elementCount) * kSmallestElementRecord);
    std::vector<std::unique_ptr<GR_PageElementObj>> elements;
    for (unsigned i = 0; i < elementCount; ++i) {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        if (auto* element = dynamic_cast<GR_PageElementObj*>(object.get())) {
            object.release();
            elements.emplace_back(element);
        }
    }
    ZOrder zOrder = ReadOrderList(store);
    GR_PageElementObj frame;
    frame.Load(store);
    // The last check before the page changes: the style reference and the 8-byte current id are
    // read straight into the page after the old elements are gone.
    store.CheckBytesLeft(kStyleReferenceSize + 8);

    clearPageElements();
    for (std::unique_ptr<GR_PageElementObj>& element : elements) {
        GR_PageElementObj*& slot = m_elements[element->GetID()];
        // A second element under one id replaces the first, which goes.
        if (slot) {
            // Cut loose without a notice first: a removal heard by the page would erase the entry
            // slot refers to.
            slot->SetOwner(nullptr, false);
            delete slot;
        }
        slot = element.release();
        // No notice, because the map entry is made already and the stored list supplies the
        // z-order.
        slot->SetOwner(this, false);
    }
    m_zOrder.swap(zOrder);
    m_frame.SwapContents(frame);
    LoadStyle(store);
    store >> m_current;
    UpdateModificationFlags();
}
