/*
 * Changes the elements of a page as undoable steps: each Execute does its work and returns a newly
 * allocated command that reverses it, or null when it declined before changing anything. Most
 * commands hold keys instead of pointers and look the elements up again at each run, since
 * restoring loads new objects. Creating and inserting reverse into removing, removing into
 * restoring and restoring into removing; transforms, styles and pens reverse into their own kind,
 * and the two restacking commands into each other. HandOver and UpdateAndRestore carry the cell
 * and tool selection along that chain.
 */
#include "GUI/ToolFramework/DT_PageElementCommand.h"

#include "GUI/ToolFramework/CCanvasViewInterface.h"
#include "GUI/ToolFramework/DT_DrawingToolManager.h"
#include "GUI/ToolFramework/DT_UndoListener.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Geometry/GR_Matrix2x3.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Rect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Successive elements of a page step this far right and down.
constexpr float kCascadeStep = 30.0f;
// The visible area keeps this margin free at the right and the bottom.
constexpr double kViewMargin = 30.0;

// The scene is whichever one the global cell iterator points at, not the one in m_context. Lookups
// run in several constructors as well as in Execute, so the command's own scene must be current at
// both times.
CDopeSheetObj* CurrentScene()
{
    return AS_GlobalCellIteratorObservable::GetInstance().GetDopeSheet();
}

GR_PageObj* PageOf(AS_PageLevelObj* level, std::int32_t drawingId)
{
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(DopeSheetDrawingId(drawingId)) : nullptr;
    return drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
}

// What the drawing view shows, less the margin; empty without a view.
GR_Box2d VisibleArea(DT_DrawingToolManager& manager)
{
    CCanvasViewInterface* view = manager.GetDrawingView();
    CGraphicOps* viewOps = view ? view->GetGrOps() : nullptr;
    if (!viewOps)
        return GR_Box2d();
    CGraphicOps ops(*viewOps);
    UT_Rect window;
    ops.GetWindowCoord(window);
    GR_Point2d a;
    GR_Point2d b;
    ops.DeviceToModel(UT_Point(0, 0), a);
    ops.DeviceToModel(UT_Point(window.right, window.bottom), b);
    // The two axes may run in opposite directions in device and model space, so the corners are
    // sorted first. Corners (0, 600) and (800, 0) give x from 0 to 770 and y from 30 to 600.
    const double left = std::min(a.x, b.x);
    const double right = std::max(a.x, b.x) - kViewMargin;
    const double bottom = std::min(a.y, b.y) + kViewMargin;
    const double top = std::max(a.y, b.y);
    // A view smaller than the margin would give an inverted box. The empty box returned instead
    // sets no limit, since Inside then accepts any point.
    if (right < left || top < bottom)
        return GR_Box2d();
    return GR_Box2d(GR_Point2d(left, bottom), GR_Point2d(right, top));
}

bool Inside(GR_Box2d const& area, GR_Point2d const& point)
{
    return area.IsEmpty() || area.IsContaining(point);
}
} // namespace

// The command base.

DT_PageElementCommand::DT_PageElementCommand(AS_DopeSheetId const& scene, DT_DrawingToolManager& manager)
    : m_context(scene)
    , m_cells(AS_GlobalCellIteratorObservable::GetInstance())
    , m_manager(manager)
{}

void DT_PageElementCommand::RestoreContext()
{
    m_context.Restore();
}

// Uses just the level and the drawing of the key. Null comes back when there is no scene, the
// level is not a page level or the drawing holds no page, and callers then pass over the key.
GR_PageObj* DT_PageElementCommand::GetPageObjPtr(AS_DrawingKey const& key) const
{
    CDopeSheetObj* scene = CurrentScene();
    auto* level = scene ? dynamic_cast<AS_PageLevelObj*>(scene->GetLevelPtrByCommonId(key.level)) : nullptr;
    return PageOf(level, key.drawing);
}

// Searches by pointer identity: the current level first, then the others in composition order,
// each over frames 0 to ComputeMaxRange(). The element must already be in a page's z-order,
// otherwise the result is a default key; this is why Execute methods add an element to its page
// before they build the command that removes it.
AS_DrawingKey DT_PageElementCommand::GetPageElementObjId(GR_PageElementObj* element) const
{
    CDopeSheetObj* scene = CurrentScene();
    if (!scene || !element)
        return AS_DrawingKey();
    AS_DopeSheetLevelObj* current = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentLevelPtr();
    // The current level may be null here; the cast in the loop below then yields null and the
    // entry is skipped.
    std::vector<AS_DopeSheetLevelObj*> levels{current};
    if (AS_SPCompositionOrder* order = scene->GetSPCompositionOrder())
        for (int i = 0; i < order->GetSize(); ++i)
            if (AS_DopeSheetLevelObj* level = order->GetLevelPtr(unsigned(i)); level && level != current)
                levels.push_back(level);
    for (AS_DopeSheetLevelObj* candidate : levels) {
        auto* level = dynamic_cast<AS_PageLevelObj*>(candidate);
        if (!level)
            continue;
        const int last = level->ComputeMaxRange();
        for (int frame = 0; frame <= last; ++frame) {
            AS_DopeSheetDrawingObj* drawing = level->GetDrawing(unsigned(frame));
            auto* page = drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
            if (!page)
                continue;
            for (UT_Id const& id : page->GetZOrder())
                if (page->GetPageElementByID(id) == element)
                    return AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), drawing->GetDrawingId(), id);
        }
    }
    return AS_DrawingKey();
}

// The reverse gets this command's cells, so undo and redo return to the same cell selection, but
// the tool selection as it stands at the moment of the call. It has to run before
// UpdateAndRestore, which can replace that tool selection.
void DT_PageElementCommand::HandOver(DT_PageElementCommand& reverse) const
{
    reverse.m_cells = m_cells;
    reverse.m_toolSelection.reset(DT_Util::StoreCurrentToolSelection(m_manager));
}

void DT_PageElementCommand::UpdateAndRestore(AS_CellIteratorObserverData::State state)
{
    AS_GlobalCellIteratorObservable& global = AS_GlobalCellIteratorObservable::GetInstance();
    if (!(global.GetAbsoluteSelection() == m_cells.GetAbsoluteSelection()))
        global.CopySelection(m_cells);
    AS_CellIteratorObserverData data(state);
    data.value = -1;
    data.flag = 0;
    data.extra = 0;
    global.UpdateAllObserver(nullptr, data);
    // The tool selection goes back last, so that nothing the observers do in response to the
    // update can override it. A command that was handed none leaves the tool as it is.
    if (m_toolSelection)
        DT_Util::RestoreCurrentToolSelection(m_manager, *m_toolSelection);
}

// Creating.

DT_CreatePageElementCommand::Cascade DT_CreatePageElementCommand::_offset;

DT_CreatePageElementCommand::DT_CreatePageElementCommand(AS_DopeSheetId const& scene, UT_Id const& style,
                                                         GR_PageObj* page, GR_VectorDrawingObj* drawing,
                                                         DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
    , m_style(style)
    , m_drawing(drawing)
    , m_page(page)
{}

// Runs once in an undo chain: a redo goes through DT_RestorePageElementCommand, which reloads the
// element and takes no further cascade step.
UT_Command* DT_CreatePageElementCommand::Execute()
{
    if (!m_page)
        return nullptr;
    const GR_Box2d visible = VisibleArea(m_manager);
    GR_PageElementObj* element = m_page->CreatePageElement(m_drawing);
    m_created = element;
    element->SetStyleID(m_style, true);

    // A 2000 units wide box of the element's own proportions, its top at
    // 1000; at the view's centre when the view does not show it whole.
    const GR_Box2d world = element->GetWorldBBox();
    const double w = world.IsEmpty() ? 0.0 : world.GetWidth();
    const double h = world.IsEmpty() ? 0.0 : world.GetHeight();
    // An element of 400 by 300 gets a height of 1500, so the box runs from (-1000, -500) to (1000,
    // 1000). Without a width to divide by, the box is a 2000 by 2000 square.
    const double height = w > 0.0 ? 2000.0 * h / w : 2000.0;
    GR_Box2d box(GR_Point2d(-1000.0, 1000.0 - height), GR_Point2d(1000.0, 1000.0));
    if (!visible.IsEmpty() && !visible.IsContaining(box)) {
        const GR_Point2d centre = visible.GetCenter();
        // The view's centre becomes the lower left corner of the box, so the element extends right
        // and up from there.
        box = GR_Box2d(centre, GR_Point2d(centre.x + 2000.0, centre.y + height));
    }
    element->SetBBox(box);

    // _offset is shared by all create commands and remembers the page last used, which is compared
    // by address only. The first element on a page stays where it was put and sets the next step
    // to (30, -30); the second is moved by that and, while inside the view, sets (60, -60). Going
    // to another page and back starts the cascade again.
    if (_offset.page != m_page) {
        _offset = Cascade{m_page, kCascadeStep, -kCascadeStep, 0};
    } else {
        const GR_Box2d placed = element->GetWorldBBox();
        const GR_Point2d corner(float(placed.m_min.x), float(placed.m_max.y));
        element->AddTransformation(GR_Matrix2x3::CreateTranslate(GR_Vector2d(_offset.dx, _offset.dy)), false);
        if (Inside(visible, GR_Point2d(corner.x + _offset.dx, corner.y + _offset.dy))) {
            _offset.dx += kCascadeStep;
            _offset.dy -= kCascadeStep;
        } else {
            // The element itself has already been moved; this sets the step for the next one. A
            // new run starts at the unshifted left edge, 30 lower for each column: (0, -30) for
            // column 1, (0, -60) for column 2. If that start is outside the view too, the cascade
            // returns to (0, 0).
            ++_offset.column;
            _offset.dx = 0;
            _offset.dy = -kCascadeStep * float(_offset.column);
            if (!Inside(visible, GR_Point2d(corner.x + _offset.dx, corner.y + _offset.dy))) {
                _offset.dx = 0;
                _offset.dy = 0;
                _offset.column = 0;
            }
        }
    }

    m_page->SetCurrentPageElement(element);
    auto* reverse = new DT_RemovePageElementCommand(m_context.GetSceneId(), {element}, m_manager);
    HandOver(*reverse);
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}

// Removing.

DT_RemovePageElementCommand::DT_RemovePageElementCommand(AS_DopeSheetId const& scene,
                                                         std::list<GR_PageElementObj*> const& elements,
                                                         DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
{
    for (GR_PageElementObj* element : elements)
        m_keys.push_back(GetPageElementObjId(element));
}

UT_Command* DT_RemovePageElementCommand::Execute()
{
    // The reverse has to be built before the loop: its constructor writes the elements, the
    // z-orders and the current element into a snapshot, and after the deletion they could no
    // longer be looked up.
    auto* reverse = new DT_RestorePageElementCommand(m_context.GetSceneId(), m_keys, m_manager);
    HandOver(*reverse);
    for (AS_DrawingKey const& key : m_keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        if (element && element->GetOwner())
            element->GetOwner()->DeletePageElement(element);
    }
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}

// Restoring.

DT_RestorePageElementCommand::DT_RestorePageElementCommand(AS_DopeSheetId const& scene,
                                                           std::list<AS_DrawingKey> const& keys,
                                                           DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
{
    // Layout of the snapshot: the number of keys; for each key a present flag, the element if
    // present, and the key; then the number of pages, and for each its key, order list and current
    // element id. Execute reads in exactly this order, so the two must change together. Three
    // elements on two pages give three element records and two page records.
    CPersistentStore out(&m_snapshot, true);
    out << int(keys.size());
    // Each page once, with a key that finds it again.
    std::vector<std::pair<GR_PageObj*, AS_DrawingKey>> pages;
    for (AS_DrawingKey const& key : keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        out << (element ? 1 : 0);
        if (element)
            out.StoreObject(element);
        key.Store(out);
        if (page && std::none_of(pages.begin(), pages.end(), [&](auto const& p) { return p.first == page; }))
            pages.emplace_back(page, key);
    }
    out << static_cast<unsigned int>(pages.size());
    for (auto const& [page, key] : pages) {
        key.Store(out);
        page->StoreOrderList(out);
        out << page->GetCurrentPageElementID();
    }
    m_snapshot.Reset();
}

UT_Command* DT_RestorePageElementCommand::Execute()
{
    m_snapshot.Reset();
    CPersistentStore in(&m_snapshot, true);
    int count = 0;
    in >> count;
    std::list<GR_PageElementObj*> restored;
    for (int i = 0; i < count; ++i) {
        int present = 0;
        in >> present;
        // The unique_ptr owns the loaded element until its page is known, so an element that
        // cannot be placed is freed when the loop goes on.
        std::unique_ptr<CPersistentObjBase> object(present == 1 ? in.LoadDynamic() : nullptr);
        AS_DrawingKey key;
        // The key is read before any check can leave this round; otherwise the next round would
        // start in the middle of a record.
        key.Load(in);
        auto* element = dynamic_cast<GR_PageElementObj*>(object.get());
        GR_PageObj* page = GetPageObjPtr(key);
        if (!element || !page)
            continue;
        object.release();
        element->SetOwner(page, false);
        page->AddPageElement(element, false);
        restored.push_back(element);
    }
    // Pages follow the elements because the order list and the current id refer to elements that
    // must be back in their page first.
    unsigned int pages = 0;
    in >> pages;
    for (unsigned int i = 0; i < pages; ++i) {
        AS_DrawingKey key;
        key.Load(in);
        GR_PageObj* page = GetPageObjPtr(key);
        if (page) {
            page->UpdateOrderList(in);
        } else {
            // The order list of a page that is not found still has to be read, its count and then
            // each id, or the next values would be taken from the wrong place.
            unsigned long ids = 0;
            in >> ids;
            for (unsigned long k = 0; k < ids; ++k) {
                UT_Id skipped{0};
                in >> skipped;
            }
        }
        UT_Id current{0};
        in >> current;
        if (page)
            page->SetCurrentPageElementByID(current);
    }
    m_snapshot.Reset();
    auto* reverse = new DT_RemovePageElementCommand(m_context.GetSceneId(), restored, m_manager);
    HandOver(*reverse);
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}

// Inserting.

DT_InsertPageElementCommand::DT_InsertPageElementCommand(AS_DopeSheetId const& scene,
                                                         std::list<GR_PageElementObj*> const& elements,
                                                         GR_PageObj* page, DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
    , m_page(page)
    , m_elements(elements)
{}

// The pointers in m_elements serve this one run. Undo takes the elements out with
// DeletePageElement and redo loads new objects from a snapshot, so the pointers must not be used
// after an undo.
UT_Command* DT_InsertPageElementCommand::Execute()
{
    if (!m_page)
        return nullptr;
    for (GR_PageElementObj* element : m_elements) {
        element->SetOwner(m_page, false);
        m_page->AddPageElement(element, true);
    }
    auto* reverse = new DT_RemovePageElementCommand(m_context.GetSceneId(), m_elements, m_manager);
    HandOver(*reverse);
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    return reverse;
}

// Transforming.

DT_TransformPageElementCommand::DT_TransformPageElementCommand(AS_DopeSheetId const& scene,
                                                               std::list<GR_PageElementObj*> const& elements,
                                                               GR_Matrix2x3 matrix, DT_DrawingToolManager& manager,
                                                               bool content)
    : DT_PageElementCommand(scene, manager)
    , m_matrix(matrix)
    , m_content(content)
{
    for (GR_PageElementObj* element : elements)
        m_keys.push_back(GetPageElementObjId(element));
}

// Takes the keys as they are, without searching the levels. The reverse is built this way, so the
// keys stay the same along the undo chain.
DT_TransformPageElementCommand::DT_TransformPageElementCommand(AS_DopeSheetId const& scene,
                                                               std::list<AS_DrawingKey> const& keys,
                                                               GR_Matrix2x3 const& matrix,
                                                               DT_DrawingToolManager& manager, bool content)
    : DT_PageElementCommand(scene, manager)
    , m_keys(keys)
    , m_matrix(matrix)
    , m_content(content)
{}

UT_Command* DT_TransformPageElementCommand::Execute()
{
    // A matrix without an inverse, such as a scale to zero width, is refused before any element is
    // touched, because the step could not be undone. A move by (30, -30) gets a reverse that moves
    // by (-30, 30).
    GR_Matrix2x3 inverse;
    if (!inverse.MatrixInverse(m_matrix))
        return nullptr;
    auto* reverse = new DT_TransformPageElementCommand(m_context.GetSceneId(), m_keys, inverse, m_manager, m_content);
    HandOver(*reverse);
    for (AS_DrawingKey const& key : m_keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        if (GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr)
            element->AddTransformation(m_matrix, m_content);
    }
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    return reverse;
}

// Restacking.

DT_ChangePageElementZOrderCommand::DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene,
                                                                     std::list<AS_DrawingKey> const& keys,
                                                                     DT_DrawingToolManager& manager, int action)
    : DT_PageElementCommand(scene, manager)
    , m_action(action)
    , m_keys(keys)
{}

DT_ChangePageElementZOrderCommand::DT_ChangePageElementZOrderCommand(AS_DopeSheetId const& scene,
                                                                     std::list<GR_PageElementObj*> const& elements,
                                                                     DT_DrawingToolManager& manager, int action)
    : DT_PageElementCommand(scene, manager)
    , m_action(action)
{
    for (GR_PageElementObj* element : elements)
        m_keys.push_back(GetPageElementObjId(element));
}

// The reverse records the order lists in its constructor, so it is built before the first move.
// Each move works on the stack the previous one left, so the order of the keys can change the
// result. An unknown m_action moves nothing but still returns a reverse.
UT_Command* DT_ChangePageElementZOrderCommand::Execute()
{
    auto* reverse = new DT_RestorePageElementZOrderCommand(m_context.GetSceneId(), m_keys, m_manager, m_action);
    HandOver(*reverse);
    for (AS_DrawingKey const& key : m_keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        if (!element || !element->GetOwner())
            continue;
        GR_PageObj* own = element->GetOwner();
        switch (m_action) {
        case eBringToFront: own->BringToFront(element); break;
        case eBringForward: own->BringForward(element); break;
        case eSendBackward: own->SendBackward(element); break;
        case eSendToBack: own->SendToBack(element); break;
        default: break;
        }
    }
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}

DT_RestorePageElementZOrderCommand::DT_RestorePageElementZOrderCommand(AS_DopeSheetId const& scene,
                                                                       std::list<AS_DrawingKey> const& keys,
                                                                       DT_DrawingToolManager& manager, int action)
    : DT_PageElementCommand(scene, manager)
    , m_keys(keys)
    , m_action(action)
{
    CPersistentStore out(&m_snapshot, true);
    out << static_cast<unsigned int>(keys.size());
    std::vector<GR_PageObj const*> written;
    for (AS_DrawingKey const& key : keys) {
        key.Store(out);
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        // One order list covers a whole page, so it goes with the first element found there. Keys
        // A and B on one page and C on another give the flags true, false, true and two lists.
        const bool list = element && std::find(written.begin(), written.end(), page) == written.end();
        out << list;
        if (list) {
            page->StoreOrderList(out);
            written.push_back(page);
        }
    }
    m_snapshot.Reset();
}

// The reverse stores no order lists. It repeats m_action on the same keys, starting from the order
// put back here, and takes a fresh snapshot when it runs. Restoring itself does not use m_action.
UT_Command* DT_RestorePageElementZOrderCommand::Execute()
{
    auto* reverse = new DT_ChangePageElementZOrderCommand(m_context.GetSceneId(), m_keys, m_manager, m_action);
    HandOver(*reverse);
    m_snapshot.Reset();
    CPersistentStore in(&m_snapshot, true);
    unsigned int count = 0;
    in >> count;
    for (unsigned int i = 0; i < count; ++i) {
        AS_DrawingKey key;
        key.Load(in);
        bool list = false;
        in >> list;
        if (!list)
            continue;
        if (GR_PageObj* page = GetPageObjPtr(key)) {
            page->UpdateOrderList(in);
        } else {
            unsigned long ids = 0;
            in >> ids;
            // Eight bytes are asked for per id, so a count of 5 asks for 40 before the loop
            // starts. The ull factor keeps the product in at least 64 bits where unsigned long has
            // 32.
            in.CheckBytesLeft(8ull * ids);
            for (unsigned long k = 0; k < ids; ++k) {
                UT_Id skipped{0};
                in >> skipped;
            }
        }
    }
    m_snapshot.Reset();
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}

// Restyling.

DT_ChangePageElementStyleCommand::DT_ChangePageElementStyleCommand(std::list<UT_Id> const& styles,
                                                                   std::list<AS_DrawingKey> const& keys,
                                                                   AS_DopeSheetId const& scene,
                                                                   DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
    , m_keys(keys)
    , m_styles(styles)
    , m_style(UT_Id::FromInt64(-1))
{}

// One style for all keys. m_styles stays empty, which is how Execute tells this form from a list
// of styles.
DT_ChangePageElementStyleCommand::DT_ChangePageElementStyleCommand(UT_Id const& style,
                                                                   std::list<AS_DrawingKey> const& keys,
                                                                   AS_DopeSheetId const& scene,
                                                                   DT_DrawingToolManager& manager)
    : DT_PageElementCommand(scene, manager)
    , m_keys(keys)
    , m_style(style)
{}

UT_Command* DT_ChangePageElementStyleCommand::Execute()
{
    // A list of styles must match the keys one to one, and this is checked before any change.
    // Styles 7 and 9 for keys A and B set A to 7 and B to 9, and the reverse carries their former
    // styles in the same order.
    if (!m_styles.empty() && m_styles.size() != m_keys.size())
        return nullptr;
    std::list<UT_Id> former;
    auto next = m_styles.begin();
    for (AS_DrawingKey const& key : m_keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        const UT_Id style = m_styles.empty() ? m_style : *next;
        // Steps on even when the element is missing, so that the keys after it still get their own
        // style.
        if (!m_styles.empty())
            ++next;
        // A missing element keeps its place in the list with the style it
        // is given, so that the reverse stays in step with the keys.
        former.push_back(element ? element->GetStyleID() : style);
        if (element)
            element->SetStyleID(style, true);
    }
    auto* reverse = new DT_ChangePageElementStyleCommand(former, m_keys, m_context.GetSceneId(), m_manager);
    HandOver(*reverse);
    UpdateAndRestore(AS_CellIteratorObserverData::eSelectionChanged);
    return reverse;
}

// Pens.

DT_ChangePageElemPenStyleCommand::DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene,
                                                                   std::list<AS_DrawingKey> const& keys,
                                                                   DT_DrawingToolManager& manager,
                                                                   std::vector<GR_PageElmPenStyle> const& pens)
    : DT_PageElementCommand(scene, manager)
    , m_keys(keys)
    , m_pens(pens)
{}

DT_ChangePageElemPenStyleCommand::DT_ChangePageElemPenStyleCommand(AS_DopeSheetId const& scene,
                                                                   std::list<GR_PageElementObj*> const& elements,
                                                                   DT_DrawingToolManager& manager,
                                                                   std::vector<GR_PageElmPenStyle> const& pens)
    : DT_PageElementCommand(scene, manager)
    , m_pens(pens)
{
    for (GR_PageElementObj* element : elements)
        m_keys.push_back(GetPageElementObjId(element));
}

UT_Command* DT_ChangePageElemPenStyleCommand::Execute()
{
    std::vector<GR_PageElmPenStyle> former;
    std::size_t next = 0;
    for (AS_DrawingKey const& key : m_keys) {
        GR_PageObj* page = GetPageObjPtr(key);
        GR_PageElementObj* element = page ? page->GetPageElementByID(key.element) : nullptr;
        // Keys beyond the last pen are left alone. With three elements found and two pens, the
        // first two change and former gets two entries, so the undo reaches the same two.
        if (!element || next >= m_pens.size())
            continue;
        // The pen is a reference into the element, so the old values have to be copied before the
        // setters run. The copy holds the whole style, but only colour and width are written, here
        // and on undo.
        GR_PageElmPenStyle& pen = element->GetPenStyle();
        former.push_back(pen);
        pen.SetColor(m_pens[next].GetColor());
        pen.SetWidth(m_pens[next].GetWidth());
        ++next;
        // The setters act on the pen and not on the element, so the element is marked as changed
        // separately.
        element->SetDirty(true);
    }
    auto* reverse = new DT_ChangePageElemPenStyleCommand(m_context.GetSceneId(), m_keys, m_manager, former);
    HandOver(*reverse);
    UpdateAndRestore(AS_CellIteratorObserverData::eTransitionPlaybackStep);
    return reverse;
}
