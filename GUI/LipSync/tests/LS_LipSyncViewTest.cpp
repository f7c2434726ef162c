// The lip-sync panel over a small project: the default and stored mappings,
// the previous/next mouth buttons, Apply as one undo step, and thumbnails
// drawn only when a drawing changes.

#include "GUI/LipSync/LS_LipSyncView.h"
#include "GUI/LipSync/LS_LipSyncViewPrivate.h"

#include "GUI/Widgets/UI_WidgetFactory.h"
#include "Platform/Audio/PLA_SoundFile.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/LipSync/SE_SoundConverter.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DopeSheetSoundCell.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundFileManager.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

// Each test gets a fresh fixture, so a mapping, an undo step or a thumbnail count never carries
// over to the next test. What would outlast the fixture is process-wide: the current project
// pointer, the resource folder and the cell iterator, and TearDown resets those three by hand.
class LipSyncPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
        // Undo drops the saved cells back, as at start-up.
        DD_InstallCellDrops();
        project = SceneTests::BuildProject("scene Main\n"
                                           "vector Mouth: 1 2 3\n"
                                           "vector Other: P Q\n");
        // The 12 is the frame rate the clip's length rests on: 4000 samples at 8000 a second last
        // 0.5 s, or 6 frames' time. The seven codes and seven expected cells of the Apply test
        // depend on it.
        project->SettingsChanged(12, 640, 480);
        // A raw global pointer to the project the fixture owns; TearDown nulls it so that it does
        // not dangle into the next test.
        CAnimationSetObj::s_pAS = project.get();
        scene = SceneTests::SceneNamed(*project, "Main");
        project->SetCurrentDopeSheet(scene);
        voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), 4001);
        scene->AddLevel(voice);
        // Half a second at 12 frames a second: frames 0 to 6.
        const auto wav = PLA_EncodeWav(8000, 1, std::vector<float>(4000, 0.25f));
        sound = project->GetSoundFileManager()->CreateWithPtr(UT_String("voice.wav"), wav.data(),
                                                              static_cast<unsigned long>(wav.size()), false);
        ASSERT_GT(voice->Import(sound, 0), 0);
        scene->GetSPCompositionOrder()->UpdateVisibleLevels();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(scene, scene->GetSPCompositionOrder());

        // The form names its root by class, so the creator has to be registered before load;
        // otherwise the cast below has no LS_LipSyncView to find.
        UI_WidgetFactory::RegisterCreator(QStringLiteral("LS_LipSyncView"), [](QWidget* parent, const QString& name) {
            auto* panel = new LS_LipSyncView(parent);
            panel->setObjectName(name);
            return panel;
        });
        QFile form(QStringLiteral(CVN_SOURCE_ROOT "/Resources/forms/LS_LipSyncView.ui"));
        ASSERT_TRUE(form.open(QIODevice::ReadOnly));
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<LS_LipSyncView*>(factory.load(&form, nullptr)));
        ASSERT_NE(panel, nullptr);
        panel->FinishCreate();
    }
    // Runs even when an ASSERT in SetUp fails, so it has to cope with a null panel. The panel goes
    // first because it follows the project's proxy; the iterator and the sound reference are let
    // go before the project they belong with.
    void TearDown() override
    {
        panel.reset();
        AS_GlobalCellIteratorObservable::GetInstance().InitializeOnlyCompOrder(nullptr, nullptr);
        sound = UT_SharedPtr<SE_SoundData>();
        project.reset();
        CAnimationSetObj::s_pAS = nullptr;
        PLT_Bundle::SetResourceFolder(u"");
    }
    LS_LipSyncViewPrivate& d() { return panel->Private(); }
    // Choosing an item in code does not make Qt emit activated, which is kept for the user's own
    // choice, so it is emitted here by hand. A missing name fails the test but leaves only this
    // helper.
    void Pick(QComboBox* combo, const QString& name)
    {
        const int i = combo->findText(name);
        ASSERT_GE(i, 0) << name.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // The map is ordered by key, so the text always runs from A to X and can be compared whole, as
    // in "A=1 B=2".
    std::string Mapping()
    {
        std::string out;
        for (const auto& [key, name] : d().CurrentMapping().names)
            out += (out.empty() ? "" : " ") + LS_LipSyncViewPrivate::LipKeyStringLetter(key).toStdString() + "=" +
                   name.toStdString();
        return out;
    }
    // Goes through the real button, so the form's object names and the panel's connections are
    // tested too. Qt ignores click() on a disabled button.
    void Click(const char* name)
    {
        auto* b = panel->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    std::unique_ptr<CAnimationSetObj> project;
    // Scene and voice are borrowed pointers, not to be used once the project is reset.
    CDopeSheetObj* scene = nullptr;
    AS_SoundLevel* voice = nullptr;
    UT_SharedPtr<SE_SoundData> sound;
    std::unique_ptr<LS_LipSyncView> panel;
};

TEST_F(LipSyncPanelTest, the_form_has_its_children_and_the_window_starts_hidden)
{
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(d().keys.size(), 8u);
    for (const auto& [key, ui] : d().keys) {
        EXPECT_NE(ui.reference, nullptr) << key;
        EXPECT_NE(ui.user, nullptr) << key;
        EXPECT_NE(ui.previous, nullptr) << key;
        EXPECT_NE(ui.next, nullptr) << key;
        EXPECT_FALSE(ui.reference->pixmap(Qt::ReturnByValue).isNull()) << key;
    }
    // Voice is the one sound element; Mouth and Other are the two drawing elements. Apply is
    // enabled below without any Pick, so FinishCreate already leaves a usable pair selected.
    EXPECT_EQ(d().soundCombo->count(), 1);
    EXPECT_EQ(d().drawingCombo->count(), 2);
    EXPECT_TRUE(d().apply->isEnabled());
    EXPECT_TRUE(d().editSound->isEnabled());
}

TEST_F(LipSyncPanelTest, drawings_one_two_three_map_to_the_first_mouths_and_the_last_takes_the_rest)
{
    Pick(d().drawingCombo, QStringLiteral("Mouth"));
    // Mouths take drawings by position until these run out: D is key 3, past the third and last
    // drawing, so it gets 3, as do the keys after it.
    EXPECT_EQ(Mapping(), "A=1 B=2 C=3 D=3 E=3 F=3 G=3 X=3");
}

TEST_F(LipSyncPanelTest, next_and_previous_wrap_and_a_pair_keeps_the_users_mapping)
{
    Pick(d().drawingCombo, QStringLiteral("Mouth"));
    Click("nextC");
    EXPECT_EQ(d().CurrentMapping().names[2], QStringLiteral("1")) << "after the last comes the first";
    Click("prevA");
    EXPECT_EQ(d().CurrentMapping().names[0], QStringLiteral("3")) << "before the first comes the last";
    // Mappings are kept per scene, sound and drawing element, so Other starts from its own default
    // and the edits to Mouth are still there on return.
    Pick(d().drawingCombo, QStringLiteral("Other"));
    EXPECT_EQ(Mapping(), "A=P B=Q C=Q D=Q E=Q F=Q G=Q X=Q");
    Pick(d().drawingCombo, QStringLiteral("Mouth"));
    EXPECT_EQ(Mapping(), "A=3 B=2 C=1 D=3 E=3 F=3 G=3 X=3");
    // A change in the same scene keeps both selections and the mapping.
    panel->UpdateContent();
    EXPECT_EQ(d().drawingCombo->currentText(), QStringLiteral("Mouth"));
    EXPECT_EQ(d().soundCombo->currentText(), QStringLiteral("Voice"));
    EXPECT_EQ(Mapping(), "A=3 B=2 C=1 D=3 E=3 F=3 G=3 X=3");
}

TEST_F(LipSyncPanelTest, a_stored_mapping_shows_when_the_pair_is_first_selected)
{
    AS_DrawingLevelObj* other = SceneTests::DrawingLevelNamed(*scene, "Other");
    // Stored before the pair is first picked, since a mapping is loaded once and then kept. The
    // list goes by position from A, and Q, P reverses the default P, Q, so the result can only
    // come from the store.
    voice->SetLipSyncMapping(other->GetLevelId(), {UT_String("Q"), UT_String("P"), UT_String("Q")});
    Pick(d().drawingCombo, QStringLiteral("Other"));
    EXPECT_EQ(Mapping(), "A=Q B=P C=Q D=Q E=Q F=Q G=Q X=Q");
}

TEST_F(LipSyncPanelTest, apply_exposes_the_mouths_frame_by_frame_as_one_step_and_undo_restores_cells_and_mapping)
{
    AS_DopeSheetSoundCell* clip = voice->GetSoundCellAt(0);
    ASSERT_NE(clip, nullptr);
    // Known codes, so that nothing is computed: A, B, none, C, X, B, A.
    clip->ClearLipSync(true);
    // A code is the key plus one: 1 is A, 3 is C and 8 is X.
    const int codes[] = {1, 2, 0, 3, 8, 2, 1};
    for (int f = 0; f < 7; ++f)
        clip->SetLipSyncInfo(f, codes[f], false);
    Pick(d().drawingCombo, QStringLiteral("Mouth"));
    // X moves from 3, the last drawing, round to 1. It now differs from C, so the cells show which
    // of the two a code was read as.
    Click("nextX");
    EXPECT_EQ(d().CurrentMapping().names[7], QStringLiteral("1"));
    AS_DrawingLevelObj* mouth = SceneTests::DrawingLevelNamed(*scene, "Mouth");
    const std::string before = SceneTests::CellsOf(*mouth);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // Emptied so that Apply's step is the only one; the list being empty again after a single Undo
    // proves there was just one.
    undo.ClearAll();
    Click("applyButton");
    // Code 0 reads as X, which is drawing 1 now.
    EXPECT_EQ(SceneTests::CellsOf(*mouth), "1 2 1 3 1 2 1");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Modify Lip-sync Mapping..."));
    const auto stored = voice->GetLipSyncMapping().find(mouth->GetLevelId());
    ASSERT_NE(stored, voice->GetLipSyncMapping().end());
    // The last stored name belongs to X, the last key.
    EXPECT_EQ(stored->second.back(), UT_String("1"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(SceneTests::CellsOf(*mouth), before);
    EXPECT_TRUE(voice->GetLipSyncMapping().at(mouth->GetLevelId()).empty()) << "no mapping stored, as before";
    EXPECT_TRUE(undo.IsUndoListEmpty()) << "one step";
}

namespace {

// A recogniser whose every computation ends as a cancelled one does: the
// clip is left without mouths.
class CancellingConverters : public SE_SoundConverterFactory
{
public:
    // The current factory is saved before the body replaces it. It is only borrowed, and the
    // destructor puts it back even when an ASSERT leaves the test early.
    CancellingConverters()
        : m_previous(_instance)
    {
        _instance = this;
    }
    ~CancellingConverters() override { _instance = m_previous; }
    UT_SharedPtr<SE_SoundConverter> Converter() override
    {
        ++asked;
        return UT_SharedPtr<SE_SoundConverter>(new SE_SoundConverter);
    }
    int asked = 0;

private:
    SE_SoundConverterFactory* m_previous;
};

} // namespace

TEST_F(LipSyncPanelTest, apply_after_a_cancelled_computation_changes_nothing_and_records_nothing)
{
    CancellingConverters converters;
    AS_DopeSheetSoundCell* clip = voice->GetSoundCellAt(0);
    ASSERT_NE(clip, nullptr);
    // With no codes on the clip Apply has to ask for a converter; existing codes would be used as
    // they are.
    clip->ClearLipSync(true);
    ASSERT_FALSE(clip->LipSyncInfoExist());
    Pick(d().drawingCombo, QStringLiteral("Mouth"));
    AS_DrawingLevelObj* mouth = SceneTests::DrawingLevelNamed(*scene, "Mouth");
    const std::string before = SceneTests::CellsOf(*mouth);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    undo.ClearAll();
    Click("applyButton");
    // Shows that Apply got as far as the computation, so the unchanged cells are not due to an
    // earlier exit.
    EXPECT_EQ(converters.asked, 1);
    EXPECT_EQ(SceneTests::CellsOf(*mouth), before) << "no rest mouths written over the clip's frames";
    EXPECT_TRUE(undo.IsUndoListEmpty());
}

TEST_F(LipSyncPanelTest, thumbnails_are_drawn_when_a_drawing_changes_and_not_while_hidden)
{
    EXPECT_EQ(d().renders, 0) << "hidden";
    panel->show();
    // The first drawing element's mouths: one thumbnail each.
    EXPECT_EQ(d().renders, 8);
    d().renders = 0;
    panel->onSelectDrawingLayer();
    EXPECT_EQ(d().renders, 0) << "nothing changed";
    panel->hide();
    AS_DrawingLevelObj* mouth = SceneTests::DrawingLevelNamed(*scene, "Mouth");
    mouth->GetDrawing(UT_String("2"))->GetDrawingObj()->UpdateModificationFlags();
    // Neither call may draw or record the new stamp while hidden; if one recorded it, the show
    // below would find nothing to redraw.
    panel->UpdateThumbnails();
    panel->onSelectDrawingLayer();
    EXPECT_EQ(d().renders, 0) << "hidden";
    panel->show();
    // Drawing 2 is used by B alone in the default mapping; touching drawing 3 would give six.
    EXPECT_EQ(d().renders, 1) << "shown again: only B's drawing changed";
    mouth->GetDrawing(UT_String("1"))->GetDrawingObj()->UpdateModificationFlags();
    // Called directly, so the test need not wait for a timer to fire.
    panel->UpdateThumbnails();
    EXPECT_EQ(d().renders, 2) << "the timer redraws A's";
    // The redraw above recorded the new stamp, so a second call finds nothing changed.
    panel->UpdateThumbnails();
    EXPECT_EQ(d().renders, 2);
}
