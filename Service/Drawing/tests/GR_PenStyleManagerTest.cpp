/*
 * Checks how a brush pen and an eraser pen stay in step through an observable that holds the
 * current pen. A test edits the current pen in place and then sends an update whose kind says what
 * changed; the manager, itself an observer, copies the change to the pens it concerns. A recorder
 * on the same observable captures the notifications, so tests can also count them.
 */
#include "Service/Drawing/GR_PenStyleManager.h"

#include <gtest/gtest.h>

namespace {

// Keeps a copy of each update in order of arrival, which lets tests check both the number and the
// content.
struct PenUpdateRecorder : GR_PenStyleObserverInterface
{
    std::vector<OB_PenStyleUpdateData> seen;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { seen.push_back(data); }
};

// A manager over a private observable; the global one is left as found.
struct PenFixture
{
    // Declared before the manager, which is constructed with its address and is destroyed first.
    GR_PenStyleObservable observable;
    GR_PenStyleManager manager{&observable};
    PenUpdateRecorder recorder;
    PenFixture()
    {
        // The recorder must be attached before InitPenStyles, or the notification sent by the
        // first initialisation would be missed and the counts in the tests would be one lower.
        observable.AddObserver(&recorder);
        manager.InitPenStyles();
    }
    ~PenFixture() { observable.RemoveObserver(&recorder); }
    // Only the kind is filled in. The edit itself must already have been made on the current pen.
    void Send(std::int32_t kind)
    {
        OB_PenStyleUpdateData data;
        data.m_kind = kind;
        observable.UpdateAllObserver(nullptr, data);
    }
};

} // namespace

TEST(GR_PenStyleManager, init_sets_up_both_pens_with_the_brush_current)
{
    PenFixture p;
    for (CPenStyle const* pen : {&p.manager.GetBrushPen(), &p.manager.GetEraserPen()}) {
        EXPECT_EQ(pen->m_minimum, 3u);
        EXPECT_EQ(pen->m_maximum, 12u);
        EXPECT_EQ(pen->m_smoothness, 2u);
        EXPECT_EQ(pen->m_name, p.manager.GetBrushPen().m_name);
    }
    EXPECT_EQ(p.observable.m_currentPenStyle, &p.manager.GetBrushPen());
    ASSERT_EQ(p.recorder.seen.size(), 1u);
    EXPECT_EQ(p.recorder.seen[0].m_kind, 0);
    EXPECT_TRUE(p.recorder.seen[0].m_apply[0]);

    // Both carry the same name, so an edit of kind 0 reaches both.
    p.observable.m_currentPenStyle->m_maximum = 30;
    p.Send(0);
    EXPECT_EQ(p.manager.GetEraserPen().m_maximum, 30u);
    EXPECT_EQ(p.manager.GetActivePen().m_maximum, 30u);
}

TEST(GR_PenStyleManager, switching_twice_notifies_once)
{
    PenFixture p;
    p.manager.switchToEraserStyle();
    p.manager.switchToEraserStyle();
    // One update from the initialisation and one from the first switch; the repeated switch adds
    // none.
    ASSERT_EQ(p.recorder.seen.size(), 2u);
    EXPECT_EQ(p.recorder.seen[1].m_kind, 3);
    EXPECT_FALSE(p.recorder.seen[1].m_apply[0]);
    EXPECT_TRUE(p.recorder.seen[1].m_apply[3]);
    EXPECT_EQ(p.observable.m_currentPenStyle, &p.manager.GetEraserPen());
    p.manager.switchToBrushStyle();
    p.manager.switchToBrushStyle();
    EXPECT_EQ(p.recorder.seen.size(), 3u);
    EXPECT_TRUE(p.manager.IsBrushMode());
}

TEST(GR_PenStyleManager, a_colour_change_reaches_the_other_pen)
{
    PenFixture p;
    p.manager.switchToEraserStyle();
    // The eraser is current, so the edit lands there first and the update carries it over to the
    // brush.
    p.observable.m_currentPenStyle->m_colorId = UT_Id(42);
    p.Send(2);
    EXPECT_EQ(p.manager.GetBrushPen().m_colorId, UT_Id(42));
    EXPECT_EQ(p.manager.GetEraserPen().m_colorId, UT_Id(42));
}

TEST(GR_PenStyleManager, deleting_the_brushs_pen_copies_the_eraser)
{
    PenFixture p;
    p.manager.switchToEraserStyle();
    p.observable.m_currentPenStyle->m_name = UT_String("Eraser");
    p.observable.m_currentPenStyle->m_maximum = 40;
    p.Send(0); // the renamed eraser no longer carries the brush's name
    EXPECT_EQ(p.manager.GetBrushPen().m_name, UT_String("Pen"));
    CPenStyle deleted;
    deleted.m_name = UT_String("Pen");
    // Pens are matched by name. The brush still carries the deleted name, so it takes over the
    // eraser's name and its maximum of 40.
    p.manager.styleWasDelete(deleted);
    EXPECT_EQ(p.manager.GetBrushPen().m_name, UT_String("Eraser"));
    EXPECT_EQ(p.manager.GetBrushPen().m_maximum, 40u);
    CPenStyle unknown;
    unknown.m_name = UT_String("Nobody");
    // No pen has this name, so neither changes.
    p.manager.styleWasDelete(unknown);
    EXPECT_EQ(p.manager.GetEraserPen().m_maximum, 40u);
}

TEST(GR_PenStyleManager, a_second_init_registers_once)
{
    PenFixture p;
    p.manager.InitPenStyles();
    int registered = 0;
    // Adds 1 for each entry that is this manager. The fixture has already initialised once, so a
    // repeated registration would give 2.
    for (auto* o : p.observable.GetObservers())
        registered += o == &p.manager;
    EXPECT_EQ(registered, 1);
}
