/*
 * Checks that a stored page reaches the disk when the save journal is executed and reads back with
 * its panel, and that a file tagged as another drawing type is refused with one logged message.
 * The fixture supplies temporary file paths and a signing identity. Each test holds the journal or
 * the error log itself, so that it can execute or inspect it.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "PageTestSupport.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/DB_FileIO.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace page_test;

namespace {

class DatabaseManagerPages : public PageTest
{
protected:
    CvnTestTemp temp;

    void SetUp() override
    {
        PageTest::SetUp();
        SetBool(UT_ConfigCore::eOnePageElementPerPage, false);
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        // The identity and certificate are set through static functions and would otherwise carry
        // over into the next test.
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        PageTest::TearDown();
    }
    PL_FileSpec Spec(const char* name) const { return PL_FileSpec(UT_String(temp.file(name))); }
};

} // namespace

TEST_F(DatabaseManagerPages, a_page_takes_its_name_when_the_journal_is_carried_out_and_loads_back)
{
    const PL_FileSpec file = Spec("Page-1.qvd");
    UT_Id element{0};
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        GR_PageObj page;
        element = page.CreatePageElement(nullptr)->GetID();
        CDatabaseManager::StorePageObj(file, &page, nullptr, 7);
        // Storing has so far just added to the journal; the file takes its name in Execute.
        EXPECT_FALSE(QFileInfo::exists(temp.file("Page-1.qvd")));
        EXPECT_TRUE(journal->Execute());
    }
    ASSERT_TRUE(QFileInfo::exists(temp.file("Page-1.qvd")));
    GR_PageObj page;
    // Reads the file directly with the page type first, so a failure here points at the stored
    // file and not at LoadPageObj.
    EXPECT_NO_THROW(DB_FileIO().LoadSignedFile(file, &page, DB_FileIO::ePageDrawing, nullptr, true));
    GR_PageObj loaded;
    CDatabaseManager::LoadPageObj(file, &loaded, nullptr);
    EXPECT_NE(loaded.GetPageElementByID(element), nullptr);
}

TEST_F(DatabaseManagerPages, a_vector_drawing_file_is_refused_and_logged)
{
    const PL_FileSpec file = Spec("Other.qvd");
    // Taken before the load, so that the message the load adds can be counted here.
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        GR_VectorDrawingObj drawing;
        DB_FileIO().StoreTaggedFile(journal->AddNewFileEntry(file), &drawing, DB_FileIO::eVectorDrawing, 7, nullptr,
                                    DB_FileIO::kCurrentVersion);
    }
    GR_PageObj page;
    try {
        CDatabaseManager::LoadPageObj(file, &page, nullptr);
        // FAIL returns from the test and does not throw, so the handler below deals with the
        // load's exception alone.
        FAIL() << "loaded a file of another type";
    } catch (const DB_Exception& e) {
        EXPECT_EQ(e.GetMessage(), UT_String("Other.qvd is not a valid Celvane file.\n[E1021]"));
        ASSERT_EQ(log->GetMessageList().size(), 1u);
    }
}
