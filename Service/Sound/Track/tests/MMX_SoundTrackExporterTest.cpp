/*
 * Checks how the exporter gathers the sounds of a project's scenes into one collection placed on a
 * common track. The small tests call its static range and pause rules directly. The larger ones
 * build a two-scene project, publish it through CAnimationSetObj::s_pAS, walk it with
 * AS_SceneExportIterator and hand both iterator and collection to DoExport. That call places sound
 * levels by default, and drawing annotations when its third argument is true.
 */
#include "Service/Sound/Track/MMX_SoundTrackExporter.h"

#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SceneExportIterator.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/Engine/MMX_SoundEngine.h"

#include <gtest/gtest.h>

TEST(MMX_SoundTrackExporter, a_clip_is_kept_when_it_sounds_in_the_range)
{
    const struct
    {
        const char* name;
        int s, e;
        bool kept;
    } cases[] = {
        {"starts at the top", 10, 12, true},
        {"starts inside", 15, 30, true},
        {"starts at the bottom", 20, 25, false},
        {"ends inside", 5, 11, true},
        {"ends at the bottom", 5, 20, true},
        {"ends at the top", 5, 10, false},
        {"spans the range", 5, 25, true},
        {"before it", 0, 8, false},
        {"after it", 21, 30, false},
    };
    // Both ranges leave out their end frame, so a clip sounds when s < 20 and e > 10. A clip
    // 20..25 starts too late and one 5..10 ends too early, though both touch the range.
    for (const auto& c : cases)
        EXPECT_EQ(MMX_SoundTrackExporter::Sounds(c.s, c.e, 10, 20), c.kept) << c.name;
}

namespace {
UT_SharedPtr<SE_SoundData> Second(const char* name)
{
    // Three seconds of a constant level, longer than the 1.5 s that the clip below uses.
    const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(22050 * 3, 0.25f));
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String(name));
    return s;
}
} // namespace

TEST(MMX_SoundTrackExporter, scenes_follow_each_other_on_the_track)
{
    MMX_SoundEngine::Install();
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    // The global points at a local project, so it is set back to null before the project goes out
    // of scope.
    CAnimationSetObj::s_pAS = &project;
    for (int i = 0; i < 2; ++i) {
        CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene"));
        AS_DrawingLevelObj* drawings = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId());
        drawings->GetCommon()->InsertDrawing(1);
        // Drawing 1 is held for 48 cells, which gives the scene its length and puts the second
        // scene 48 frames down the track.
        for (unsigned f = 0; f < 48; ++f)
            drawings->SetCellDrawingId(1, f, 1);
        scene->AddLevel(drawings);
        AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Sound"), scene->GetNextLevelId());
        scene->AddLevel(sound);
        SE_SoundBufferDesc d;
        // Frames 4 to 40 are 36 frames, and 36 / 24 matches the stop time of 1.5 s.
        d.m_startFrame = 4;
        d.m_stopFrame = 40;
        d.m_stopTime = 1.5f;
        ASSERT_NE(sound->Import(Second(i ? "b.wav" : "a.wav"), d, false), 0) << i;
    }
    project.SetCurrentDopeSheet(project.GetDopeSheetAt(0));
    AS_SceneExportIterator it;
    it.InitIterator(&project, AS_SceneExportIterator::eAllFrames);
    AS_SoundCol col;
    // A leftover element that DoExport must clear: two elements are expected afterwards, not
    // three.
    col.push_back(AS_SoundColElem(nullptr));
    MMX_SoundTrackExporter().DoExport(it, col);
    ASSERT_EQ(col.size(), 2u);
    EXPECT_EQ(col[0].m_offset + col[0].m_startFrame, 4);
    EXPECT_EQ(col[1].m_offset + col[1].m_startFrame, 4 + 48) << "the second scene is 48 frames later";
    EXPECT_EQ(col.GetLastFrame(), 40 + 48);
    CAnimationSetObj::s_pAS = nullptr;
}

TEST(MMX_SoundTrackExporter, pauses_are_whole_frames_at_the_frame_rate)
{
    EXPECT_EQ(MMX_SoundTrackExporter::PauseFrames(1000, 24), 24);
    EXPECT_EQ(MMX_SoundTrackExporter::PauseFrames(1250, 24), 30);
    // 2300 ms is 55.2 frames, and the fraction is dropped.
    EXPECT_EQ(MMX_SoundTrackExporter::PauseFrames(2300, 24), 55);
}

namespace {
UT_SharedPtr<SE_SoundData> Voice(float seconds)
{
    const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(std::size_t(22050 * seconds), 0.25f));
    UT_SharedPtr<SE_SoundData> s(new SE_SoundData);
    s->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                       UT_String("voice.wav"));
    return s;
}
} // namespace

TEST(MMX_SoundTrackExporter, annotations_lie_end_to_end_between_pauses_and_scenes_follow)
{
    MMX_SoundEngine::Install();
    CAnimationSetObj project;
    project.SettingsChanged(24, 640, 480);
    CAnimationSetObj::s_pAS = &project;
    for (int i = 0; i < 2; ++i) {
        CDopeSheetObj* scene = project.AddDopeSheet(UT_String("Scene"));
        AS_DrawingLevelObj* level = AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId());
        level->GetCommon()->InsertDrawing(1);
        level->GetCommon()->InsertDrawing(2);
        level->SetCellDrawingId(1, 0, 1);
        // Drawing 2 is shown but gets no annotation, so it adds no element to the collection and
        // its entry in Durations is 0.
        level->SetCellDrawingId(2, 1, 2);
        scene->AddLevel(level);
        // 2.26 s: a clip of 55 frames.
        project.GetSoundAnnotationsManager()->addAnnotation(
            AS_DrawingKey(scene->GetId(), level->GetCommonLevelId(), 1), Voice(2.26f));
    }
    project.SetCurrentDopeSheet(project.GetDopeSheetAt(0));
    AS_SceneExportIterator it;
    it.InitIterator(&project, AS_SceneExportIterator::eAllFrames);
    AS_SoundCol col;
    MMX_SoundTrackExporter exporter;
    exporter.DoExport(it, col, true);
    ASSERT_EQ(col.size(), 2u);
    EXPECT_EQ(col[0].m_offset, 24) << "after the lead pause";
    // 3 frames of lead and tail, the 55-frame note and two missing pauses: 327 frames.
    EXPECT_EQ(col[1].m_offset, 327 + 24) << "the second scene starts where the first ended";
    ASSERT_GE(exporter.Durations().size(), 3u);
    // The duration is that of the whole frames, 55 / 24 or about 2.29 s, and not the 2.26 s of the
    // sound.
    EXPECT_NEAR(exporter.Durations()[0], 55.0 / 24.0, 1e-9);
    EXPECT_EQ(exporter.Durations()[1], 0.0);
    CAnimationSetObj::s_pAS = nullptr;
}
