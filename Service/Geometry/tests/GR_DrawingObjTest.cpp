/*
 * Checks how a drawing object tracks change: two new drawings carry different stamps, an update
 * renews the drawing's stamp and then its parent's counter, and a cached shader stays until the
 * next update. TestDrawing fills in the virtual methods with empty results so that the base class
 * can be created. CountedShader reports its birth and death to an int owned by the test, which
 * shows when the last reference is dropped.
 */
#include "Service/Geometry/GR_DrawingObj.h"

#include "Service/Persistence/CPersistentStore.h"
#include "TestSupport/Canvas/CanvasTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A shader that counts the live ones.
class CountedShader : public TestShader
{
public:
    explicit CountedShader(int* alive)
        : m_alive(alive)
    {
        ++*m_alive;
    }
    ~CountedShader() override { --*m_alive; }

private:
    int* m_alive;
};

} // namespace

namespace {

class TestDrawing : public GR_DrawingObj
{
public:
    void Load(CPersistentStore&) override {}
    void Store(CPersistentStore&) const override {}
    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    GR_Box2d GetDeviceBBox(CGraphicOps&) const override { return GR_Box2d(); }
    bool IsIntersecting(const GR_BezierPath2d&) const override { return false; }
    void GetSnapData(GR_SnapData&) const override {}
};

} // namespace

TEST(GR_DrawingObj, new_drawings_are_unmodified_with_distinct_stamps)
{
    const TestDrawing a, b;
    EXPECT_FALSE(a.IsDrawingModified());
    EXPECT_NE(a.GetModificationStamp(), b.GetModificationStamp());
    EXPECT_LT(a.GetModificationStamp().Value(), b.GetModificationStamp().Value());
}

TEST(GR_DrawingObj, update_renews_the_stamp_and_then_the_parent_stamp)
{
    TestDrawing d;
    GR_DrawingObjModif page;
    d.setParentModifCounter(&page);
    const GR_DrawingObjModif before = d.GetModificationStamp();
    d.UpdateModificationFlags();
    EXPECT_TRUE(d.IsDrawingModified());
    EXPECT_NE(d.GetModificationStamp(), before);
    // Both stamps come from one rising sequence and the parent takes the next value, so the
    // difference is exactly 1.
    EXPECT_EQ(page.Value(), d.GetModificationStamp().Value() + 1);

    // This detaches page but leaves the drawing modified, so the second update must not move page.
    d.resetModifCounter();
    EXPECT_TRUE(d.IsDrawingModified());
    const uint64_t pageBefore = page.Value();
    d.UpdateModificationFlags();
    EXPECT_EQ(page.Value(), pageBefore);
}

TEST(GR_DrawingObj, shader_cache_lives_until_the_drawing_changes)
{
    int alive = 0;
    TestDrawing d;
    EXPECT_TRUE(d.getOptimizerShader().IsEmpty());
    SmPtr<VS_Shader> s(new CountedShader(&alive));
    d.setOptimizedShader(s);
    EXPECT_EQ(d.getOptimizerShader(), s);
    d.setOptimizedShader(s); // same shader: only the stamp is renewed
    EXPECT_EQ(d.getOptimizerShader(), s);
    // From here the cache holds the only reference; alive stays 1 until the update empties it.
    s.Release();
    EXPECT_EQ(alive, 1);
    d.UpdateModificationFlags();
    EXPECT_TRUE(d.getOptimizerShader().IsEmpty());
    EXPECT_EQ(alive, 0);
}
