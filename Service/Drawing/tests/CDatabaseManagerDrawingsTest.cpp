/*
 * Stores drawings through CDatabaseManager and loads them back, checking the file names, signature
 * and file type on the way. The tests are written against a DrawingCase, whose functions hide the
 * concrete drawing class, and a fixture supplies a temporary directory and the signing identity. A
 * stored file first exists under a ".new" name and takes its real one when the save journal is
 * executed. A last test pins the bytes of an empty drawing.
 */
#include "Service/Persistence/CDatabaseManager.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/DB_Exception.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "TestSupport/CvnTestTemp.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <functional>
#include <string>
#include <vector>

namespace {

struct DrawingCase
{
    const char* name;
    DB_FileIO::FileType type;
    // A valid file type that is not the case's own, used to write a file that load has to refuse.
    DB_FileIO::FileType otherType;
    std::function<void(const PL_FileSpec&, const UT_String&)> store;
    std::function<UT_String(const PL_FileSpec&)> load;
    std::function<void(const PL_FileSpec&, DB_FileIO::FileType)> loadSignedAs;
};

template <class T>
void LoadSignedAs(const PL_FileSpec& file, DB_FileIO::FileType type)
{
    T drawing;
    // The drawing read here is discarded; callers care only whether the load throws.
    DB_FileIO().LoadSignedFile(file, &drawing, type, nullptr, true);
}

// Only the length of the name survives the round trip: "Ann" is stored as tag 3 and comes back as
// "nnn". Tests must therefore compare sizes, not text.
DrawingCase VectorCase()
{
    return {"vector drawing",
            DB_FileIO::eVectorDrawing,
            DB_FileIO::ePageDrawing,
            // The name travels as the tag of a layer: its length.
            [](const PL_FileSpec& file, const UT_String& name) {
                GR_VectorDrawingObj drawing;
                auto* layer = new GR_Layer(&drawing);
                layer->SetLayerTag(std::int32_t(name.size()));
                // Two zero indices make the layer the first one, where load finds it with
                // GetLayerAt(0u).
                UT_NodePosition at;
                at.Append(0);
                at.Append(0);
                drawing.InsertNodeAt(at, *new GR_LayerNode(layer));
                CDatabaseManager::StoreVectorObj(file, &drawing, nullptr, 7);
            },
            [](const PL_FileSpec& file) {
                GR_VectorDrawingObj drawing;
                CDatabaseManager::LoadVectorObj(file, &drawing, nullptr);
                GR_Layer* layer = drawing.GetLayerAt(0u);
                // A drawing that comes back without a layer gives an empty name, so the size check
                // fails instead of a null pointer being read.
                return layer ? UT_String(std::string(std::size_t(layer->GetLayerTag()), 'n')) : UT_String();
            },
            &LoadSignedAs<GR_VectorDrawingObj>};
}

class DatabaseManagerDrawings : public ::testing::TestWithParam<DrawingCase>
{
protected:
    CvnTestTemp temp;

    void SetUp() override
    {
        // Identity and certificate are set through static functions and would outlast the test,
        // which is why TearDown resets both.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }
    PL_FileSpec Spec(const char* name) const { return PL_FileSpec(UT_String(temp.file(name))); }
};

} // namespace

TEST_P(DatabaseManagerDrawings, a_drawing_takes_its_name_when_the_journal_is_carried_out_and_loads_back)
{
    const PL_FileSpec file = Spec("Drawing-1.qvd");
    {
        // Must be held before storing: the new file is entered in this journal and waits under its
        // ".new" name until Execute.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        GetParam().store(file, UT_String("Ann"));
        EXPECT_FALSE(QFileInfo::exists(temp.file("Drawing-1.qvd")));
        EXPECT_TRUE(QFileInfo::exists(temp.file("Drawing-1.qvd.new")));
        EXPECT_TRUE(journal->Execute());
    }
    EXPECT_FALSE(QFileInfo::exists(temp.file("Drawing-1.qvd.new")));
    ASSERT_TRUE(QFileInfo::exists(temp.file("Drawing-1.qvd")));
    EXPECT_NO_THROW(GetParam().loadSignedAs(file, GetParam().type)); // signed, of its own type
    EXPECT_EQ(GetParam().load(file).size(), 3u);
}

TEST_P(DatabaseManagerDrawings, a_file_of_the_other_drawing_type_is_refused_and_logged)
{
    const PL_FileSpec file = Spec("Other.qvd");
    // Held across the load, so that the message logged there can be compared with the exception.
    SmPtr<DB_ErrorLog> log = CDatabaseManager::GetErrorLog();
    {
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        GR_VectorDrawingObj drawing;
        // Writes a vector drawing under the wrong type directly, because CDatabaseManager's own
        // store function takes no type. The content is the right kind, so the type alone causes
        // the refusal.
        DB_FileIO().StoreTaggedFile(journal->AddNewFileEntry(file), &drawing, GetParam().otherType, 7, nullptr,
                                    DB_FileIO::kCurrentVersion);
    }
    // Caught by hand instead of with EXPECT_THROW, because the message text is compared as well.
    try {
        GetParam().load(file);
        FAIL() << "loaded a file of another type";
    } catch (const DB_Exception& e) {
        EXPECT_EQ(e.GetMessage(), UT_String("Other.qvd is not a valid Celvane file.\n[E1021]"));
        ASSERT_EQ(log->GetMessageList().size(), 1u);
        EXPECT_EQ(log->GetMessageList()[0], e.GetMessage());
    }
}

// The name function returns the same text for any parameter. GoogleTest needs unique names, so a
// second case needs a function that tells them apart.
INSTANTIATE_TEST_SUITE_P(Both, DatabaseManagerDrawings, ::testing::Values(VectorCase()),
                         [](const auto&) { return std::string("vector"); });

// Pins the typed bytes of an empty vector drawing: no trees, an empty
// recovery map.
TEST(GR_DrawingStandIns, pin_the_bytes_typed_as_id_202)
{
    GR_VectorDrawingObj drawing;
    DB_MemFile mem;
    CPersistentStore store(&mem, true);
    store.StoreObject(&drawing);
    const std::vector<unsigned char> expected = {0xCA, 0x00, 0x87, 0xD6, 0x12, 0x00, 0,
                                                 0,    0,    0,    0,    0,    0};
    // Compares the whole buffer, so a changed length fails as well as a changed byte.
    EXPECT_EQ(std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength()), expected);
}
