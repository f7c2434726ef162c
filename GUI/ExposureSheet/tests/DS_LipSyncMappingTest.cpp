// Mapping a sound element's mouth shapes onto a drawing element from the
// exposure sheet: one drawing a frame through the sound's last frame, the
// frames without a shape taking the last name, in one undo step.

#include "GUI/ExposureSheet/CDopeSheetView.h"
#include "GUI/ExposureSheet/DS_GridItemHelpers.h"
#include "GUI/LipSync/Dialogs/LipSyncMappingDlg.h"
#include "GUI/Widgets/UI_OKCancelButtons.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "GUI/Windows/Commands/GUT_ConfigGUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_Config.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture with a voice element in the scene a test describes. Tests call Build themselves instead
// of relying on SetUp, because the drawing elements differ between them.
class LipSyncMappingTest : public ::testing::Test
{
protected:
    void Build(const char* description)
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        UT_Config<UT_ConfigCore>::_boolConfigs[UT_ConfigCore::eExposureSheetThumbnails] = false;
        DS_InstallExposureSheetServices();
        // Undo drops the saved cells back, as at start-up.
        DD_InstallCellDrops();
        project = SceneTests::BuildProject(description);
        project->SettingsChanged(12, 640, 480);
        // The static pointer only borrows the project, which the unique_ptr owns, so TearDown has
        // to clear it when the project goes.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        // Half a second of voice from frame 0: frames 0 to 5.
        voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), 4001);
        scene->AddLevel(voice);
        // 4000 samples at 8000 a second last half a second, which at the 12 frames a second set
        // above is 6 frames.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
        sound = project->GetSoundFileManager()->CreateWithPtr(UT_String("voice.wav"), wav.data(),
                                                              static_cast<unsigned long>(wav.size()), false);
        ASSERT_GT(voice->Import(sound, 0), 0);
        // The visible elements must be worked out before the cell iterator takes this order and
        // before the voice's column is looked up in it.
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());
        window = std::make_unique<CDopeSheetView>();
        // The lip-sync command starts from the current cell, so it is put on frame 0 of the
        // voice's column and the selection is made to match.
        cells.SetCurrentPos(0, scene->GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1,
                                                                                      voice->GetLevelId()));
        cells.SetSelectionToCurrentPos();
    }
    void TearDown() override
    {
        // The window goes first, while the scene it shows still exists. Then the iterator lets go
        // of the scene and the sound reference is dropped, and only then is the project destroyed.
        window.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        sound = UT_SharedPtr<SE_SoundData>();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        UT_Config<GUT_ConfigGUI>::Reset();
        UT_Config<UT_ConfigCore>::Reset();
        PLT_Bundle::SetResourceFolder(u"");
    }
    // Answers the mapping dialog: the element at `element`, the shapes' names
    // (the rest keep their letters), OK.
    static void Answer(int element, std::vector<const char*> mouths, QStringList* offered = nullptr)
    {
        // This only arms the answer and returns; the lambda runs later, inside the modal loop that
        // the command opens. It must be called before the command, and it captures by value
        // because the parameters are gone by then. Only the pointer `offered` is copied, so the
        // list it points to must outlive the command.
        CvnAnswerNextModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("m_destinationComboBox"));
            ASSERT_NE(combo, nullptr);
            if (offered)
                for (int i = 0; i < combo->count(); ++i)
                    *offered << combo->itemText(i);
            combo->setCurrentIndex(element);
            for (size_t i = 0; i < mouths.size(); ++i)
                dialog->findChild<QLineEdit*>(LipSyncMappingDlg::EditName(int(i)))->setText(QString::fromLatin1(mouths[i]));
            dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
        });
    }

    std::unique_ptr<CAnimationSetObj> project;
    // Scene and voice are borrowed from the project's object tree; TearDown frees neither of them
    // directly.
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
    UT_SharedPtr<SE_SoundData> sound;
    std::unique_ptr<CDopeSheetView> window;
};

} // namespace

TEST_F(LipSyncMappingTest, one_drawing_a_frame_through_the_sounds_last_frame_the_rest_taking_the_last_name)
{
    Build("scene Main\nvector Other: O\nvector Mouth: A B C\n");
    const int last = voice->ComputeMaxRange();
    // Only frames 0 to 4 get a code below, so a last frame of 6 or more leaves at least two frames
    // at the end without a shape.
    ASSERT_GE(last, 6);
    // Codes A, B, none, C, X, then none to the end.
    const int codes[] = {1, 2, 0, 3, 8};
    for (int frame = 0; frame <= last; ++frame)
        voice->GetSoundCellAt(0)->SetLipSyncInfo(frame, frame < 5 ? codes[frame] : 0, false);
    // Reads one code back, so a later mismatch in the cells can be put down to the mapping and not
    // to the setup.
    ASSERT_EQ(voice->GetLipSyncInfo(3), 3);
    GUT_CmdUI ui;
    window->OnUpdateApplyLipsync(&ui);
    EXPECT_TRUE(ui.IsEnabled());

    AS_DrawingLevelObj* mouthBefore = SceneTests::DrawingLevelNamed(*scene, "Mouth");
    // The id is kept to show that the mapping reuses the drawing named A instead of making a
    // second one under that name.
    const DopeSheetDrawingId a = mouthBefore->FindDrawing(UT_String("A"));
    ASSERT_NE(a, AS_NoDrawingId);
    QStringList offered;
    // X, the last shape, is a drawing the element lacks: it is made.
    Answer(1, {"A", "B", "C", "D", "E", "F", "G", "X"}, &offered);
    window->OnApplyLipsync();
    // The box lists the drawing elements in scene order and leaves out the voice, which makes
    // index 1 in the answer the Mouth element.
    EXPECT_EQ(offered, (QStringList{"Other", "Mouth"}));
    AS_DrawingLevelObj* mouth = SceneTests::DrawingLevelNamed(*scene, "Mouth");
    // Traced by frame: code 1 gives A, code 2 gives B, no shape at frame 2 takes the last name X,
    // code 3 gives C and code 8 gives X. The frames from 5 on have no shape and take X as well.
    std::string expected = "A B X C X";
    for (int frame = 5; frame <= last; ++frame)
        expected += " X";
    EXPECT_EQ(SceneTests::CellsOf(*mouth), expected) << "one pair a frame, the Mouth element being shorter";
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Modify Lip-sync Mapping..."));
    EXPECT_EQ(mouth->GetCellDrawingId(0), a) << "the element's own drawing A";
    project->GetUndoRedoManager()->Undo();
    // Mouth had three cells and was filled through the last frame, so the one undo has to take
    // back the added length along with the replaced names.
    EXPECT_EQ(SceneTests::CellsOf(*mouth), "A B C");
    EXPECT_EQ(mouth->FindDrawing(UT_String("X")), AS_NoDrawingId) << "the drawing made goes with the undo";
}

TEST_F(LipSyncMappingTest, without_a_drawing_element_the_mapping_warns)
{
    Build("scene Main\n");
    GUT_CmdUI ui;
    window->OnUpdateApplyLipsync(&ui);
    // The command is enabled by the voice cell alone. The missing drawing element is only noticed
    // when it runs, so the refusal has to come as a message.
    ASSERT_TRUE(ui.IsEnabled());
    RecordingMessageHandler messages;
    // No answer is armed for a modal dialog here, since the command is expected to warn instead of
    // opening the mapping dialog.
    window->OnApplyLipsync();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text.ToQString(), "No drawing element to apply lipsync to.\n[E1068]");
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
}
