/*
 * Checks which scenes and frames an export visits. InitIterator fixes the mode or range, then
 * GetNextIterator fills a cell iterator for one scene after another until it returns false.
 * GetExportRange works on a cell iterator that already has a selection and lists the frames where
 * a drawing or a key changes. Ranges are given counting from 1, while cell iterators report frames
 * from 0.
 */
#include "Service/Scene/AS_SceneExportIterator.h"

#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SceneTransitionUtils.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Functions/CFunctionBase.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A vector level showing the given drawing ids frame by frame.
AS_DrawingLevelObj* ExportDrawingLevel(CDopeSheetObj& scene, std::vector<int> cells)
{
    AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId());
    std::set<int> made;
    for (std::size_t f = 0; f < cells.size(); ++f) {
        // Each drawing id is inserted once, on its first use, before a cell refers to it. The
        // cells 1, 1, 1, 2, 2, 2 insert two drawings and fill six frames.
        if (made.insert(cells[f]).second)
            level->GetCommon()->InsertDrawing(cells[f]);
        level->SetCellDrawingId(cells[f], unsigned(f), 1);
    }
    // The scene receives the level here and the test never deletes it; the returned pointer is
    // only for further edits.
    scene.AddLevel(level);
    return level;
}

// A project whose scenes all show drawing 1 on every frame, so the last drawn frame is frames - 1.
// It needs at least one scene, because the first one is made current.
struct ExportProject
{
    explicit ExportProject(int scenes, int frames = 20)
    {
        for (int i = 0; i < scenes; ++i) {
            CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene"));
            ExportDrawingLevel(*scene, std::vector<int>(std::size_t(frames), 1));
            // The parameter hides the member of the same name, hence the explicit this.
            this->scenes.push_back(scene);
        }
        project.SetCurrentDopeSheet(this->scenes.front());
    }
    CAnimationSetObj project;
    // Points at sheets that belong to the project above, in the order they were added.
    std::vector<CDopeSheetObj*> scenes;
};

} // namespace

// With the middle scene hidden the walk gives the first and third, and the total is 2 * 20 = 40
// frames. The total is asked of a new exporter, as the first one has already been walked to its
// end.
TEST(AS_SceneExportIterator, the_whole_animation_skips_hidden_scenes)
{
    ExportProject p(3);
    p.scenes[1]->SetVisible(false);
    AS_SceneExportIterator exporter;
    exporter.InitIterator(&p.project, AS_SceneExportIterator::eAllFrames);
    EXPECT_TRUE(exporter.ExportFullAnimation());
    AS_CellIterator it;
    std::vector<CDopeSheetObj*> seen;
    while (exporter.GetNextIterator(it))
        seen.push_back(it.GetDopeSheet());
    EXPECT_EQ(seen, (std::vector<CDopeSheetObj*>{p.scenes[0], p.scenes[2]}));
    EXPECT_FALSE(exporter.GetNextIterator(it));
    AS_SceneExportIterator fresh;
    fresh.InitIterator(&p.project, AS_SceneExportIterator::eAllFrames);
    EXPECT_EQ(fresh.GetTotalNbOfFrames(), 40);
}

// The scene has 20 drawn frames, so 15 to 40 is cut to 15 to 20, which is 14 to 19 counted from 0.
TEST(AS_SceneExportIterator, ranges_count_from_1_and_stop_at_the_last_drawn_frame)
{
    struct Case
    {
        const char* name;
        int from, to;
        int top, bottom;
    };
    const Case cases[] = {
        {"5 to 10", 5, 10, 4, 9},
        {"past the last drawing", 15, 40, 14, 19},
        {"starting past it", 25, 30, -1, -1},
        {"reversed", 3, 2, -1, -1},
    };
    for (const Case& c : cases) {
        ExportProject p(1);
        AS_SceneExportIterator exporter;
        exporter.InitIterator(&p.project, true, c.from, c.to);
        EXPECT_FALSE(exporter.ExportFullAnimation());
        AS_CellIterator it;
        // A range with nothing in it still answers true once, with an empty selection. Callers
        // have to test the selection and not just the return value.
        ASSERT_TRUE(exporter.GetNextIterator(it)) << c.name;
        // -1: nothing to export.
        EXPECT_EQ(it.IsEmptySelection(), c.top < 0) << c.name;
        if (c.top >= 0) {
            EXPECT_EQ(it.GetTopFrame(), c.top) << c.name;
            EXPECT_EQ(it.GetBottomFrame(), c.bottom) << c.name;
        }
        EXPECT_FALSE(exporter.GetNextIterator(it)) << c.name << ": one scene answers once";
    }
}

TEST(AS_SceneExportIterator, drawing_changes_and_key_frames)
{
    CDopeSheetObj scene(1);
    ExportDrawingLevel(scene, {1, 1, 1, 2, 2, 2});
    AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
    // The scene holds a single level, so index 0 of the group picks it. GetExportRange reads this
    // selection.
    it.SetSelection(AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    AS_SceneExportIterator drawings;
    drawings.InitIterator(nullptr, AS_SceneExportIterator::eDrawingChanges, true, 0, 0);
    // Frame 0 counts as a change because a drawing first appears there; the next one is at 3,
    // where drawing 2 replaces 1.
    EXPECT_EQ(drawings.GetExportRange(it), (std::vector<int>{0, 3}));
    AS_SceneExportIterator allLevels;
    allLevels.InitIterator(nullptr, false, AS_SceneExportIterator::eDrawingChanges, 0, 0);
    EXPECT_TRUE(allLevels.GetExportRange(it).empty()) << "drawing changes need the current level only";

    CDopeSheetObj pegScene(2);
    // A new peg of 11 frames has its curves' keys at 0 and 10.
    AS_PegLevelObj* peg = AS_PegLevelObj::BuildPeg(UT_String("Peg"), pegScene.GetNextLevelId(), 11);
    CFunctionBase* rotation = peg->GetCommonPegLevel()->GetPegRotationAngle();
    ASSERT_NE(rotation, nullptr);
    // Adds a key between the two ends, which should show up between 0 and 10 in the sorted result.
    rotation->AddPoint(false, false, 5, 45, false);
    pegScene.AddLevel(peg);
    AS_CellIterator keyed(&pegScene, pegScene.GetSPCompositionOrder());
    keyed.SetSelection(AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
    AS_SceneExportIterator keys;
    keys.InitIterator(nullptr, AS_SceneExportIterator::eKeyFrames);
    EXPECT_EQ(keys.GetExportRange(keyed), (std::vector<int>{0, 5, 10}));
}

// The start returned must agree with the one computed by the transition utilities. The bottom
// frame is inclusive, so frames 0 to length make length + 1 frames.
TEST(AS_SceneExportIterator, the_sound_export_takes_the_scene_length_and_one_more_frame)
{
    ExportProject p(2, 24);
    AS_SceneExportIterator exporter;
    exporter.InitIterator(&p.project, AS_SceneExportIterator::eAllFrames);
    AS_CellIterator it;
    int length = 0;
    const int start = AS_SceneTransitionUtils::getDopesheetGlobalStartFrame(&p.project, p.scenes[1], &length);
    EXPECT_EQ(exporter.initIteratorForSoundExport(it, p.scenes[1]), start);
    EXPECT_GT(length, 0);
    EXPECT_EQ(it.GetTopFrame(), 0);
    EXPECT_EQ(it.GetBottomFrame(), length);
}
