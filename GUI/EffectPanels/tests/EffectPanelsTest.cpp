/*
 * Drives the blur, colour transform, drop shadow and shake panels, loaded from their shipped
 * forms, against a real one-scene project. A test puts an effect on a new level, makes that level
 * current at a frame, loads the panel and then acts on its widgets as a user would. The outcome is
 * read in three places: the widgets, the effect object and the project's undo stack, whose step
 * count tells a commit from a refused or unchanged entry. Panel and test meet through shared
 * state, the global cell cursor and the installed application services, so the fixture sets both
 * up before a panel exists and clears them before the project goes.
 */
#include "GUI/EffectPanels/FXUI_Blur.h"
#include "GUI/EffectPanels/FXUI_ColorTransform.h"
#include "GUI/EffectPanels/FXUI_DropShadow.h"
#include "GUI/EffectPanels/FXUI_Shake.h"
#include "GUI/Resources/PR_Preferences.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_ColorLabel.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Utilities/RecordingMessageHandler.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <string>

namespace {

// Null document that answers only for the animation set. It borrows the pointer, so the project
// must outlive it.
class PanelDocument : public CvnNullDocumentOf<QUI_DocumentInterface>
{
public:
    explicit PanelDocument(CAnimationSetObj* set)
        : m_set(set)
    {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }

private:
    CAnimationSetObj* m_set;
};

// Application services reduced to the working document. The constructor installs the object
// globally and the destructor installs null, so two of these must not overlap: the end of one
// would uninstall the other. Layout manager and accelerators are null, so the panels here run
// without either.
class PanelServices : public QUI_AppServices
{
public:
    explicit PanelServices(QUI_DocumentInterface* doc)
        : m_doc(doc)
    {
        QUI_AppServices::Install(this);
    }
    ~PanelServices() override { QUI_AppServices::Install(nullptr); }
    QUI_DocumentInterface* GetWorkingDoc() const override { return m_doc; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }

private:
    QUI_DocumentInterface* m_doc;
};

class EffectPanelTest : public ShippedFormsTest
{
protected:
    // The order matters. The widget classes are registered before a form is loaded, the project
    // exists before the document and services that point to it, and the cursor comes last because
    // it needs the scene.
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        FXUI_Blur::RegisterWidget();
        FXUI_ColorTransform::RegisterWidget();
        FXUI_DropShadow::RegisterWidget();
        FXUI_Shake::RegisterWidget();
        project = SceneTests::BuildProject("scene Main\nvector Ink: A A A A A A A A A A\n");
        scene = project->GetCurrentDopeSheet();
        document = std::make_unique<PanelDocument>(project.get());
        services = std::make_unique<PanelServices>(document.get());
        Cursor().Initialize(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The cursor is a singleton that outlives the fixture, so it lets go of the scene before
        // the project is destroyed. The rest then goes in reverse order of creation.
        Cursor().Initialize(nullptr, nullptr);
        services.reset();
        document.reset();
        project.reset();
        ShippedFormsTest::TearDown();
    }

    static AS_GlobalCellIteratorObservable& Cursor() { return AS_GlobalCellIteratorObservable::GetInstance(); }

    // A new effect level made current at the frame.
    AS_EffectLevel* AddEffect(FX_Base* effect, int frame = 0, int start = 0)
    {
        // The tests hand in a freshly allocated effect and never delete it; they keep the raw
        // pointer only to check values. The frame argument counts in the scene, not in the effect:
        // frame 25 with start 3 is local frame 22.
        AS_EffectLevel* level = AS_EffectLevel::BuildLevel(UT_String("Fx"), scene->GetNextLevelId(), effect);
        level->SetStartFrame(start);
        scene->AddLevel(level);
        // The selection comes before the move, so the notice sent by GoTo already finds the new
        // level current.
        Cursor().SetSelection(level);
        GoTo(frame);
        return level;
    }
    void GoTo(int frame)
    {
        // The frame is set first and announced second, so an observer that reads the cursor while
        // handling the notice gets the new frame.
        Cursor().SetCurrentFrame(frame);
        Cursor().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    }

    // Builds the panel from its form. The result is null if the form cannot be loaded or its root
    // is not a Panel, and then none of the set-up calls run.
    template <class Panel>
    std::unique_ptr<Panel> Load(const char* form)
    {
        QFile file(RM_CoreResource::RM_GetResourcePath(UT_String(form), true).ToQString());
        UI_WidgetFactory factory;
        std::unique_ptr<Panel> panel(qobject_cast<Panel*>(factory.load(&file, nullptr)));
        if (!panel)
            return panel;
        // FinishCreate runs before Initialize connects the document. The panel is shown because
        // isVisible() on a child, used for the hint labels, is true only while its parents are
        // visible too.
        panel->FinishCreate();
        panel->Initialize(document.get());
        panel->show();
        return panel;
    }
    template <class W>
    static W* Child(QWidget* panel, const char* name)
    {
        // Searches all depths by object name. A wrong name and a widget of another class both give
        // null.
        return panel->findChild<W*>(QString::fromLatin1(name));
    }

    // Delivers the focus-out directly and at once, so the edit need not hold the focus nor its
    // window be active. The Tab reason matters: QLineEdit does not report editing as finished when
    // focus is lost to a popup or a window switch.
    static void Leave(QLineEdit* edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    // setText bypasses the edit's validator, so this can enter text that key presses could not.
    // Tests of the validator itself use QTest::keyClicks.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        Leave(edit);
    }
    // A drag by the mouse: pressed, moved to each position, released.
    static void Drag(QAbstractSlider* slider, std::initializer_list<int> positions, bool release = true)
    {
        // While the slider is down, setSliderPosition emits sliderMoved as a mouse drag does.
        slider->setSliderDown(true);
        for (int p : positions)
            slider->setSliderPosition(p);
        // With release false the slider stays down, so a test can look at the state in mid-drag.
        // The caller then has to call setSliderDown(false) to end the drag.
        if (release)
            slider->setSliderDown(false);
    }

    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    // Tests compare this count before and after an action: equal means no command was issued, one
    // more means the whole change was a single step.
    std::size_t Steps() const { return Undo().GetUndoCount(); }
    std::string UndoLabel() const { return Undo().GetUndoLabel().utf8(); }

    // The document points to the project and the services to the document. This order of
    // declaration lets them be destroyed in the reverse order even without TearDown.
    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<PanelDocument> document;
    std::unique_ptr<PanelServices> services;
    // Borrowed from the project and valid only as long as it.
    CDopeSheetObj* scene = nullptr;
};

// Gives null when the level holds another kind of effect.
FX_BlurEffect* Blur(AS_EffectLevel* level)
{
    return dynamic_cast<FX_BlurEffect*>(level->GetEffect());
}

} // namespace

TEST_F(EffectPanelTest, a_bound_slider_shows_its_ends_exactly_and_one_decimal_between_and_keys_do_nothing)
{
    AS_EffectLevel* level = AddEffect(new FX_BlurEffect());
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    ASSERT_TRUE(panel);
    auto* slider = Child<QAbstractSlider>(panel.get(), "radiusSlider");
    auto* edit = Child<QLineEdit>(panel.get(), "radiusEdit");
    ASSERT_TRUE(slider && edit);
    EXPECT_EQ(edit->text(), "3");
    struct Case
    {
        double t;
        const char* shown;
    };
    const int lo = slider->minimum(), hi = slider->maximum();
    // A third of 200 is 66.67, yet 66.6 is expected, while the ends show no decimals. The case at
    // 1.0 has to stay last, because the release after the loop commits the position reached there.
    for (Case c : {Case{1.0 / 3.0, "66.6"}, Case{0.0, "0"}, Case{1.0, "200"}}) {
        // Adding 0.5 before the cast picks the nearest whole position. The slider is not released,
        // so the three cases form one drag.
        Drag(slider, {int(lo + c.t * (hi - lo) + 0.5)}, false);
        EXPECT_EQ(edit->text(), c.shown) << c.t;
    }
    slider->setSliderDown(false);
    EXPECT_EQ(Blur(level)->GetRadius(0), 200.0f) << "the release commits";
    EXPECT_EQ(UndoLabel(), "Changed Blur effect");
    EXPECT_EQ(slider->value(), hi);

    // Keyboard and page moves change neither the edit nor the effect.
    const std::size_t steps = Steps();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(edit->text(), "200");
    EXPECT_EQ(Blur(level)->GetRadius(0), 200.0f);
    EXPECT_EQ(Steps(), steps);

    // Above the high end the value is kept and the slider stands at its end.
    Type(edit, "250");
    // 250 lies above the slider's top value of 200: the range limits the slider, not the effect.
    EXPECT_EQ(Blur(level)->GetRadius(0), 250.0f);
    EXPECT_EQ(edit->text(), "250");
    EXPECT_EQ(slider->value(), hi);
}

TEST_F(EffectPanelTest, blur_radius_at_a_key_is_one_step_with_undo_and_redo_and_between_keys_nothing_commits)
{
    auto* blur = new FX_BlurEffect();
    // Puts a key of value 10 at frame 5, the frame the level is opened at, so the radius starts
    // out editable.
    blur->GetRadiusFunction()->AddPoint(true, false, 5, 10.0, true);
    AS_EffectLevel* level = AddEffect(blur, 5);
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    auto* radius = Child<QLineEdit>(panel.get(), "radiusEdit");
    auto* angle = Child<QLineEdit>(panel.get(), "angleEdit");
    EXPECT_EQ(radius->text(), "10");
    EXPECT_TRUE(radius->isEnabled());
    EXPECT_FALSE(angle->isEnabled()) << "radial blurs have no angle";

    // Refilling the widgets must not be taken for an edit, and leaving a field must compare before
    // it commits.
    const std::size_t before = Steps();
    panel->Refresh();
    panel->Refresh();
    Leave(radius);
    EXPECT_EQ(Steps(), before) << "filling and leaving an unchanged edit issue nothing";

    Type(radius, "12");
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(blur->GetRadius(5), 12.0f);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(blur->GetRadius(5), 10.0f);
    EXPECT_EQ(radius->text(), "10") << "the panel follows the undo";
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(radius->text(), "12");

    // Text that is not a number, or not finite, puts back the effect's value.
    for (const char* typo : {"1o", "nan", "inf"}) {
        Type(radius, typo);
        EXPECT_EQ(radius->text(), "12") << typo;
        EXPECT_EQ(blur->GetRadius(5), 12.0f) << typo;
    }
    EXPECT_EQ(Steps(), before + 1);

    // Between keys: disabled edits, and a slider release commits nothing.
    GoTo(8);
    EXPECT_FALSE(radius->isEnabled());
    auto* slider = Child<QAbstractSlider>(panel.get(), "radiusSlider");
    EXPECT_TRUE(slider->isEnabled());
    // Taken before the drag for comparison. The slider stays enabled here, so the drag really
    // reaches the panel, which has to refuse the commit itself.
    const float between = blur->GetRadius(8);
    Drag(slider, {slider->maximum()});
    EXPECT_EQ(blur->GetRadius(8), between);
    EXPECT_EQ(Steps(), before + 1);
    (void)level;
}

TEST_F(EffectPanelTest, toggling_radial_commits_the_edits_six_digit_values_and_opens_the_angle_at_keys)
{
    auto* blur = new FX_BlurEffect();
    double value = 10.123456789, frame = 0;
    // Gives the key at frame 0 more digits than an edit shows, so a commit that goes through the
    // text can be told from one that leaves the radius alone.
    blur->GetRadiusFunction()->MovePoint(blur->GetRadiusFunction()->GetKeyPointNumber(0), value, frame);
    AddEffect(blur, 0);
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    auto* radial = Child<QCheckBox>(panel.get(), "radialCB");
    EXPECT_TRUE(radial->isChecked());
    const std::size_t before = Steps();
    radial->setChecked(false);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(blur->m_mode, FX_BlurEffect::eDirectional);
    // Toggling the box commits the other fields with it: 10.123456789 is shown with six
    // significant digits as 10.1235, and that is what gets stored.
    EXPECT_DOUBLE_EQ(blur->GetRadiusFunction()->ValueAt(0), 10.1235);
    EXPECT_TRUE(Child<QLineEdit>(panel.get(), "angleEdit")->isEnabled());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(blur->m_mode, FX_BlurEffect::eRadial);
    EXPECT_TRUE(radial->isChecked());
}

TEST_F(EffectPanelTest, key_frame_buttons_act_only_within_the_effect)
{
    AS_EffectLevel* level = AddEffect(new FX_BlurEffect(), 25, 3);
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    auto* add = Child<QAbstractButton>(panel.get(), "addPoint");
    const std::size_t before = Steps();
    // With the level starting at 3 these are local frames -2, 20 and 37, one before the effect and
    // two after it. Scene frame 10 below is local frame 7.
    for (int frame : {1, 23, 40}) {
        GoTo(frame);
        add->click();
        EXPECT_EQ(Steps(), before) << frame;
    }
    GoTo(10);
    add->click();
    EXPECT_EQ(UndoLabel(), "Add Blur effect keyframe");
    EXPECT_TRUE(Blur(level)->IsKeyFrame(7)) << "at the frame local to the effect";
    Child<QAbstractButton>(panel.get(), "removePoint")->click();
    EXPECT_FALSE(Blur(level)->IsKeyFrame(7));
}

TEST_F(EffectPanelTest, the_panel_finds_its_level_again_and_does_nothing_once_it_has_gone)
{
    AS_EffectLevel* level = AddEffect(new FX_BlurEffect(), 0);
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    auto* radius = Child<QLineEdit>(panel.get(), "radiusEdit");
    // The selection is emptied first so that the cursor does not keep pointing to the level being
    // deleted. The open panel still shows the old values.
    Cursor().SetEmptySelection();
    scene->DeleteLevel(level->GetLevelId(), false);
    // Counted after the deletion, so only what the panel does from here on can change it.
    const std::size_t before = Steps();
    Type(radius, "40");
    auto* slider = Child<QAbstractSlider>(panel.get(), "radiusSlider");
    Drag(slider, {slider->maximum()});
    EXPECT_EQ(Steps(), before);
}

TEST_F(EffectPanelTest, shake_presets_add_a_key_and_values_in_one_step_and_equal_values_add_none)
{
    auto* shake = new FX_ShakeEffect();
    AS_EffectLevel* level = AddEffect(shake, 6);
    // Both the level and the effect's functions are lengthened to 40 frames, which the enabled
    // checks at frames 30 and 45 rely on.
    level->SetFunctionDuration(40);
    shake->SetAllFunctionDuration(40);
    auto panel = Load<FXUI_Shake>("forms/FXUI_Shake.ui");
    auto* amplitude = Child<QLineEdit>(panel.get(), "amplitude");
    EXPECT_EQ(amplitude->text(), "0");
    EXPECT_FALSE(amplitude->isEnabled());

    const std::size_t before = Steps();
    // Calls the slot with the menu's action, so no popup has to be opened.
    panel->onPrecookedSelected(panel->PresetAction(1));
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(UndoLabel(), "Set the One-Click Shake effect");
    EXPECT_TRUE(shake->IsKeyFrame(6));
    EXPECT_DOUBLE_EQ(shake->GetAmplitude(6), 0.1);
    EXPECT_EQ(shake->m_period, 2.0);
    EXPECT_EQ(shake->m_halfLife, 6.0);
    // One undo must take back the key as well as the values: frame 6 is no key again and the
    // period returns from 2 to 4.
    ASSERT_TRUE(Undo().Undo());
    EXPECT_FALSE(shake->IsKeyFrame(6));
    EXPECT_EQ(shake->m_period, 4.0);

    // At a key already holding the earthquake's values nothing is added.
    panel->onPrecookedSelected(panel->PresetAction(2));
    const std::size_t after = Steps();
    EXPECT_DOUBLE_EQ(shake->GetAmplitude(6), 2.0);
    panel->onPrecookedSelected(panel->PresetAction(2));
    EXPECT_EQ(Steps(), after);

    // The presets follow the level's length, not the first 20 frames.
    GoTo(30);
    // Frame 30 lies past 20 but within the 40 frames set above, and 45 lies past both.
    EXPECT_TRUE(Child<QToolButton>(panel.get(), "preCookedButton")->isEnabled());
    GoTo(45);
    EXPECT_FALSE(Child<QToolButton>(panel.get(), "preCookedButton")->isEnabled());
}

TEST_F(EffectPanelTest, shake_edits_commit_only_changes_and_letters_put_the_value_back)
{
    auto* shake = new FX_ShakeEffect();
    AddEffect(shake, 8);
    auto panel = Load<FXUI_Shake>("forms/FXUI_Shake.ui");
    auto* axis = Child<QComboBox>(panel.get(), "axis");
    auto* halfLife = Child<QLineEdit>(panel.get(), "halfLife");
    auto* period = Child<QLineEdit>(panel.get(), "period");
    ASSERT_EQ(axis->count(), 3);
    const std::size_t before = Steps();
    QTest::keyClick(axis, Qt::Key_Up);
    // Choosing the entry that is already current still emits activated, so the panel has to
    // compare the axis before it commits.
    emit axis->activated(0);
    EXPECT_EQ(Steps(), before) << "the same axis again";
    Type(halfLife, "six");
    EXPECT_EQ(halfLife->text(), "6");
    Type(period, "inf");
    EXPECT_EQ(period->text(), "4");
    EXPECT_EQ(Steps(), before);

    Type(period, "3");
    EXPECT_EQ(shake->m_period, 3.0) << "between keys the period still changes";
    EXPECT_EQ(UndoLabel(), "Changed Shake effect");
    // setCurrentIndex does not emit activated, which QComboBox keeps for user choices, so the
    // signal is sent by hand.
    axis->setCurrentIndex(1);
    emit axis->activated(1);
    EXPECT_EQ(shake->m_axis, FX_ShakeEffect::eY);
    // One step for the period and one for the axis; the refused texts added none.
    EXPECT_EQ(Steps(), before + 2);
}

TEST_F(EffectPanelTest, colour_transform_channels_commit_at_keys_within_their_ranges)
{
    auto* ct = new FX_ColorTransform();
    AddEffect(ct, 0);
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    ASSERT_TRUE(panel);
    auto* red = Child<QLineEdit>(panel.get(), "multRedEdit");
    auto* green = Child<QLineEdit>(panel.get(), "multGreenEdit");
    auto* blueAdd = Child<QLineEdit>(panel.get(), "addBlueEdit");
    EXPECT_EQ(red->text(), "1");
    EXPECT_EQ(blueAdd->text(), "0");

    Type(red, "1.5");
    EXPECT_DOUBLE_EQ(ct->GetChannel(FX_ColorTransform::eRedMultiplier)->ValueAt(0), 1.5);
    // The slider holds whole positions, so the multiplier 1.5 stands scaled at 750, whereas an
    // addend slider at position 100 shows 100.
    EXPECT_EQ(Child<QAbstractSlider>(panel.get(), "multRedSlider")->value(), 750);
    EXPECT_EQ(UndoLabel(), "Change Colour Transform");
    ASSERT_TRUE(Undo().Undo());
    EXPECT_DOUBLE_EQ(ct->GetChannel(FX_ColorTransform::eRedMultiplier)->ValueAt(0), 1.0);
    EXPECT_EQ(red->text(), "1");

    // Records message boxes from here on, so the range error can be examined without a dialog
    // waiting for an answer.
    RecordingMessageHandler boxes;
    const std::size_t before = Steps();
    // 3 is above the multiplier's limit of 2.00. The entry is refused with a message rather than
    // clamped: the channel stays at 1 and no step is added.
    Type(green, "3");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("2.00"));
    EXPECT_TRUE(boxes.shown[0].text.ToQString().contains("[E1079]"));
    EXPECT_DOUBLE_EQ(ct->GetChannel(FX_ColorTransform::eGreenMultiplier)->ValueAt(0), 1.0);
    EXPECT_EQ(Steps(), before);
    Leave(red);
    EXPECT_EQ(boxes.shown.size(), 1u) << "an unchanged edit says nothing";

    blueAdd->clear();
    // Real key presses go through the validator, which must keep -300 from being typed in full.
    // The field is cleared afterwards because part of the text may have been accepted.
    QTest::keyClicks(blueAdd, "-300");
    EXPECT_NE(blueAdd->text(), "-300");
    blueAdd->clear();
    QTest::keyClicks(blueAdd, "255");
    EXPECT_EQ(blueAdd->text(), "255");
    Leave(blueAdd);
    EXPECT_DOUBLE_EQ(ct->GetChannel(FX_ColorTransform::eBlueAddend)->ValueAt(0), 255.0);
}

TEST_F(EffectPanelTest, colour_transform_key_buttons_follow_the_frame_and_a_drag_commits_once_at_the_release)
{
    auto* ct = new FX_ColorTransform();
    ct->AddKeyFrame(10);
    AddEffect(ct, 0);
    auto panel = Load<FXUI_ColorTransform>("forms/ColorTransformForm.ui");
    auto* add = Child<QAbstractButton>(panel.get(), "addPoint");
    auto* remove = Child<QAbstractButton>(panel.get(), "removePoint");
    struct Case
    {
        int frame;
        bool add;
        bool remove;
    };
    // The end frames 0 and 19 offer neither button. The key added at 10 can be removed but not
    // added again, and frame 5, which has no key, is the reverse.
    for (Case c : {Case{0, false, false}, Case{19, false, false}, Case{10, false, true}, Case{5, true, false}}) {
        GoTo(c.frame);
        EXPECT_EQ(add->isEnabled(), c.add) << c.frame;
        EXPECT_EQ(remove->isEnabled(), c.remove) << c.frame;
    }

    GoTo(10);
    auto* slider = Child<QAbstractSlider>(panel.get(), "addBlueSlider");
    auto* edit = Child<QLineEdit>(panel.get(), "addBlueEdit");
    const std::size_t before = Steps();
    // Two moves without a release: the edit shows the last one, 100, while the channel stays at 0.
    // The release then makes a single step of the whole drag.
    Drag(slider, {40, 100}, false);
    EXPECT_EQ(edit->text(), "100") << "the edit follows the drag";
    EXPECT_EQ(ct->GetChannel(FX_ColorTransform::eBlueAddend)->ValueAt(10), 0.0) << "the effect does not";
    EXPECT_EQ(Steps(), before);
    slider->setSliderDown(false);
    EXPECT_EQ(Steps(), before + 1);
    EXPECT_EQ(ct->GetChannel(FX_ColorTransform::eBlueAddend)->ValueAt(10), 100.0);

    auto* flatten = Child<QCheckBox>(panel.get(), "flattenCB");
    // The flag changes on the effect without a command, so undo does not bring it back.
    flatten->setChecked(true);
    EXPECT_TRUE(ct->m_flatten);
    EXPECT_EQ(Steps(), before + 1) << "flatten is no undo step";
}

TEST_F(EffectPanelTest, drop_shadow_entries_are_clamped_clicks_commit_and_reset_is_one_step)
{
    auto* shadow = new FX_DropShadow();
    AddEffect(shadow, 0);
    auto panel = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    ASSERT_TRUE(panel);
    // Unlike the colour transform's multipliers, an entry out of range is clamped here, 20000 to
    // 9999, and committed.
    Type(Child<QLineEdit>(panel.get(), "_xAxisXLE"), "20000");
    EXPECT_EQ(shadow->m_xAxis.x, 9999.0);
    EXPECT_EQ(UndoLabel(), "Change Drop Shadow");
    auto* alpha = Child<QLineEdit>(panel.get(), "_alphaLineEdit");
    EXPECT_EQ(alpha->text(), "127");
    // The edit counts opacity from 0 to 255 and the effect from 0 to 1. 300 is clamped to 255 and
    // stored as 1.0, so typing 255 next changes nothing.
    Type(alpha, "300");
    EXPECT_FLOAT_EQ(shadow->m_alpha, 1.0f);
    const std::size_t steps = Steps();
    Type(alpha, "255");
    EXPECT_EQ(Steps(), steps) << "the value shown already";

    auto* slider = Child<QAbstractSlider>(panel.get(), "_alphaSlider");
    // A page step has no press or release to wait for, so the panel must commit on the change of
    // value itself.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(Steps(), steps + 1) << "a page click commits at once";
    // Computed from the slider's own position, so the check does not depend on the size of a page
    // step.
    EXPECT_FLOAT_EQ(shadow->m_alpha, float(slider->value() / 255.0));

    // A second changed axis beside the 9999 typed earlier, so the single undo after the reset has
    // two values to restore.
    Type(Child<QLineEdit>(panel.get(), "_yAxisYLE"), "3");
    const std::size_t beforeReset = Steps();
    // The page step has moved the opacity off 1.0, so a reset that touched it would show.
    const float opacity = shadow->m_alpha;
    Child<QAbstractButton>(panel.get(), "_resetB")->click();
    EXPECT_EQ(Steps(), beforeReset + 1);
    EXPECT_EQ(shadow->m_xAxis.x, 1.0);
    EXPECT_EQ(shadow->m_yAxis.y, 1.0);
    EXPECT_EQ(shadow->m_alpha, opacity) << "reset keeps the opacity";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(shadow->m_xAxis.x, 9999.0);
    EXPECT_EQ(shadow->m_yAxis.y, 3.0);

    Child<QCheckBox>(panel.get(), "_hideElements")->setChecked(true);
    EXPECT_TRUE(shadow->m_hideElements);
    panel->OnColorChanged(QColor(10, 20, 30));
    // The colour is packed with red in the lowest byte: 10 + 5120 + 1966080 = 1971210.
    EXPECT_EQ(shadow->m_colour, 10u + 20u * 256u + 30u * 65536u);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(shadow->m_colour, 0u);
}

TEST_F(EffectPanelTest, drop_shadow_origin_units_follow_the_preference)
{
    auto* shadow = new FX_DropShadow();
    // Set directly on the effect before it joins the scene. The later check is for exact equality,
    // so showing the origin in other units must not write a converted value back.
    shadow->m_origin = {208.3333282470703, 0.0};
    AddEffect(shadow, 0);
    PR_Preferences::GetInstance()->coordinateUnit = 3;
    auto panel = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    panel->Refresh();
    EXPECT_EQ(panel->OriginX().GetUnit(), UT_Coordinate::eHorizontalFields);
    EXPECT_EQ(panel->OriginY().GetUnit(), UT_Coordinate::eVerticalFields);
    EXPECT_EQ(shadow->m_origin.x, 208.3333282470703) << "the stored origin stays";
    // Changed while the panel is open: the next Refresh has to take up the new unit for both
    // edits.
    PR_Preferences::GetInstance()->coordinateUnit = 2;
    panel->Refresh();
    EXPECT_EQ(panel->OriginX().GetUnit(), UT_Coordinate::eWorldUnits);
    EXPECT_EQ(panel->OriginY().GetUnit(), UT_Coordinate::eWorldUnits);
}

TEST_F(EffectPanelTest, a_slider_without_a_range_stands_for_its_low_end)
{
    AddEffect(new FX_BlurEffect());
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    ASSERT_TRUE(panel);
    auto* slider = Child<QAbstractSlider>(panel.get(), "radiusSlider");
    auto* edit = Child<QLineEdit>(panel.get(), "radiusEdit");
    ASSERT_TRUE(slider && edit);
    // With equal ends, the slider's fraction of its range would be 0 divided by 0.
    slider->setRange(5, 5);
    slider->setSliderDown(true);
    // The slider already stands at 5, and setting the same position again emits nothing, so the
    // signal is sent by hand.
    emit slider->sliderMoved(5);
    EXPECT_EQ(edit->text(), "0") << "the low end, not a division by zero";
    slider->setSliderDown(false);
}

TEST_F(EffectPanelTest, the_panels_say_why_a_value_cannot_be_changed_and_a_key_added_here_opens_it)
{
    auto* blur = new FX_BlurEffect();
    // Frame 7 lies within the effect but is no key, so the radius is disabled and the hint has
    // something to explain.
    AS_EffectLevel* level = AddEffect(blur, 7);
    auto panel = Load<FXUI_Blur>("forms/FXUI_Blur.ui");
    auto* radius = Child<QLineEdit>(panel.get(), "radiusEdit");
    auto* note = Child<QLabel>(panel.get(), "keyHint");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(radius->isEnabled());
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("key frame")) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains("Add Keyframe"));
    Child<QAbstractButton>(panel.get(), "addPoint")->click();
    EXPECT_TRUE(blur->IsKeyFrame(7));
    EXPECT_TRUE(radius->isEnabled()) << "a key on any frame opens the values there";
    EXPECT_FALSE(note->isVisible());
    // The same label changes its reason: at frame 40 adding a key would not help, as the frame is
    // not in the effect.
    GoTo(40);
    EXPECT_TRUE(note->text().contains("outside")) << "after the effect's frames";
    // The blur panel goes before another level becomes current, so it does not react to the
    // shake's selection.
    panel.reset();

    // A new shake holds amplitude 0 at its keys: it says that it does not shake.
    auto* shake = new FX_ShakeEffect();
    // Frame 0 is a key, so the hint here is about the amplitude of 0 and not about a missing key.
    // Typing 1 hides it.
    AddEffect(shake, 0);
    auto shakePanel = Load<FXUI_Shake>("forms/FXUI_Shake.ui");
    auto* shakeNote = Child<QLabel>(shakePanel.get(), "keyHint");
    ASSERT_NE(shakeNote, nullptr);
    EXPECT_TRUE(shakeNote->isVisible());
    EXPECT_TRUE(shakeNote->text().contains("amplitude of 0")) << shakeNote->text().toStdString();
    Type(Child<QLineEdit>(shakePanel.get(), "amplitude"), "1");
    EXPECT_FALSE(shakeNote->isVisible());
    shakePanel.reset();

    // The drop shadow's slanted default is explained beside it.
    AddEffect(new FX_DropShadow(), 0);
    auto shadowPanel = Load<FXUI_DropShadow>("forms/FXUI_DropShadow.ui");
    auto* slant = Child<QLabel>(shadowPanel.get(), "yAxisHint");
    ASSERT_NE(slant, nullptr);
    EXPECT_TRUE(slant->text().contains("45"));
    (void)level;
}
