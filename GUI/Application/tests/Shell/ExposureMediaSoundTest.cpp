// A media element's own sound heard from the exposure sheet's media menu:
// Play Media Sound starts it from the selected cell, a second request
// replaces the first, and Stop Media Sound ends it.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_MediaManager.h"
#include "Service/Scene/AS_MediaSequence.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/MediaTestSupport.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Searches all widgets on each call and keeps no pointer, so the answer fits the project open at
// that moment. Returns null when no sheet has the expected object name.
CDopeSheetView* MediaSoundView()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = qobject_cast<CDopeSheetView*>(widget); view && view->objectName() == "DopeSheetView")
            return view;
    return nullptr;
}

// The media's scene holds a two-second voice clip.
bool FillMediaWithVoice(CDopeSheetObj& inner)
{
    AS_SoundLevel* sound = AS_SoundLevel::BuildLevel(UT_String("Voice"), inner.GetNextLevelId());
    inner.AddLevel(sound);
    // 22050 samples a second for two seconds makes 44100 mono samples, all at a constant level of
    // 0.25.
    const auto wav = PLA_EncodeWav(22050, 1, std::vector<float>(22050 * 2, 0.25f));
    UT_SharedPtr<SE_SoundData> data(new SE_SoundData);
    data->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                          UT_String("voice.wav"));
    SE_SoundBufferDesc d;
    // The description has to agree with the clip: 48 frames in 2.0 seconds is 24 frames a second.
    // The stop frame is also the length that the Reset Media test expects.
    d.m_startFrame = 0;
    d.m_stopFrame = 48;
    d.m_stopTime = 2.0f;
    return sound->Import(data, d, false) != 0;
}

// A new project with a media element showing the library item at frames 0
// to 23, its first cell current.
class ExposureMediaSoundTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        // The current library is noted before the test library is built, so TearDown can put it
        // back. Building the library ahead of the project means the project is created with it
        // already in place.
        savedLibrary = AS_TemplateLibraryIntrf::_instance;
        library = std::make_unique<MediaTestLibrary>([](const MediaTestNode&, CDopeSheetObj& inner) {
            return FillMediaWithVoice(inner);
        });
        ShellProjectTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the code below would go on with a project that was never made.
        if (HasFatalFailure())
            return;
        CDopeSheetObj* scene = set->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        auto* level = AS_MediaLinkLevelObj::BuildLevel(UT_String("Movie"), scene->GetNextLevelId());
        // The stop frame is exclusive: a run from 0 with stop 24 fills frames 0 to 23. That is
        // half of the 48-frame voice, which leaves mediaExtend something to extend.
        level->InsertSequence(AS_MediaSequence(set->GetMediaManager()->FindOrAddTemplate(node), 0, 24, 0));
        scene->AddLevel(level);
        AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // Frame 2 lies inside the run, and the column is looked up from the level's id because the
        // new element's place in the order is not fixed here. The check for a current media level
        // below depends on both.
        cells.SetCurrentPos(2, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup3, level->GetLevelId()));
        cells.SetSelectionToCurrentPos();
        ASSERT_NE(cells.GetCurrentMediaLinkLevelPtr(), nullptr);
        ASSERT_NE(MediaSoundView(), nullptr);
    }
    void TearDown() override
    {
        // The project goes first, while the library it uses still exists. The saved pointer is
        // restored last, so nothing done while the library is destroyed can replace it.
        ShellProjectTest::TearDown();
        library.reset();
        AS_TemplateLibraryIntrf::_instance = savedLibrary;
    }

    // The output's complaints when the machine has no sound device.
    ShellBoxes boxes;
    AS_TemplateLibraryIntrf* savedLibrary = nullptr;
    std::unique_ptr<MediaTestLibrary> library;
    MediaTestNode node{9001, "voice", "Global/Scenes/voice", 24};
};

} // namespace

TEST_F(ExposureMediaSoundTest, the_media_menu_plays_the_media_sound_and_stops_it_without_an_undo_step)
{
    // The count is compared with this starting value and not with zero, because the steps already
    // recorded are not this test's concern.
    const std::size_t undos = set->GetUndoRedoManager()->GetUndoCount();
    EXPECT_TRUE(Enabled("dopesheetPlayMediaSound"));
    EXPECT_FALSE(Enabled("dopesheetStopMediaSound"));
    Trigger("dopesheetPlayMediaSound");
    EXPECT_TRUE(MediaSoundView()->IsMediaSoundPlaying());
    EXPECT_EQ(library->drops, 1);
    // Asking again while the sound plays must replace it. A single stop is then enough to end
    // playback, which would not hold if the first sound were still running beside the second.
    Trigger("dopesheetPlayMediaSound");
    EXPECT_TRUE(MediaSoundView()->IsMediaSoundPlaying());
    EXPECT_TRUE(Enabled("dopesheetStopMediaSound"));
    Trigger("dopesheetStopMediaSound");
    EXPECT_FALSE(MediaSoundView()->IsMediaSoundPlaying());
    EXPECT_FALSE(Enabled("dopesheetStopMediaSound"));
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoCount(), undos);
}

TEST_F(ExposureMediaSoundTest, play_media_sound_is_offered_only_on_a_media_element_and_sits_in_its_menu)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    AS_SPCompositionOrder* order = set->GetCurrentDopeSheet()->GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eGroup3); ++i) {
        const AS_COVisIdx at(AS_COVisIdx::eGroup3, i);
        // Media elements are passed over, so the loop checks the command on the other visible
        // columns, with the column index in each failure message.
        if (dynamic_cast<AS_MediaLinkLevelObj*>(order->GetLevelVisiblePtr(at)))
            continue;
        cells.SetCurrentPos(0, at);
        cells.SetSelectionToCurrentPos();
        EXPECT_FALSE(Enabled("dopesheetPlayMediaSound")) << i;
        // Triggered although it is disabled, to show that the command also has no effect when
        // something calls it anyway.
        Trigger("dopesheetPlayMediaSound");
        EXPECT_FALSE(MediaSoundView()->IsMediaSoundPlaying()) << i;
    }
    QFile menus(QStringLiteral(CVN_SOURCE_ROOT "/Resources/dope_sheet_grid_menus.xml"));
    ASSERT_TRUE(menus.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(menus.readAll());
    const int media = text.indexOf(QStringLiteral("<menu text=\"media\">"));
    // The slice runs from the media menu's opening tag to the first closing tag after it, so an id
    // placed in another menu does not count.
    const int end = text.indexOf(QStringLiteral("</menu>"), media);
    ASSERT_GE(media, 0);
    // The slice begins with the opening tag, so an id that is present is found above 0, and a
    // missing one gives -1.
    for (const char* id : {"dopesheetPlayMediaSound", "dopesheetStopMediaSound"})
        EXPECT_GT(text.mid(media, end - media).indexOf(QString::fromLatin1(id)), 0) << id;
}

TEST_F(ExposureMediaSoundTest, reset_media_lets_the_run_reach_the_media_end_once_as_one_undo_step)
{
    auto* level = AS_GlobalCellIteratorObservable::GetInstance().GetCurrentMediaLinkLevelPtr();
    ASSERT_NE(level, nullptr);
    UT_UndoRedoManager* undo = set->GetUndoRedoManager();
    const std::size_t undos = undo->GetUndoCount();
    ASSERT_TRUE(Enabled("mediaExtend"));
    Trigger("mediaExtend");
    ASSERT_EQ(level->GetSequences().size(), 1u);
    EXPECT_EQ(level->GetSequences().front().GetStopFrame(), 48) << "the media's voice runs 48 frames";
    EXPECT_EQ(undo->GetUndoCount(), undos + 1);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Reset Media"));
    // The run already stops at 48, so the second request changes nothing and adds no step. That is
    // why one undo below is enough to return to 24.
    Trigger("mediaExtend");
    EXPECT_EQ(undo->GetUndoCount(), undos + 1) << "a run already at its end records nothing";
    Trigger("editUndo");
    EXPECT_EQ(level->GetSequences().front().GetStopFrame(), 24);
}
