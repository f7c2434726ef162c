/*
 * Stores a catalogue root in a temporary file and loads it back by name, then overwrites the file
 * with an object of another class, for which the loader must return null.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <memory>

TEST(CDatabaseManager, a_template_root_round_trips_and_another_class_loads_as_null)
{
    CvnTestTemp temp;
    const PL_FileSpec file(UT_String(temp.file("Local.qvc")));
    QV_CatalogRootNode root(UT_String("Local"));
    CDatabaseManager::StoreTemplateRoot(file, &root);
    std::unique_ptr<QV_CatalogRootNode> back(CDatabaseManager::LoadTemplateRoot(file));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), UT_String("Local"));

    // A registered class that is no catalogue root.
    DB_MemFile* other = new DB_MemFile;
    // Written under the same catalogue file type as before, so what differs is the class of the
    // stored object.
    DB_FileIO().StoreDynamicFile(file, other, DB_FileIO::eTemplateCatalog);
    delete other;
    EXPECT_EQ(CDatabaseManager::LoadTemplateRoot(file), nullptr);
}
