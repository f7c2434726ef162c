/*
 * Exercises a page, which holds its elements in a map by id and their stacking in a separate list
 * of ids, frontmost first. The fixture fixes the settings and registers the Letter style before a
 * page is constructed, because the constructor reads both. The tests follow elements through
 * creation, stacking, removal and destruction, and check that map, order list and current element
 * stay in step. The persistence tests rely on the page's stored form: styles, elements, order
 * list, frame, page style and current id.
 */
#include "Service/Geometry/Access/GR_PageObj.h"

#include "PageTestSupport.h"

#include "Service/Drawing/GR_SnapData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_PageStyle.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace page_test;

namespace {

class Page : public PageTest
{
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // With this setting off a new page starts without an element, so the tests know exactly
        // which elements a page holds. The tests that need other values set them before or after
        // creating the page.
        SetBool(UT_ConfigCore::eOnePageElementPerPage, false);
        // The Letter portrait style that new pages choose without preferences.
        SetInt(UT_ConfigCore::ePageFormatDefault, UT_PageFormat::eLetter);
        SetInt(UT_ConfigCore::ePageOrientationDefault, UT_PageFormat::ePortrait);
        // The repository returns the id under which the style is kept. A new page should find this
        // style from the two settings above, and the tests compare against the id.
        letter = GR_PageElementStyleRepository::Instance().AddStyle(
            new GR_PageStyle(UT_String("Letter"), UT_PageFormat::eLetter, UT_PageFormat::ePortrait));
    }
    UT_Id letter{0};
};

// Returns a copy, so a test can keep the order from before a move and compare it with the page's
// later order.
std::vector<UT_Id> ZOrder(const GR_PageObj& page)
{
    return std::vector<UT_Id>(page.GetZOrder().begin(), page.GetZOrder().end());
}

} // namespace

TEST_F(Page, a_new_page_takes_the_preferred_style_and_holds_no_element)
{
    GR_PageObj page;
    EXPECT_EQ(page.GetStyleID(), letter);
    EXPECT_EQ(page.GetPageFrameElement().GetStyleID(), letter);
    EXPECT_TRUE(page.GetPageElements().empty());
    // The page's box covers its elements, so it is empty here although the frame has a size.
    EXPECT_TRUE(page.GetWorldBBox().IsEmpty());
    EXPECT_TRUE(page.IsDrawingModified());
    const GR_Box2d frame = page.GetPageFrameElement().GetWorldBBox();
    // The frame is centred on the origin, so its top and bottom lie at equal distances, -3229 and
    // 3229.
    EXPECT_EQ(frame.m_min.y, -3229);
    EXPECT_EQ(frame.m_max.y, 3229);
    EXPECT_EQ(page.GetPageFrameElement().GetPenStyle().GetWidth(), 1u);
    EXPECT_EQ(page.GetPageFrameElement().GetPenStyle().GetColor().Packed(), VS_RGBA(0, 0, 0, 255).Packed());
}

TEST_F(Page, an_empty_page_snaps_to_its_four_edges)
{
    GR_PageObj page;
    GR_SnapData data;
    data.Add(Box(1, 1, 2, 2)); // cleared first
    page.GetSnapData(data);
    // The box added above would have left a third target. The two that remain let a box's left
    // side meet either vertical edge of the page.
    EXPECT_EQ(data.GetTargets(GR_SnapData::eMinX).size(), 2u);
    EXPECT_EQ(data.GetTargets(GR_SnapData::eMinX).begin()->first, -2500.0);
    EXPECT_EQ(data.GetTargets(GR_SnapData::eMaxY).rbegin()->first, 3229.0);
    data.SetSnappingModes(GR_SnapData::eAlignment);
    // The left side at -2480 is 20 away from the page edge at -2500 and within the tolerance of
    // 63, so the box has to move by -20.
    EXPECT_TRUE(data.Test(Box(-2480, 0, -2000, 100), 63, 63));
    EXPECT_DOUBLE_EQ(data.GetResult().offsetX, -20.0);
}

TEST_F(Page, with_entry_68_true_a_new_page_holds_one_white_panel_inside_the_margin)
{
    SetBool(UT_ConfigCore::eOnePageElementPerPage, true);
    GR_PageObj page;
    ASSERT_EQ(page.GetPageElements().size(), 1u);
    GR_PageElementObj* panel = page.GetPageElements().begin()->second;
    EXPECT_EQ(ZOrder(page), std::vector<UT_Id>{panel->GetID()});
    const GR_Box2d box = panel->GetWorldBBox();
    EXPECT_EQ(box.m_min.x, -2500);
    // The panel spans the full page width but stays 50 short of the top and bottom: -3229 + 50 =
    // -3179.
    EXPECT_EQ(box.m_min.y, -3179);
    EXPECT_EQ(box.m_max.x, 2500);
    EXPECT_EQ(box.m_max.y, 3179);
    EXPECT_EQ(panel->GetStyle()->GetBackgroundColor().Packed(), VS_RGBA(255, 255, 255, 255).Packed());
    EXPECT_EQ(panel->GetPenStyle().GetWidth(), 1u);
    // The frame's pen is white when the page has its own panel, and black on a page without one.
    EXPECT_EQ(page.GetPageFrameElement().GetPenStyle().GetColor().Packed(),
              VS_RGBA(255, 255, 255, 255).Packed());
    EXPECT_FALSE(page.GetWorldBBox().IsEmpty());
}

TEST_F(Page, the_current_element_falls_back_to_the_front_one_unless_entry_73_is_false)
{
    GR_PageObj page;
    GR_PageElementObj* back = page.CreatePageElement(nullptr);
    GR_PageElementObj* front = page.CreatePageElement(nullptr);
    // No element was made current, so the answer is the one created last, which lies in front. The
    // setting is consulted at the call: turning it off changes the answer of the same page to 0.
    EXPECT_EQ(page.GetCurrentPageElementID(), front->GetID());
    SetBool(UT_ConfigCore::eCurrentPageElementFallback, false);
    EXPECT_EQ(page.GetCurrentPageElementID(), UT_Id(0));
    EXPECT_TRUE(page.SetCurrentPageElement(back));
    EXPECT_EQ(page.GetCurrentPageElementID(), back->GetID());
    GR_PageElementObj stranger;
    // An element that is not on the page is refused, and so is an unknown id. The id 0 is accepted
    // and clears the choice.
    EXPECT_FALSE(page.SetCurrentPageElement(&stranger));
    EXPECT_FALSE(page.SetCurrentPageElementByID(UT_Id(77)));
    EXPECT_TRUE(page.SetCurrentPageElementByID(UT_Id(0)));
    EXPECT_EQ(page.GetCurrentPageElementID(), UT_Id(0));
}

TEST_F(Page, an_element_added_twice_has_two_entries_and_removal_drops_both)
{
    GR_PageObj page;
    GR_PageElementObj* element = page.CreatePageElement(nullptr);
    // Adding an element again puts its id into the order list a second time, so removal has to
    // drop all entries with that id and not just the first.
    page.AddPageElement(element, true);
    EXPECT_EQ(ZOrder(page), (std::vector<UT_Id>{element->GetID(), element->GetID()}));
    EXPECT_TRUE(page.RemovePageElement(element));
    EXPECT_TRUE(page.GetZOrder().empty());
    EXPECT_FALSE(page.RemovePageElement(element));
    // Null counts as success, unlike an element that the page no longer holds.
    EXPECT_TRUE(page.RemovePageElement(nullptr));
    EXPECT_EQ(element->GetOwner(), &page) << "a removed element keeps its owner";
    // The page no longer holds the element, so the test must delete it. The owner is cleared first
    // because an element's destructor reports to its owner.
    element->SetOwner(nullptr, false);
    delete element;
}

TEST_F(Page, z_order_moves_and_their_numbers_agree)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    GR_PageElementObj* c = page.CreatePageElement(nullptr); // front: c, b, a
    EXPECT_EQ(page.GetPageElementZOrder(a), 0);
    EXPECT_EQ(page.GetPageElementZOrder(c), 2);

    // Clears the flag that creating the elements has set, so that a needless change would show up
    // below.
    page.m_drawingModified = false;
    const GR_DrawingObjModif stamp = page.GetModificationStamp();
    // The element a is already at the back and c already at the front. Such a move must leave the
    // flag and the stamp alone, or the page would count as changed without any difference.
    page.SendToBack(a);
    page.BringToFront(c);
    EXPECT_FALSE(page.m_drawingModified) << "moving the end elements further changes nothing";
    EXPECT_EQ(page.GetModificationStamp(), stamp);

    // One step forward exchanges a with its neighbour b. Numbers count from the back while the
    // list starts at the front, so index 1 of three is also number 1.
    page.BringForward(a);
    EXPECT_EQ(ZOrder(page), (std::vector<UT_Id>{c->GetID(), a->GetID(), b->GetID()}));
    EXPECT_EQ(page.GetPageElementZOrder(a), 1);
    page.SendBackward(c);
    EXPECT_EQ(ZOrder(page), (std::vector<UT_Id>{a->GetID(), c->GetID(), b->GetID()}));
    page.BringToFront(b);
    EXPECT_EQ(page.GetPageElementZOrder(b), 2);
    GR_PageElementObj stranger;
    // An element that is not on the page gets the element count, 3, one more than the highest
    // valid number.
    EXPECT_EQ(page.GetPageElementZOrder(&stranger), 3);
}

TEST_F(Page, an_order_list_stored_before_a_move_restores_it)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    page.CreatePageElement(nullptr);
    const std::vector<UT_Id> before = ZOrder(page);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    // Only the order is written and read back, while the elements stay in place. The list can
    // therefore be restored as long as the page still holds the same elements.
    page.StoreOrderList(out);
    page.BringToFront(a);
    ASSERT_NE(ZOrder(page), before);
    CPersistentStore in(&mem, true);
    page.UpdateOrderList(in);
    EXPECT_EQ(ZOrder(page), before);
    EXPECT_FALSE(page.IsIntersecting(Polygon({{-1e5, -1e5}, {1e5, -1e5}, {1e5, 1e5}})));
}

TEST_F(Page, deleting_an_element_does_not_recurse_and_destruction_detaches)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    // The page deletes the element, and the element's destructor calls back into the page. That
    // nested call must not delete again or disturb the remaining entry.
    EXPECT_TRUE(page.DeletePageElement(a));
    EXPECT_EQ(page.GetPageElements().size(), 1u);
    delete b; // its destructor tells the page
    EXPECT_TRUE(page.GetPageElements().empty());
    EXPECT_TRUE(page.GetZOrder().empty());
}

TEST_F(Page, a_layer_change_marks_the_page_modified_through_the_parent_stamp)
{
    GR_PageObj page;
    GR_PageElementObj* element = page.CreatePageElement(nullptr);
    page.m_drawingModified = false;
    EXPECT_FALSE(page.IsDrawingModified());
    const GR_DrawingObjModif stamp = page.GetModificationStamp();
    // The change is made on a layer's drawing, two levels below the page. It must travel through
    // the element to the page, giving it a new stamp and making it report as modified.
    element->GetLayerDrawing(0)->UpdateModificationFlags();
    EXPECT_NE(page.GetModificationStamp(), stamp);
    EXPECT_TRUE(page.IsDrawingModified());
    EXPECT_TRUE(page.ContainsDrawing(element->GetLayerDrawing(0)));
    GR_VectorDrawingObj other;
    // The test looks for this very object: another empty drawing does not match.
    EXPECT_FALSE(page.ContainsDrawing(&other));
}

TEST_F(Page, lassoed_elements_come_frontmost_first)
{
    GR_PageObj page;
    GR_PageElementObj* back = page.CreatePageElement(nullptr);
    GR_PageElementObj* front = page.CreatePageElement(nullptr);
    GR_PageElementObj* away = page.CreatePageElement(nullptr);
    const UT_Id square = AddSquareStyle(0, 0, 100, 100);
    for (GR_PageElementObj* e : {back, front, away})
        e->SetStyleID(square, false);
    // The box is set after the style because the transform is worked out from the style's contour.
    // This moves the panel out of the lasso's reach.
    away->SetBBox(Box(1000, 1000, 1100, 1100));
    // The stacking is now front, away, back. The result keeps that order and leaves out the one
    // that the lasso misses.
    page.BringToFront(front);
    std::list<GR_PageElementObj*> hit;
    page.GetIntersectingPageElements(Polygon({{-10, -10}, {200, -10}, {200, 200}, {-10, 200}}), hit);
    EXPECT_EQ(hit, (std::list<GR_PageElementObj*>{front, back}));
}

TEST_F(Page, a_page_stores_each_style_once_and_loads_back_byte_for_byte)
{
    GR_PageObj page;
    GR_PageElementObj* a = page.CreatePageElement(nullptr);
    GR_PageElementObj* b = page.CreatePageElement(nullptr);
    const UT_Id shared = AddSquareStyle(0, 0, 100, 100);
    // Both elements use this style and the page uses its own, so three references must lead to two
    // stored styles.
    a->SetStyleID(shared, false);
    b->SetStyleID(shared, false);
    b->AddLayer(false, UT_String("Ink"), nullptr, 1, -1);
    page.SetCurrentPageElement(a);
    const Bytes stored = StoredObject(page);

    // Styles in id order: the shared one and the page's, each once.
    Bytes head = {0xCE, 0x00, 2, 0, 0, 0};
    std::vector<UT_Id> ids = {letter, shared};
    // Sorted here so that the expectation does not depend on which of the two ids is the lower.
    std::sort(ids.begin(), ids.end());
    appendLE(head, std::uint64_t(ids[0].GetValue()), 8);
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + head.size()), head);
    // The current id closes the form.
    Bytes tail;
    appendLE(tail, std::uint64_t(a->GetID().GetValue()), 8);
    EXPECT_EQ(Bytes(stored.end() - 8, stored.end()), tail);

    // Empties the repository, so the two styles counted below can only have come from the stored
    // bytes.
    GR_PageElementStyleRepository::Instance().ResetForTesting();
    std::unique_ptr<CPersistentObjBase> back(LoadObject(stored));
    auto* loaded = dynamic_cast<GR_PageObj*>(back.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(GR_PageElementStyleRepository::Instance().GetStyleList().size(), 2u);
    EXPECT_EQ(loaded->GetPageElements().size(), 2u);
    EXPECT_EQ(ZOrder(*loaded), ZOrder(page));
    EXPECT_EQ(loaded->GetCurrentPageElementID(), a->GetID());
    EXPECT_EQ(StoredObject(*loaded), stored);
    for (const auto& [id, element] : loaded->GetPageElements())
        EXPECT_EQ(element->GetOwner(), loaded);
}

TEST_F(Page, damaged_pages_are_refused_and_keep_what_they_held)
{
    GR_PageObj page;
    page.CreatePageElement(nullptr)->SetStyleID(AddSquareStyle(0, 0, 10, 10), false);
    page.CreatePageElement(nullptr);
    const Bytes stored = StoredObject(page);
    const Bytes body(stored.begin() + 2, stored.end());
    GR_PageObj target;
    GR_PageElementObj* kept = target.CreatePageElement(nullptr);
    EXPECT_EQ(TruncationsAccepted(body, [&](CPersistentStore& s) { target.Load(s); }), std::vector<std::size_t>{});
    // The same pointer is expected back: a refused load must not replace or free the element that
    // the page already holds.
    EXPECT_EQ(target.GetPageElementByID(kept->GetID()), kept);
    EXPECT_EQ(target.GetPageElements().size(), 1u);
}

TEST_F(Page, counts_past_the_bytes_left_are_refused)
{
    // The form contains three counts: styles, elements and order entries. With the earlier ones at
    // zero nothing lies between them, so each pass places the huge value in the next count.
    for (int field = 0; field < 3; ++field) {
        Bytes bytes;
        for (int i = 0; i < field; ++i)
            appendLE(bytes, 0, 4);
        appendLE(bytes, 0x7FFFFFFF, 4);
        // Leaves some bytes to read, but far fewer than the count of 0x7FFFFFFF promises. Load
        // must throw in all three cases.
        bytes.resize(bytes.size() + 30, 0);
        GR_PageObj target;
        DB_MemFile mem;
        Append(mem, bytes);
        CPersistentStore in(&mem, true);
        EXPECT_NE(MessageOf([&] { target.Load(in); }), "(no exception)") << field;
    }
}

TEST_F(Page, two_elements_under_one_id_keep_the_second_and_free_the_first)
{
    GR_PageObj page;
    GR_PageElementObj* element = page.CreatePageElement(nullptr);
    const Bytes one = StoredObject(*element);
    DB_MemFile mem;
    CPersistentStore out(&mem, true);
    // Writes no styles and two elements. The two copies appended below have the same bytes and
    // thus the same id, and they go to the memory file that this store also writes to.
    out << 0u << 2u;
    Append(mem, one);
    Append(mem, one);
    // An empty order list, followed by the frame, the page style and a current id of 0, completes
    // a form that Load accepts.
    out << 0u;
    page.GetPageFrameElement().Store(out);
    page.StoreStyle(out);
    out << UT_Id(0);
    GR_PageObj target;
    CPersistentStore in(&mem, true);
    target.Load(in);
    EXPECT_EQ(target.GetPageElements().size(), 1u);
}
