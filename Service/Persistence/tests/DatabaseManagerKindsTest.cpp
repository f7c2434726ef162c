/*
 * Checks that CDatabaseManager passes calls on to operations objects installed at run time, and
 * how each call fails when none is installed. The installed pointer outlives a single test, so a
 * test that installs operations must remove them again.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_Exception.h"

#include <gtest/gtest.h>

// This test program links none of the stored classes, so none of their
// operations are installed: each call fails cleanly instead of reaching code
// that is not there.
TEST(CDatabaseManager, a_kind_whose_library_is_not_linked_fails_with_an_exception)
{
    const PL_FileSpec file(UT_String("/nonexistent/drawing.qvd"));
    EXPECT_THROW(CDatabaseManager::StoreVectorObj(file, nullptr, nullptr, AS_NoDopeSheetId), DB_Exception);
    EXPECT_THROW(CDatabaseManager::LoadPageObj(file, nullptr, nullptr), DB_Exception);
    EXPECT_THROW(CDatabaseManager::LoadBitmapObj(file, nullptr), DB_Exception);
    EXPECT_THROW(CDatabaseManager::LoadTemplateRoot(file), DB_Exception);

    // Unlike the calls above, storing an animation set does not throw: it returns false and leaves
    // its message in the log.
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(file, nullptr));
    EXPECT_FALSE(log->IsEmpty());
    // The failure was expected, so the log must not show itself when it is destroyed.
    log->displayOnDestroy = false;
}

namespace {

struct CountingDrawingOperations : DB_DrawingOperations
{
    int stores = 0;
    void StoreVectorObj(const PL_FileSpec&, GR_VectorDrawingObj*, CM_PaletteList*, const AS_DopeSheetId&) override
    {
        ++stores;
    }
    void LoadVectorObj(const PL_FileSpec&, GR_VectorDrawingObj*, CM_PaletteList*) override {}
};

} // namespace

TEST(CDatabaseManager, installed_operations_receive_the_call_until_uninstalled)
{
    CountingDrawingOperations operations;
    CDatabaseManager::InstallOperations(&operations);
    CDatabaseManager::StoreVectorObj(PL_FileSpec(UT_String("/tmp/x.qvd")), nullptr, nullptr, 3);
    EXPECT_EQ(operations.stores, 1);
    // The cast tells which kind of operations to remove. Without this step the manager would keep
    // a pointer to a local object that dies with the test.
    CDatabaseManager::InstallOperations(static_cast<DB_DrawingOperations*>(nullptr));
    EXPECT_THROW(CDatabaseManager::StoreVectorObj(PL_FileSpec(UT_String("/tmp/x.qvd")), nullptr, nullptr, 3),
                 DB_Exception);
}
