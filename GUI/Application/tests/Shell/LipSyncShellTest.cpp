// Lip-sync as an animator reaches it: a voice clip in a sound element, the
// exposure sheet's Show Lip-Sync, the mouth shapes the recogniser hears in
// it, and Edit > Undo and Redo; the Lip-sync window's Apply and Import
// Sound, and its Edit Sound button.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/CVN_Window.h"
#include "GUI/LipSync/LS_LipSyncView.h"
#include "GUI/LipSync/LS_LipSyncViewPrivate.h"
#include "GUI/SoundEditor/SE_SoundLevelEditorDlg.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "GUI/Windows/Commands/GUT_CmdUI.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Service/LipSync/Compute/LipSyncAlgorithm.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Sound/SE_SoundData.h"

#if CVN_HAVE_ESPEAK_NG
#include "tools/lipsync/LipSyncSpeech.h"
#endif

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

// The installed recogniser's converter, counted.
struct CountingConverter : SE_SoundConverter
{
    using SE_SoundConverter::CoreLipSyncCompute;
    // Counts the call, then hands it to inner, so the codes written to the clip are the real
    // recogniser's. inner has to be set first, which CountingFactory does for each converter it
    // makes.
    void CoreLipSyncCompute(AS_DopeSheetSoundCell* clip, double fps, SE_SoundConverterProgressIntrf* progress) override
    {
        ++runs;
        inner->CoreLipSyncCompute(clip, fps, progress);
    }
    UT_SharedPtr<SE_SoundConverter> inner;
    // Shared by all instances, because the factory makes a new converter for each request and a
    // count kept per object would be spread over them. The test sets it to zero before use.
    static int runs;
};
int CountingConverter::runs = 0;

struct CountingFactory : SE_SoundConverterFactory
{
    // Wraps a converter freshly asked of the installed factory, so installed must be set before
    // anyone calls this.
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        auto* c = new CountingConverter;
        c->inner = installed->Converter();
        return UT_SharedPtr<SE_SoundConverter>(c);
    }
    // The factory that was in place before this one. It is only pointed to, and the test puts it
    // back at the end.
    SE_SoundConverterFactory* installed = nullptr;
};

// Two sentences of speech when the synthesiser is there, else a buzzing
// vowel broken by rests.
std::vector<float> Voice(int& rate)
{
#if CVN_HAVE_ESPEAK_NG
    const LipSyncSpeech::Utterance u = LipSyncSpeech::Speak("Bob, please move the big blue box. Thank you.", "en-us+m3");
    // An utterance without samples falls through to the synthetic vowel below, so callers get
    // sound either way.
    if (!u.samples.empty()) {
        rate = u.rate;
        std::vector<float> f;
        for (short s : u.samples)
            f.push_back(float(s) / 32768.0f);
        return f;
    }
#endif
    // The fallback lasts three seconds: 22050 * 3 = 66150 samples.
    rate = 22050;
    std::vector<float> s(std::size_t(rate) * 3);
    double y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Each second sounds for its first 0.6 and rests for the remainder: sample 13229 is still
        // voiced, sample 13230 (0.6 s) begins the rest.
        const bool voiced = std::fmod(double(i) / rate, 1.0) < 0.6;
        // One pulse every 147 samples gives a pitch of 22050 / 147 = 150 Hz.
        const double pulse = voiced && i % 147 == 0 ? 1.0 : 0.0;
        // A two-pole resonator at 700 Hz, fed by the pulses. y1 and y2 are its last two outputs,
        // and the pole radius 0.97 is below 1, so each pulse rings and dies away instead of
        // growing.
        const double y = pulse + 2 * 0.97 * std::cos(2 * M_PI * 700.0 / rate) * y1 - 0.97 * 0.97 * y2;
        // y2 has to take the old y1 before y1 is overwritten.
        y2 = y1;
        y1 = y;
        // A single pulse rings up to about 4, so the factor 0.05 brings the peak to about 0.2,
        // well inside the range of -1 to 1.
        s[i] = float(0.05 * y);
    }
    return s;
}

} // namespace

TEST_F(ShellProjectTest, show_lip_sync_hears_the_mouths_of_a_voice_clip_and_undo_and_redo_keep_them)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // Checked before the global pointer is replaced, so that the counted converter is known to
    // wrap the real recogniser.
    ASSERT_NE(dynamic_cast<LS_SoundConverterFactory*>(SE_SoundConverterFactory::_instance), nullptr)
        << "start-up installs the recogniser";
    CountingFactory counting;
    // The installed factory is remembered before the pointer is overwritten; the other way round,
    // counting would forward to itself.
    counting.installed = SE_SoundConverterFactory::_instance;
    SE_SoundConverterFactory::_instance = &counting;
    CountingConverter::runs = 0;

    int rate = 0;
    const std::vector<float> samples = Voice(rate);
    const auto wav = PLA_EncodeWav(rate, 1, samples);
    UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
    sound->ImportFile_priv(reinterpret_cast<const char*>(wav.data()), static_cast<unsigned long>(wav.size()),
                           UT_String("voice.wav"));
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    const int fps = AS_SoundLevel::GetFrameRate();
    const float seconds = float(samples.size()) / float(rate);
    SE_SoundBufferDesc clip;
    clip.m_startFrame = 4;
    // The product is truncated to whole frames. At 24 frames a second, for example, the
    // three-second fallback runs from frame 4 to 4 + 72 = 76.
    clip.m_stopFrame = 4 + std::uint32_t(seconds * float(fps));
    clip.m_stopTime = seconds;
    ASSERT_NE(voice->Import(sound, clip, false), 0);
    AS_SPCompositionOrder* order = scene->GetSPCompositionOrder();
    // The new level has to be in the visible order before its column is looked up for the
    // selection.
    order->UpdateVisibleLevels();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // Frame 10 lies inside the clip, which starts at frame 4; the checks below ask for the same
    // frame.
    cells.SetCurrentPos(10, order->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, voice->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    // Emptied so that the label read after the command can only come from the command.
    undo.ClearAll();

    GUT_CmdUI ui;
    ShellDopeSheetView()->OnUpdateActiveLipSync(&ui);
    ASSERT_TRUE(ui.IsEnabled());
    Trigger("dopesheetActiveLipSync");
    EXPECT_EQ(CountingConverter::runs, 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Show Lip-Sync"));
    AS_DopeSheetSoundCell* c = voice->GetSoundCellAt(10);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(voice->InLipSyncMode(10));
    EXPECT_TRUE(c->LipSyncIsValid());
    const std::vector<std::uint8_t> codes = c->GetLipSyncCodes();
    // One code for each frame of the clip, with the stop frame itself not counted.
    ASSERT_EQ(long(codes.size()), c->GetStopFrame() - c->GetStartFrame());
    std::set<int> shapes;
    for (std::uint8_t code : codes) {
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 8);
        shapes.insert(code);
    }
    // The set drops repeats, so this counts different mouths and not frames.
    EXPECT_GE(shapes.size(), 3u) << "speech is more than one mouth";
    // The sheet shows them: frame 4 is the clip's first.
    EXPECT_EQ(voice->GetLipSyncInfo(4), codes[0]);

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Show Lip-Sync"));
    EXPECT_FALSE(voice->InLipSyncMode(10));
    EXPECT_TRUE(UndoOrRedo("editRedo").contains("Show Lip-Sync"));
    EXPECT_TRUE(voice->InLipSyncMode(10));
    // The cell is looked up afresh instead of through c, so the comparison does not rely on the
    // same object surviving undo and redo.
    EXPECT_EQ(voice->GetSoundCellAt(10)->GetLipSyncCodes(), codes);
    EXPECT_EQ(CountingConverter::runs, 1) << "the codes were kept, not computed again";
    // counting is a local of this test, so the global pointer goes back to the installed factory
    // before counting is destroyed.
    SE_SoundConverterFactory::_instance = counting.installed;
}

namespace {

// Searches every widget of the application and returns the first panel found, or null when none
// has been created; the tests therefore trigger the window's action first.
LS_LipSyncView* LipSyncPanel()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* panel = qobject_cast<LS_LipSyncView*>(w))
            return panel;
    return nullptr;
}

// Chooses an entry as a user would. Qt does not emit activated for setCurrentIndex, so it is
// emitted by hand. A missing name gives index -1, and the failed assertion then leaves only this
// helper, not the calling test.
void PickIn(QComboBox* combo, const QString& name)
{
    const int i = combo->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

} // namespace

TEST_F(ShellProjectTest, the_lip_sync_window_fills_a_drawing_element_with_the_mouths_as_one_undo_step)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // One drawing for each mouth, named so that the mapping can pair them by letter.
    SceneTests::AddToProject(*set, "vector Mouths: A B C D E F G X\n");
    int rate = 0;
    const std::vector<float> samples = Voice(rate);
    const auto wav = PLA_EncodeWav(rate, 1, samples);
    UT_SharedPtr<SE_SoundData> sound = set->GetSoundFileManager()->CreateWithPtr(
        UT_String("voice.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    scene->AddLevel(voice);
    ASSERT_GT(voice->Import(sound, 0), 0);
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    set->GetUndoRedoManager()->ClearAll();

    // Window > Lip-sync shows window 21.
    Trigger("LipSyncViewShowHide");
    LS_LipSyncView* panel = LipSyncPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    LS_LipSyncViewPrivate& d = panel->Private();
    PickIn(d.soundCombo, QStringLiteral("Voice"));
    PickIn(d.drawingCombo, QStringLiteral("Mouths"));
    std::string names;
    for (const auto& [key, name] : d.CurrentMapping().names)
        names += name.toStdString();
    EXPECT_EQ(names, "ABCDEFGX") << "each mouth takes its own drawing";

    AS_DrawingLevelObj* mouths = SceneTests::DrawingLevelNamed(*scene, "Mouths");
    ASSERT_NE(mouths, nullptr);
    const std::string before = SceneTests::CellsOf(*mouths);
    d.apply->click();
    UT_UndoRedoManager& undo = *set->GetUndoRedoManager();
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Modify Lip-sync Mapping..."));
    // The codes were computed by the recogniser, and every frame shows its mouth.
    const AS_DopeSheetSoundCell* clip = voice->GetSoundCellAt(0);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->LipSyncInfoExist());
    std::string expected;
    // The range is inclusive, so the last frame is compared too.
    for (int f = 0; f <= voice->ComputeMaxRange(); ++f)
    {
        const int code = voice->GetLipSyncInfo(f);
        // Codes 1 to 8 index the letters from zero, and a frame with any other code counts as X.
        // Codes 1, 3, 0 give "A C X", the spacing CellsOf uses.
        expected += std::string(f ? " " : "") + (code >= 1 && code <= 8 ? "ABCDEFGX"[code - 1] : 'X');
    }
    // Only the frames of the sound are compared; cells after them may hold anything.
    EXPECT_EQ(SceneTests::CellsOf(*mouths).substr(0, expected.size()), expected);
    EXPECT_EQ(voice->GetLipSyncMapping().count(mouths->GetLevelId()), 1u);

    EXPECT_TRUE(UndoOrRedo("editUndo").contains("Modify Lip-sync Mapping..."));
    EXPECT_EQ(SceneTests::CellsOf(*mouths), before);
    // Undo leaves an entry for the drawing element, but an empty one; at would throw if the entry
    // were gone.
    EXPECT_TRUE(voice->GetLipSyncMapping().at(mouths->GetLevelId()).empty()) << "the mapping stored before: none";
    Trigger("LipSyncViewShowHide");
}

TEST_F(ShellProjectTest, the_lip_sync_windows_import_sound_inserts_one_sound_element_and_selects_it)
{
    CvnTestTemp temp;
    const QString path = temp.file("words.wav");
    ASSERT_TRUE(PLA_WriteWav(path.toStdString(), 8000, 1, std::vector<float>(8000, 0.2f)));
    // Answers the file dialog with the path, so the click below does not wait for a user. The
    // lambda refers to locals of this test and is removed right after the click.
    GUT_FileDialog::SetDialogScript([&](const GUT_FileDialog::DialogRequest&) {
        return std::vector<UT_String>{UT_String(path)};
    });
    Trigger("LipSyncViewShowHide");
    LS_LipSyncView* panel = LipSyncPanel();
    ASSERT_NE(panel, nullptr);
    const int before = panel->Private().soundCombo->count();
    panel->findChild<QAbstractButton*>(QStringLiteral("importSoundButton"))->click();
    GUT_FileDialog::SetDialogScript(nullptr);
    // Lets work queued by the import run before the combo is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Insert Files"));
    EXPECT_EQ(panel->Private().soundCombo->count(), before + 1);
    // Indexes start at zero, so the former count is the index of the appended entry: with one
    // entry before, the new one is at 1.
    EXPECT_EQ(panel->Private().soundCombo->currentIndex(), before) << "the new element is selected";
    ASSERT_NE(panel->Private().SoundLevel(), nullptr);
    Trigger("LipSyncViewShowHide");
}

TEST_F(ShellProjectTest, the_lip_sync_windows_edit_button_opens_the_sound_editor_on_the_chosen_element)
{
    CDopeSheetObj* scene = set->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(8000, 0.2f));
    UT_SharedPtr<SE_SoundData> sound = set->GetSoundFileManager()->CreateWithPtr(
        UT_String("words.wav"), wav.data(), static_cast<unsigned long>(wav.size()), false);
    AS_SoundLevel* words = AS_SoundLevel::BuildLevel(UT_String("Words"), scene->GetNextLevelId());
    scene->AddLevel(words);
    ASSERT_GT(words->Import(sound, 0), 0);
    scene->GetSPCompositionOrder()->UpdateVisibleLevels();
    set->GetUndoRedoManager()->ClearAll();

    Trigger("LipSyncViewShowHide");
    LS_LipSyncView* panel = LipSyncPanel();
    ASSERT_NE(panel, nullptr);
    LS_LipSyncViewPrivate& d = panel->Private();
    PickIn(d.soundCombo, QStringLiteral("Words"));
    ASSERT_NE(d.editSound, nullptr);
    ASSERT_TRUE(d.editSound->isEnabled());
    // Starts at -1 so that a runner that was never called differs from an editor holding no clips.
    int clips = -1;
    // Takes the place of a user in the editor: it notes the number of clips and moves the first to
    // frame 6. The checks below find that frame in the element itself, so the edit has to travel
    // from the editor's model back to the level.
    SE_SoundLevelEditorDlg::SetRunner([&](SE_SoundLevelEditorDlg& editor) {
        clips = editor.GetModel().GetNbOfBuffer();
        editor.GetModel().SetStartFrame(0, 6);
        return 1;
    });
    d.editSound->click();
    // The runner writes to the local clips, so it is removed before the test ends.
    SE_SoundLevelEditorDlg::SetRunner(nullptr);
    EXPECT_EQ(clips, 1) << "the editor holds the element's clip";
    ASSERT_EQ(words->GetCells().size(), 1u);
    EXPECT_EQ(words->GetCells().front().GetStartFrame(), 6);
    EXPECT_EQ(set->GetUndoRedoManager()->GetUndoLabel(), UT_String("Edit Sound Element"));
    Trigger("LipSyncViewShowHide");
}
