/*
 * Tests recording and deleting sound annotations, which are stored in the project's annotations
 * manager under a drawing key. Each test sound is a tiny WAV of constant samples, so reading back
 * its first sample tells which sound an annotation holds. Commands run through the project's undo
 * manager, except where the test expects a null result and calls Execute() itself.
 */
#include "Service/Commands/DC_SoundAnnotationCommands.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Platform/Audio/PLA_SoundFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A short WAV whose samples all have the value `level` / 10.
UT_SharedPtr<SE_SoundData> AnnotationSound(const char* name, int level)
{
    // 80 equal samples at 8000 a second last 10 ms. Level 2 is stored as samples of 0.2.
    const std::vector<unsigned char> wav = PLA_EncodeWav(8000, 1, std::vector<float>(80, float(level) / 10.0f));
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), wav.size(), UT_String(name)));
    return sound;
}

// The level of the first sample of a sound made by AnnotationSound.
int LevelOf(const UT_SharedPtr<SE_SoundData>& sound)
{
    unsigned long size = 0;
    const unsigned char* bytes = sound->GetSoundDataPtr(size);
    PLA_SoundInfo info;
    std::vector<float> samples;
    // The -1 for an unreadable or empty sound matches none of the levels used here, so a
    // comparison with an expected level fails.
    if (!bytes || !PLA_ReadSound(bytes, size, info, &samples) || samples.empty())
        return -1;
    // Adding 0.5 rounds to the nearest level. A sample stored as 0.1999 would give 1.999, which a
    // bare conversion to int would cut down to 1.
    return int(samples[0] * 10.0f + 0.5f);
}

class SoundAnnotationTest : public ::testing::Test
{
protected:
    void SetUp() override { project.AddDopeSheet(UT_String("Scene-1")); }
    AS_SoundAnnotationsManager& annotations() { return *project.GetSoundAnnotationsManager(); }
    CAnimationSetObj project;
    AS_CellIterator cells;
    // The tests change the third value from 7 to 8 to get the key of another drawing on the same
    // level.
    const AS_DrawingKey key{AS_DopeSheetId(1), 3, 7, UT_Id(-1), -1};
};

} // namespace

TEST_F(SoundAnnotationTest, recording_is_undoable_and_undoing_a_replacement_leaves_no_annotation)
{
    UT_UndoRedoManager* undo = project.GetUndoRedoManager();
    // Added directly and not through a command, so there is something to replace and no undo step
    // for it.
    annotations().addAnnotation(key, AnnotationSound("old.wav", 1));
    DC_ImportSoundAnnotationCommand record(&project, false, cells, key, AnnotationSound("new.wav", 2));
    ASSERT_TRUE(undo->ExecuteBorrowed(record, UT_String("Record Sound")));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Record Sound"));
    ASSERT_TRUE(annotations().hasAnnotation(key));
    EXPECT_EQ(LevelOf(annotations().getAnnotation(key)), 2);

    ASSERT_TRUE(undo->Undo());
    // Undo takes the new sound away and does not put "old.wav" back.
    EXPECT_FALSE(annotations().hasAnnotation(key));
    ASSERT_TRUE(undo->Redo());
    ASSERT_TRUE(annotations().hasAnnotation(key));
    EXPECT_EQ(LevelOf(annotations().getAnnotation(key)), 2);
}

TEST_F(SoundAnnotationTest, deleting_is_undoable_and_gives_the_sound_back)
{
    UT_UndoRedoManager* undo = project.GetUndoRedoManager();
    annotations().addAnnotation(key, AnnotationSound("note.wav", 5));
    DC_RemoveSoundAnnotationCommand remove(&project, false, cells, key);
    ASSERT_TRUE(undo->ExecuteBorrowed(remove, UT_String("Delete Sound")));
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Delete Sound"));
    EXPECT_FALSE(annotations().hasAnnotation(key));
    ASSERT_TRUE(undo->Undo());
    ASSERT_TRUE(annotations().hasAnnotation(key));
    // Level 5 shows that the deleted sound itself returned, not just some annotation under the
    // key.
    EXPECT_EQ(LevelOf(annotations().getAnnotation(key)), 5);
}

TEST_F(SoundAnnotationTest, one_annotation_per_drawing_whatever_its_frames)
{
    // The key holds no frame: the same drawing at another frame is the same key.
    const AS_DrawingKey sameDrawing{AS_DopeSheetId(1), 3, 7, UT_Id(-1), -1};
    DC_ImportSoundAnnotationCommand record(&project, false, cells, key, AnnotationSound("a.wav", 1));
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteBorrowed(record, UT_String("Record Sound")));
    EXPECT_TRUE(annotations().hasAnnotation(sameDrawing));
    EXPECT_FALSE(annotations().hasAnnotation(AS_DrawingKey{AS_DopeSheetId(1), 3, 8, UT_Id(-1), -1}));
}

TEST_F(SoundAnnotationTest, two_annotations_of_one_recording_are_two_sound_files)
{
    // Both commands are given this same sound object.
    const UT_SharedPtr<SE_SoundData> recording = AnnotationSound("take.wav", 3);
    const AS_DrawingKey other{AS_DopeSheetId(1), 3, 8, UT_Id(-1), -1};
    DC_ImportSoundAnnotationCommand first(&project, false, cells, key, recording);
    DC_ImportSoundAnnotationCommand second(&project, false, cells, other, recording);
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteBorrowed(first, UT_String("Record Sound")));
    ASSERT_TRUE(project.GetUndoRedoManager()->ExecuteBorrowed(second, UT_String("Record Sound")));
    const UT_SharedPtr<SE_SoundData> a = annotations().getAnnotation(key);
    const UT_SharedPtr<SE_SoundData> b = annotations().getAnnotation(other);
    ASSERT_TRUE(a && b);
    // Each annotation must hold its own sound object under its own name, so neither shares its
    // entry with the other although they came from one recording.
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a->GetName(), b->GetName());
    EXPECT_EQ(LevelOf(b), 3);
    EXPECT_GT(first.GetSize(), 0);
}

TEST_F(SoundAnnotationTest, what_there_is_nothing_to_do_with_gives_null)
{
    // No annotation was added in this test, so there is nothing to remove. The unique_ptr would
    // free a reverse command if one were returned.
    DC_RemoveSoundAnnotationCommand remove(&project, false, cells, key);
    EXPECT_EQ(std::unique_ptr<UT_Command>(remove.Execute()), nullptr) << "no annotation";
    DC_ImportSoundAnnotationCommand empty(&project, false, cells, key, UT_SharedPtr<SE_SoundData>());
    EXPECT_EQ(std::unique_ptr<UT_Command>(empty.Execute()), nullptr) << "no sound";
    EXPECT_FALSE(annotations().hasAnnotation(key));
}
