/*
 * Runs the list's show, hide, lock, annotation, collapse, effect parameter and colour commands on
 * small bound scenes. A test sets up the scene state, rebuilds the rows where they have to reflect
 * it, selects rows and calls a command, then reads the result from the display order, the scene's
 * levels or the rows themselves. Commands run through ExpectSteps must leave the named undo step,
 * while collapsing and colouring must leave the undo count at zero. The colour tests install their
 * settings factory before binding and put the previous one back after the list is gone.
 */
#include "GUI/Timeline/tests/AdapterFixture.h"

#include "GUI/ColorPanels/Picker/CUI_ColorPickerCtrl.h"
#include "GUI/Resources/PR_UserColorSettings.h"
#include "GUI/TimelineControls/TL_Window.h"
#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Scene/AS_UserColorSettingsIntrf.h"

using namespace AdapterTests;

namespace {

// Pegs Move (hidden) and Hold, drawings Walk (hidden) and Run under Move,
// and Back at the top.
constexpr const char* kShown = "scene Main\n"
                               "peg Move: rot 0=0\n"
                               "vector Walk < Move: A\n"
                               "vector Run < Move: B\n"
                               "peg Hold: rot 0=0\n"
                               "vector Back: C\n";

// The window a colour command comes from; the commands do not read it.
class PickerWindow : public TL_BasicWindow
{
public:
    void OnExternalDrop(unsigned long) override {}
};

class LayerStateTest : public AdapterTest
{
protected:
    void BindShown()
    {
        // Both rows are hidden before Rebuild, so the list is built from a scene that already has
        // a hidden peg and a hidden drawing.
        Bind(kShown);
        order->SetSceneVisible(Node("Move"), false);
        order->SetSceneVisible(Node("Walk"), false);
        Rebuild();
    }
    // Visibility is read from the display order and the lock from the level itself, so neither
    // check relies on what a row shows.
    bool Shown(const char* name) { return order->IsSceneVisible(Node(name)); }
    bool Locked(const char* name) { return SceneTests::LevelNamed(*scene, name)->IsScenePlanningLocked(); }
};

} // namespace

TEST_F(LayerStateTest, show_hide_shows_drawings_and_leaves_pegs)
{
    BindShown();
    // The direction depends on the selected drawings: Walk is hidden, so the command shows. A
    // hidden peg does not count, which is why Move with Hold hides instead.
    list->SetInternalSelection(Internal({Node("Move"), Node("Walk")}));
    ExpectSteps([&] { list->ShowHide(); }, "Show");
    EXPECT_TRUE(Shown("Walk"));
    EXPECT_FALSE(Shown("Move")) << "a peg is not shown by Show";

    // Only a peg is hidden: the selection is hidden instead.
    list->SetInternalSelection(Internal({Node("Move"), Node("Hold")}));
    ExpectSteps([&] { list->ShowHide(); }, "Hide");
    EXPECT_FALSE(Shown("Hold"));

    // Three rows, one step.
    list->SetInternalSelection(Internal({Node("Walk"), Node("Run"), Node("Back")}));
    // Walk was shown by the first command and Run and Back were never hidden, so no selected
    // drawing is hidden and the command hides all three.
    ExpectSteps([&] { list->ShowHide(); }, "Hide");
    EXPECT_FALSE(Shown("Back"));
}

TEST_F(LayerStateTest, show_all_is_one_step_and_leaves_pegs)
{
    BindShown();
    ExpectSteps([&] { list->ShowAll(true); }, "Show All");
    EXPECT_TRUE(Shown("Walk"));
    EXPECT_FALSE(Shown("Move")) << "showing all leaves every peg as it is";
    // Hiding is not the mirror of showing: it takes the pegs as well, so Hold goes from visible to
    // hidden here.
    ExpectSteps([&] { list->ShowAll(false); }, "Hide All");
    for (const char* name : {"Move", "Walk", "Run", "Hold", "Back"})
        EXPECT_FALSE(Shown(name)) << name;

    // Everything is hidden at this point, so Back staying hidden shows that the selected row is
    // left out.
    list->SetInternalSelection(Internal({Node("Back")}));
    ExpectSteps([&] { list->ShowAllOtherElements(true); }, "Show All Others");
    EXPECT_TRUE(Shown("Move")) << "others include pegs";
    EXPECT_FALSE(Shown("Back"));
}

TEST_F(LayerStateTest, showing_a_collapsed_group_shows_its_drawings)
{
    Bind(kShown);
    const int move = Node("Move");
    // With Move collapsed, the command on its row has to reach levels that have no row of their
    // own.
    order->SetCollapsed(move, true);
    SceneTests::AddToProject(*project, "peg Inner < Move: rot 0=0\n");
    // Starting with everything hidden means that whatever is visible later was shown by the
    // command.
    for (int i = 0; i < order->GetSize(); ++i)
        order->SetSceneVisible(i, false);
    Rebuild();
    TL_Layer* row = list->GetLayer(0);
    // The commands take row number 0 and the checks go by name, so both must mean Move. It also
    // confirms that the index taken before Inner was added still fits.
    ASSERT_EQ(row, list->GetInternalLayer(move));
    // The row's own flag is set first; UpdateLayerShowState then carries it to the scene, and its
    // value decides between Show and Hide.
    row->SetVisibility(true);
    ExpectSteps([&] { list->UpdateLayerShowState(0); }, "Show");
    EXPECT_TRUE(Shown("Walk"));
    EXPECT_TRUE(Shown("Run"));
    EXPECT_FALSE(Shown("Inner")) << "pegs under it stay hidden";

    row->SetVisibility(false);
    // Show left Inner hidden, so it is made visible by hand; otherwise the last check would pass
    // without the command doing anything.
    order->SetSceneVisible(Node("Inner"), true);
    ExpectSteps([&] { list->UpdateLayerShowState(0); }, "Hide");
    EXPECT_FALSE(Shown("Walk"));
    EXPECT_FALSE(Shown("Inner")) << "hiding takes the pegs too";
}

TEST_F(LayerStateTest, annotation_elements_and_locks)
{
    Bind(kShown);
    list->SetInternalSelection(Internal({Node("Hold"), Node("Back")}));
    ExpectSteps([&] { list->SetAsNoteLevel(true); }, "Set As Annotation Element");
    EXPECT_TRUE(order->IsNoteLevel(Node("Back")));
    EXPECT_FALSE(order->IsNoteLevel(Node("Hold"))) << "only vector levels";
    list->SetInternalSelection(Internal({Node("Move")}));
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // The earlier command has already left a step, so the count is compared with this value and
    // not with zero.
    const std::size_t steps = undo.GetUndoCount();
    list->SetAsNoteLevel(false);
    EXPECT_EQ(undo.GetUndoCount(), steps) << "no step without vector levels";

    // Back is the one level marked as an annotation element, so it is the one to look at.
    ExpectSteps([&] { list->ShowHideAllNoteLevels(false); }, "Hide Annotation Elements");
    EXPECT_FALSE(Shown("Back"));

    list->SetInternalSelection(TL_Selection());
    ExpectSteps([&] { list->LockOthers(); }, "Lock All Others");
    for (const char* name : {"Move", "Walk", "Run", "Hold", "Back"})
        EXPECT_TRUE(Locked(name)) << name << ": nothing selected locks every level";
    ExpectSteps([&] { list->UnlockAll(); }, "Unlock All");
    EXPECT_FALSE(Locked("Run"));
    // Unlock All has cleared the locks, so a locked Run and an unlocked Walk show that Lock keeps
    // to the selection.
    list->SetInternalSelection(Internal({Node("Run")}));
    ExpectSteps([&] { list->Lock(); }, "Lock");
    EXPECT_TRUE(Locked("Run"));
    EXPECT_FALSE(Locked("Walk"));
    ExpectSteps([&] { list->Unlock(); }, "Unlock");
    ExpectSteps([&] { list->LockAll(); }, "Lock All");
    EXPECT_TRUE(Locked("Walk"));
}

TEST_F(LayerStateTest, no_annotation_element_no_step)
{
    Bind(kShown);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    list->ShowHideAllNoteLevels(true);
    EXPECT_EQ(undo.GetUndoCount(), 0u);
}

TEST_F(LayerStateTest, collapsing_a_mixed_selection_follows_the_first)
{
    Bind(kShown);
    order->SetCollapsed(Node("Hold"), true);
    CountingListener heard;
    list->AddListener(heard);
    // Move is expanded and Hold collapsed. Move comes first, so its switch to collapsed applies to
    // both, and Hold is not toggled open.
    list->SetInternalSelection(Internal({Node("Move"), Node("Hold")}));
    list->CollapseExpand();
    EXPECT_TRUE(order->IsCollapsed(Node("Move")));
    EXPECT_TRUE(order->IsCollapsed(Node("Hold")));
    // Two selected rows give a single notification.
    EXPECT_EQ(heard.codes, std::vector<int>{0});
    EXPECT_EQ(VisibleNames(), (std::vector<std::string>{"Move", "Hold", "Back"}));

    list->ExpandLayer(0);
    EXPECT_FALSE(order->IsCollapsed(Node("Move")));
    // Hold is still collapsed but has no children, so opening Move alone brings back all five
    // rows.
    EXPECT_EQ(list->GetNumberOfLayers(), 5);
    list->CollapseLayer(0);
    EXPECT_TRUE(list->GetLayer(0)->IsCollapsed());
    list->ShowChildElements(0, false);
    EXPECT_FALSE(order->IsShowChildElements(Node("Move")));
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u) << "presentation only";
}

TEST_F(LayerStateTest, effect_parameters_and_waveforms_switch)
{
    Bind("scene Main\nvector Walk: A\n");
    auto* effect = Add(AS_EffectLevel::BuildLevel(UT_String("Blur"), scene->GetNextLevelId(), nullptr));
    AddUnder(AS_ParamGroupLevel::BuildLevel(UT_String("Params"), scene->GetNextLevelId(),
                                            AS_ParamGroupLevel::eEffectGroup),
             effect);
    Rebuild();
    const int node = order->GetIdxFromLevelId(effect->GetLevelId());
    list->SetInternalSelection(Internal({node}));
    EXPECT_TRUE(list->IsShowEffectParametersPossible());
    list->ShowEffectParameters();
    EXPECT_TRUE(list->IsShowEffectParametersChecked());
    EXPECT_TRUE(order->IncludeChildGroups(node));
    list->HideAllEffectsParameters();
    // The rows are counted after Update: of Walk, Blur and the group under Blur, the group drops
    // out and two remain.
    list->Update(false);
    EXPECT_EQ(list->GetNumberOfLayers(), 2) << "the group row is hidden";
    list->ShowAllEffectsParameters();
    list->Update(false);
    EXPECT_EQ(list->GetNumberOfLayers(), 3);

    EXPECT_TRUE(list->MustDrawSoundWaveforms());
    list->ShowSoundWaveform();
    EXPECT_FALSE(list->MustDrawSoundWaveforms());
    list->ShowSoundWaveform();
    EXPECT_TRUE(list->MustDrawSoundWaveforms());
}

TEST_F(LayerStateTest, default_colours_come_back)
{
    const auto previous = AS_UserColorSettingsIntrf::InstallFactory(&PR_UserColorSettings::Create);
    Bind(kShown);
    PR_UserColorSettings* colors = PR_UserColorSettings::Of(project.get());
    ASSERT_NE(colors, nullptr);
    AS_DopeSheetLevelObj* back = SceneTests::LevelNamed(*scene, "Back");
    // Read before the level gets a colour of its own, as this is the value the reset must bring
    // back.
    const AS_UserColorSettings::ColumnSettings kind = colors->GetSettingForLevelObj(*back);
    colors->SetSettingForLevelObj(*back, AS_UserColorSettings::ColumnSettings{100, 0, 0, 255});
    colors->SetBackgroundColorForLevelObj(*back, AS_UserColorSettings::ColumnSettings{100, 1, 2, 3});
    Rebuild();
    TL_Track& track = list->GetInternalLayer(Node("Back"))->GetTrack();
    // Red sits in the lowest byte and blue in the third, so blue 255 becomes 255 << 16, or
    // 0x00FF0000.
    EXPECT_EQ(track.GetBarColor(), 0x00FF0000ul) << "pure blue";
    EXPECT_TRUE(track.HasBackgroundColor());
    list->SetInternalSelection(Internal({Node("Back")}));
    // There is no Rebuild after this, so the command itself has to update the existing track.
    list->SetSelectionDefaultColors();
    EXPECT_EQ(track.GetBarColor(),
              static_cast<unsigned long>(kind.red) | static_cast<unsigned long>(kind.green) << 8
                  | static_cast<unsigned long>(kind.blue) << 16);
    EXPECT_FALSE(track.HasBackgroundColor());
    EXPECT_FALSE(colors->HasBackgroundColorForLevelObj(*back));
    list.reset();
    AS_UserColorSettingsIntrf::InstallFactory(previous);
}

TEST_F(LayerStateTest, a_picked_colour_goes_to_the_bar_or_the_background)
{
    const auto previous = AS_UserColorSettingsIntrf::InstallFactory(&PR_UserColorSettings::Create);
    Bind(kShown);
    PR_UserColorSettings* colors = PR_UserColorSettings::Of(project.get());
    AS_DopeSheetLevelObj* back = SceneTests::LevelNamed(*scene, "Back");
    list->SetInternalSelection(Internal({Node("Back")}));
    TL_Track& track = list->GetInternalLayer(Node("Back"))->GetTrack();
    const CM_StyleId style{UT_Id()};
    CM_Color blue(style, UT_String(), CM_Color::eSolid, -1, false);
    blue.AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));

    struct Case
    {
        const char* name;
        bool background;
    };
    // Both passes send the same blue; the command that opened the picker decides where it goes,
    // and IsPickingBackgroundColor tells which.
    for (const Case& c : {Case{"bar", false}, Case{"background", true}}) {
        PickerWindow window;
        if (c.background)
            list->ChangeBackgroundColor(window);
        else
            list->ChangeSelectionBarColor(window);
        CUI_ColorPickerCtrl* picker = CUI_ColorPickerCtrl::Existing();
        ASSERT_NE(picker, nullptr) << c.name;
        EXPECT_EQ(picker->GetListener(), list.get()) << c.name;
        EXPECT_EQ(list->IsPickingBackgroundColor(), c.background) << c.name;
        // The change is handed straight to the list, as its role as the picker's listener was
        // checked just before.
        list->OnColorPickerChange(CM_SingleVersionColor(blue, style));
    }
    EXPECT_EQ(track.GetBarColor(), 0x00FF0000ul);
    EXPECT_TRUE(colors->GetSettingForLevelObj(*back) == (AS_UserColorSettings::ColumnSettings{100, 0, 0, 255}));
    EXPECT_EQ(track.GetBackgroundColor(), 0x00FF0000ul);
    EXPECT_TRUE(colors->HasBackgroundColorForLevelObj(*back));
    EXPECT_EQ(project->GetUndoRedoManager()->GetUndoCount(), 0u) << "colours are no undo step";
    // The list goes first while the picker still exists, so the picker can be asked for its
    // listener before it is destroyed.
    list.reset();
    EXPECT_EQ(CUI_ColorPickerCtrl::Existing()->GetListener(), nullptr) << "a list gone is no listener";
    CUI_ColorPickerCtrl::Destroy();
    AS_UserColorSettingsIntrf::InstallFactory(previous);
}
