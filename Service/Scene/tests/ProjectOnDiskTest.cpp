// A whole project on disk: what opening it deletes, and what a save that is
// killed at any moment leaves behind.

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestFiles.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Utilities/CvnTestSpec.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kScenes[] = {"Scene-001", "Scene-002"};
const char* const kLevels[] = {"Body", "Hand"};

class ProjectOnDiskTest : public ::testing::Test
{
protected:
    CvnTestTemp temp;
    RecordingMessageHandler boxes;
    QString folder = temp.file("Walk.qvpd");

    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eProjectExtension] = UT_String("qvp");
        UT_Config<UT_ConfigCore>::_stringConfigs[UT_ConfigCore::eDrawingExtension] = UT_String("qvd");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
    }
    void TearDown() override
    {
        UT_Config<UT_ConfigCore>::Reset();
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
    }

    // Two scenes, each with the levels Body and Hand of one exposed drawing.
    static void Furnish(CAnimationSetObj& set)
    {
        set.Set_AnimationSet_Name(UT_String("Walk"));
        for (int s = 0; s < 2; ++s) {
            CDopeSheetObj* scene = set.AddDopeSheet(UT_String("Scene"));
            for (const char* name : kLevels) {
                AS_VectorGraphicLevelObj* level =
                    AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId());
                scene->AddLevel(level);
                const DopeSheetDrawingId d = level->CreateDrawing();
                level->SetCellDrawingId(d, 0, 4);
                level->GetDrawing(d)->SetDrawingObj(new GR_VectorDrawingObj);
            }
        }
    }
    static std::vector<AS_DrawingLevelObj*> DrawingLevels(CAnimationSetObj& set)
    {
        std::vector<AS_DrawingLevelObj*> levels;
        for (std::size_t s = 0; s < set.GetDopeSheetCount(); ++s) {
            CDopeSheetObj* scene = set.GetDopeSheetAt(s);
            for (int i = 0; i < scene->GetNumberOfLevel(); ++i)
                if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(scene->GetLevelListElem(i).GetLevel()))
                    if (level->GetLevelType() == eVectorDrawingLevel)
                        levels.push_back(level);
        }
        return levels;
    }
    // Every file of the scenes' drawing folders, scene by scene in name order.
    std::vector<std::string> DrawingFiles() const
    {
        std::vector<std::string> files;
        for (const char* scene : kScenes)
            for (const QString& name : QDir(folder + "/" + scene + "/Drawing").entryList(QDir::Files, QDir::Name))
                files.push_back(std::string(scene) + "/" + name.toStdString());
        return files;
    }
};

} // namespace

TEST_F(ProjectOnDiskTest, opening_with_the_clean_up_on_keeps_every_drawing_and_the_next_save_deletes_the_stray)
{
    {
        CAnimationSetObj set;
        Furnish(set);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &set));
    }
    const std::vector<std::string> saved{"Scene-001/Body-1.qvd", "Scene-001/Hand-1.qvd", "Scene-002/Body-1.qvd",
                                         "Scene-002/Hand-1.qvd"};
    ASSERT_EQ(DrawingFiles(), saved);
    const auto drawings = Snapshot(folder + "/Scene-001/Drawing");
    writeFile(folder + "/Scene-001/Drawing/Old-3.qvd", "left by an earlier version");

    // Both switches count as on when the configuration does not name them.
    CAnimationSetObj opened;
    opened.SetRootDirectory(Spec(folder));
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(Spec(folder + "/Walk.qvp"), &opened));
    EXPECT_EQ(DrawingFiles(), (std::vector<std::string>{"Scene-001/Body-1.qvd", "Scene-001/Hand-1.qvd",
                                                        "Scene-001/Old-3.qvd", "Scene-002/Body-1.qvd",
                                                        "Scene-002/Hand-1.qvd"}))
        << "an open deletes nothing";
    const std::vector<AS_DrawingLevelObj*> levels = DrawingLevels(opened);
    ASSERT_EQ(levels.size(), 4u);
    for (AS_DrawingLevelObj* level : levels) {
        SCOPED_TRACE(level->GetLevelName().utf8());
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(0u);
        ASSERT_NE(drawing, nullptr) << "the cell keeps its drawing";
        EXPECT_NE(drawing->GetDrawingObj(), nullptr) << "and the drawing its file";
    }

    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &opened));
    opened.SaveWasSuccessfull();
    EXPECT_EQ(DrawingFiles(), saved) << "the stray goes with the next save";
    for (const auto& [name, bytes] : drawings)
        EXPECT_EQ(Snapshot(folder + "/Scene-001/Drawing").at(name), bytes) << name.toStdString();
    EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? std::string() : boxes.shown[0].text.utf8());
}
