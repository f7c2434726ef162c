#include "GUI/SoundEditor/SE_EditSoundLevelCmd.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

using namespace SceneTests;

namespace {

class EditSoundLevelCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_CoreConfig::_boolConfigs[UT_ConfigCore::eAdjustSoundLength] = false;
        project = BuildProject("scene Main\nsound Voice:\n");
        project->SettingsChanged(24, 640, 480);
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneNamed(*project, "Main");
        voice = dynamic_cast<AS_SoundLevel*>(LevelNamed(*scene, "Voice"));
        ASSERT_NE(voice, nullptr);
        Place(0, 10);
        Place(20, 30);
        voice->SetStreamed(true);
    }
    void TearDown() override
    {
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_CoreConfig::_boolConfigs.erase(UT_ConfigCore::eAdjustSoundLength);
    }
    void Place(std::uint32_t start, std::uint32_t stop)
    {
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(16000, 0.25f));
        UT_SharedPtr<SE_SoundData> sound = project->GetSoundFileManager()->CreateWithPtr(
            UT_String("tone.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
        SE_SoundBufferDesc d;
        d.m_startFrame = start;
        d.m_stopFrame = stop;
        d.m_stopTime = float(stop - start) / 24.0f;
        ASSERT_GT(voice->Import(sound, d, false), 0);
    }
    std::vector<long> Starts() const
    {
        std::vector<long> out;
        for (const AS_DopeSheetSoundCell& c : voice->GetCells())
            out.push_back(c.GetStartFrame());
        return out;
    }
    AS_CellIterator Cells() const { return AS_CellIterator(scene, scene->GetSPCompositionOrder()); }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
};

TEST_F(EditSoundLevelCmdTest, the_edited_list_replaces_the_clips_and_undo_and_redo_swap_it_back_and_forth)
{
    std::vector<AS_DopeSheetSoundCell> edited;
    voice->GetSoundCellList(edited);
    delete edited.front().GetSoundBuffer();
    edited.erase(edited.begin());
    SE_EditSoundLevelCmd edit(project.get(), voice->GetLevelId(), Cells(), edited, false, scene->GetId());
    EXPECT_EQ(edit.GetSize(), int(edited.front().GetSize()));

    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    ASSERT_TRUE(undo.ExecuteCommand(&edit, UT_String("Edit Sound Element")));
    EXPECT_EQ(Starts(), (std::vector<long>{20}));
    EXPECT_FALSE(voice->IsStreamed());
    EXPECT_TRUE(edit.GetClips().empty());

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
    EXPECT_TRUE(voice->IsStreamed());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(Starts(), (std::vector<long>{20}));
    EXPECT_FALSE(voice->IsStreamed());
}

TEST_F(EditSoundLevelCmdTest, an_element_that_has_gone_gives_no_reverse_and_an_unused_edit_frees_its_clips)
{
    std::vector<AS_DopeSheetSoundCell> edited;
    voice->GetSoundCellList(edited);
    SE_EditSoundLevelCmd missing(project.get(), DopeSheetLevelId(9999), Cells(), edited, true, scene->GetId());
    EXPECT_EQ(missing.Execute(), nullptr);
    EXPECT_EQ(missing.GetClips().size(), 2u);
    EXPECT_EQ(Starts(), (std::vector<long>{0, 20}));
}

} // namespace
