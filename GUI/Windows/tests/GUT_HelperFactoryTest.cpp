/*
 * Checks how GUT_HelperFactory makes, reuses and deletes its helpers. Makers registered per level
 * kind count what they create, the helper's destructor counts what goes away, and the two totals
 * show that helpers are cached and owned by the factory.
 */
#include "GUI/Windows/DS_GridItemTypeHelperAbstract.h"
#include "GUI/Windows/GUT_HelperFactory.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {
int g_made = 0;
int g_deleted = 0;

struct Helper : DS_GridItemTypeHelperAbstract
{
    using DS_GridItemTypeHelperAbstract::DS_GridItemTypeHelperAbstract;
    ~Helper() override { ++g_deleted; }
    void PaintLevel(QPainter*, const QRect&, const AS_DopeSheetLevelObj*, int) override {}
    QWidget* CreateEditor(QWidget*, const AS_DopeSheetLevelObj*, int) override { return nullptr; }
    QMenu* ShowContextMenu(AS_DopeSheetLevelObj*, int, std::vector<QAction*>&) override { return nullptr; }
    QMenu* ShowTopContextMenu(AS_DopeSheetLevelObj*) override { return nullptr; }
};
// Adds nothing but a type of its own, so that typeid can tell which maker ran.
struct VectorHelper : Helper
{
    using Helper::Helper;
};
struct SoundHelper : Helper
{
    using Helper::Helper;
};

template <class H>
GUT_HelperFactory::Maker Make()
{
    return [](const DS_DopeSheetGridItem* item) {
        ++g_made;
        return new H(item);
    };
}

// Makes distinct fake addresses, such as 0x2000 for Item(2). They are only stored and compared;
// dereferencing one would be undefined behaviour.
const DS_DopeSheetGridItem* Item(int n)
{
    return reinterpret_cast<const DS_DopeSheetGridItem*>(static_cast<std::uintptr_t>(0x1000 * n));
}
} // namespace

TEST(GUT_HelperFactory, one_helper_per_level_kind_pointed_at_the_item_that_asked_last)
{
    g_made = g_deleted = 0;
    {
        GUT_HelperFactory factory;
        factory.RegisterHelperKind(eVectorDrawingLevel, Make<VectorHelper>());
        // Same maker, different kind: the cache goes by kind, so this makes a second VectorHelper.
        factory.RegisterHelperKind(ePageLevel, Make<VectorHelper>());
        factory.RegisterHelperKind(eSoundLevel, Make<SoundHelper>());

        DS_GridItemTypeHelperAbstract* first = factory.GetGridItemHelper(eVectorDrawingLevel, Item(1));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetGridItem(), Item(1));
        // The same helper comes back, now pointing at the new item, so its item changes for
        // earlier holders as well.
        EXPECT_EQ(factory.GetGridItemHelper(eVectorDrawingLevel, Item(2)), first);
        EXPECT_EQ(first->GetGridItem(), Item(2));

        DS_GridItemTypeHelperAbstract* page = factory.GetGridItemHelper(ePageLevel, Item(3));
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page, first);
        EXPECT_EQ(typeid(*page), typeid(*first));
        EXPECT_EQ(typeid(*factory.GetGridItemHelper(eSoundLevel, Item(4))), typeid(SoundHelper));

        // Asked twice, because a kind without a maker must give null on repeated lookups too.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(factory.GetGridItemHelper(ePegLevel, Item(5)), nullptr);
            EXPECT_EQ(factory.GetGridItemHelper(eCameraLevel, Item(5)), nullptr);
        }
        EXPECT_EQ(g_made, 3);
        EXPECT_EQ(g_deleted, 0);
    }
    // Leaving the inner scope destroyed the factory, and its three helpers with it.
    EXPECT_EQ(g_deleted, 3);
}
