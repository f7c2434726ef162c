// The particle effect panel against a real project: its type and preset
// buttons, the widgets its capabilities and keys enable, typed and dragged
// numbers, the block fields and the labels of each category.

#include "GUI/EffectPanels/FXUI_Weather.h"
#include "GUI/Resources/RM_CoreResource.h"
#include "GUI/Widgets/UI_WidgetFactory.h"
#include "GUI/Windows/QUI_AppServices.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Persistence/CvnNullDocument.h"
#include "TestSupport/Resources/ShippedFormsTest.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace weather_panel {

// Stands in for the program's document, answering for its animation set while the null base covers
// the rest. The set is borrowed, so the project must outlive this object.
class Document : public CvnNullDocumentOf<QUI_DocumentInterface>
{
public:
    explicit Document(CAnimationSetObj* set)
        : m_set(set)
    {}
    CAnimationSetObj* GetAnimationSet() override { return m_set; }
    const CAnimationSetObj* GetAnimationSet() const override { return m_set; }

private:
    CAnimationSetObj* m_set;
};

// Makes the test document reachable through the global QUI_AppServices for as long as this object
// lives. The destructor installs null rather than a previous instance, so two of these must not
// overlap.
class Services : public QUI_AppServices
{
public:
    explicit Services(QUI_DocumentInterface* doc)
        : m_doc(doc)
    {
        QUI_AppServices::Install(this);
    }
    ~Services() override { QUI_AppServices::Install(nullptr); }
    QUI_DocumentInterface* GetWorkingDoc() const override { return m_doc; }
    QUI_LayoutManagerInterface* GetLayoutManager() const override { return nullptr; }
    UI_Accelerators* GetAccelerators() const override { return nullptr; }

private:
    QUI_DocumentInterface* m_doc;
};

// Holds the project, document, services and panel of one test. Each layer keeps a plain pointer to
// the one before it, which fixes both the build order and the teardown order.
class WeatherPanelTest : public ShippedFormsTest
{
protected:
    void SetUp() override
    {
        ShippedFormsTest::SetUp();
        // Effects and the widget class are registered before Show, which creates an effect by
        // category and lets the form loader build an FXUI_Weather.
        FX_InstallParticleEffects();
        FXUI_Weather::RegisterWidget();
        project = SceneTests::BuildProject("scene Main\nvector Ink: A A A A A A A A A A\n");
        scene = project->GetCurrentDopeSheet();
        document = std::make_unique<Document>(project.get());
        services = std::make_unique<Services>(document.get());
        // The cursor is a singleton that lives on between tests, so it has to be pointed at this
        // test's scene.
        Cursor().Initialize(scene, scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        // The panel goes first, while the document and services it was given still exist. The
        // cursor then lets go of the scene before the project that owns it is destroyed.
        panel.reset();
        Cursor().Initialize(nullptr, nullptr);
        services.reset();
        document.reset();
        project.reset();
        ShippedFormsTest::TearDown();
    }

    static AS_GlobalCellIteratorObservable& Cursor() { return AS_GlobalCellIteratorObservable::GetInstance(); }

    // A particle effect level of the category, current at the frame, and the
    // panel loaded from its form.
    FX_WeatherEffect& Show(int category, int frame = 0, int start = 0)
    {
        // A second call in the same test adds another level and replaces the panel. Widgets
        // fetched from the earlier panel are gone after that, and level points to the newer one.
        auto* effect = FX_WeatherEffect::createEffectForCategory(category);
        // Effect, level function and range all get 60 frames, so a block longer than 60 has to
        // lengthen the level. The block tests count on this number.
        effect->m_duration = 60;
        level = AS_EffectLevel::BuildLevel(UT_String(category ? "Blockbuster" : "Weather"), scene->GetNextLevelId(),
                                           effect);
        level->SetStartFrame(start);
        level->SetFunctionDuration(60);
        level->SetRange(60);
        scene->AddLevel(level);
        Cursor().SetSelection(level);
        // The cursor is placed before the form is loaded, so the new panel's first refresh already
        // sees the wanted frame.
        GoTo(frame);
        QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("forms/FXUI_Weather.ui"), true).ToQString());
        UI_WidgetFactory factory;
        panel.reset(qobject_cast<FXUI_Weather*>(factory.load(&file, nullptr)));
        // An EXPECT rather than an ASSERT, because a fatal assertion returns without a value and
        // this function must return a reference.
        EXPECT_TRUE(panel);
        if (panel) {
            // Showing the panel matters beyond looks: isVisible on a child is false while its
            // parent window is hidden, and the type button checks rely on it.
            panel->FinishCreate();
            panel->Initialize(document.get());
            panel->show();
            panel->Refresh();
        }
        return *effect;
    }
    // Valid only after Show, since both the level and the result of the cast are used without a
    // check.
    FX_WeatherEffect& Effect() const { return *dynamic_cast<FX_WeatherEffect*>(level->GetEffect()); }
    void GoTo(int frame)
    {
        Cursor().SetCurrentFrame(frame);
        // The move is announced to the cursor's observers by hand, then the panel is refreshed
        // directly so that its widgets are current when this returns.
        Cursor().UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
        if (panel)
            panel->Refresh();
    }
    template <class W>
    W* Child(const char* name) const
    {
        return panel->findChild<W*>(QString::fromLatin1(name));
    }
    // Setting the text alone does not finish an edit. The focus-out event makes the line edit
    // report editingFinished, and sendEvent delivers it before returning, so results can be
    // checked at once.
    static void Type(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    // A slider emits sliderMoved only while it is held down, so the press and release around the
    // move are needed to act like a real drag.
    static void Drag(QAbstractSlider* slider, int position)
    {
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }
    UT_UndoRedoManager& Undo() const { return *project->GetUndoRedoManager(); }
    std::size_t Steps() const { return Undo().GetUndoCount(); }
    std::string UndoLabel() const { return Undo().GetUndoLabel().utf8(); }

    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<Document> document;
    std::unique_ptr<Services> services;
    CDopeSheetObj* scene = nullptr;
    AS_EffectLevel* level = nullptr;
    std::unique_ptr<FXUI_Weather> panel;
};

// Names for the failure messages, in the index order of TypeButton. The first six are the ones
// expected in category 0.
const char* const kTypeButtons[12] = {"rainButton",    "snowButton",   "hailButton",      "fogButton",
                                      "cloudButton",   "fountainButton", "shatterButton", "magicButton",
                                      "explosionButton", "splashButton", "fireButton",    "celestialButton"};
// Line edits expected to be enabled at a block's start and disabled on a frame without a key.
// maxAge is left out because it is checked on its own.
const char* const kKeyed[] = {"particleScaling", "windDirectionEW", "windDirectionNS", "windDirectionFB",
                              "intensity",       "bouncyness",      "minSpeed",        "maxSpeed"};

} // namespace weather_panel

using namespace weather_panel;

TEST_F(WeatherPanelTest, the_category_shows_its_type_buttons_and_keys_and_capabilities_enable_the_fields)
{
    FX_WeatherEffect& effect = Show(0);
    // The type is set on the model directly, so the refresh is what brings the panel up to date.
    effect.setWeatherType(0, FX_WeatherEffect::eFog);
    panel->Refresh();
    ASSERT_TRUE(Child<QComboBox>("weatherType")->isHidden()) << "every type button is there";
    for (int i = 0; i < 12; ++i) {
        ASSERT_NE(panel->TypeButton(i), nullptr) << kTypeButtons[i];
        // Buttons 0 to 5 must show and 6 to 11 must not, while the active icon belongs to the fog
        // button alone.
        EXPECT_EQ(panel->TypeButton(i)->isVisible(), i <= 5) << kTypeButtons[i];
        EXPECT_EQ(panel->ShowsActiveIcon(i), i == FX_WeatherEffect::eFog) << kTypeButtons[i];
    }
    // The combo box is hidden but must still follow the type.
    EXPECT_EQ(Child<QComboBox>("weatherType")->currentIndex(), FX_WeatherEffect::eFog);

    for (const char* name : kKeyed)
        EXPECT_TRUE(Child<QLineEdit>(name)->isEnabled()) << name << " at the block start";
    // Frame 7 lies inside the 60-frame block but has no key, so a point can be added there and
    // none removed.
    GoTo(7);
    for (const char* name : kKeyed)
        EXPECT_FALSE(Child<QLineEdit>(name)->isEnabled()) << name << " off a key";
    EXPECT_FALSE(Child<QAbstractSlider>("bouncynessSlider")->isEnabled());
    EXPECT_TRUE(Child<QToolButton>("addPoint")->isEnabled());
    EXPECT_FALSE(Child<QToolButton>("removePoint")->isEnabled());

    // maxAge and fade: bit 3.
    GoTo(0);
    FX_WeatherEffectData d;
    int type = 0;
    // Reads the whole record first, so that writing it back changes maxAge and nothing else.
    effect.dataForFrame(0, type, d);
    d.maxAge = 0;
    effect.setDataForFrame(0, type, d);
    panel->Refresh();
    EXPECT_TRUE(Child<QLineEdit>("maxAge")->isEnabled());
    EXPECT_FALSE(Child<QCheckBox>("fade")->isEnabled()) << "no life, nothing to fade";
    d.maxAge = 30;
    effect.setDataForFrame(0, type, d);
    panel->Refresh();
    EXPECT_TRUE(Child<QCheckBox>("fade")->isEnabled());
    // The mask 8 is bit 3 (1 << 3). The second half runs only when eWallDestruction lacks that
    // bit; otherwise there is no disabled state to check.
    const bool withoutAge = (FX_WeatherEffect::getParamFor(FX_WeatherEffect::eWallDestruction, -1) & 8) == 0;
    if (withoutAge) {
        auto& blockbuster = Show(1);
        (void)blockbuster;
        EXPECT_FALSE(Child<QLineEdit>("maxAge")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>("fade")->isEnabled());
    }
}

TEST_F(WeatherPanelTest, typed_numbers_are_truncated_letters_put_the_value_back_and_sliders_write_their_ends)
{
    FX_WeatherEffect& effect = Show(0);
    struct Case
    {
        const char* edit;
        const char* typed;
        int stored;
        std::function<int(const FX_WeatherEffect&)> read;
    };
    // Intensity loses its fraction toward zero: 12.9 gives 12 and -3.7 gives -3. For maxAge, 12.9
    // also gives 12, but -0.5 must be stored as -1, where plain truncation would give 0.
    const Case cases[] = {
        {"intensity", "12.9", 12, [](const FX_WeatherEffect& e) { return e.intensity(0); }},
        {"intensity", "-3.7", -3, [](const FX_WeatherEffect& e) { return e.intensity(0); }},
        {"maxAge", "12.9", 12, [](const FX_WeatherEffect& e) { return e.maxAge(0); }},
        {"maxAge", "-0.5", -1, [](const FX_WeatherEffect& e) { return e.maxAge(0); }},
    };
    for (const Case& c : cases) {
        Type(Child<QLineEdit>(c.edit), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.read(effect), c.stored) << c.edit << " " << c.typed;
        EXPECT_EQ(UndoLabel(), "Change Weather Parameters");
    }

    const double before = effect.maxSpeed(0);
    const std::size_t steps = Steps();
    // Besides letters, "nan" and "inf" are tried because a text-to-number conversion can accept
    // them. The field must return to the formatted old value, with no undo step added.
    for (const char* bad : {"fast", "nan", "inf"}) {
        Type(Child<QLineEdit>("maxSpeed"), QString::fromLatin1(bad));
        EXPECT_EQ(Child<QLineEdit>("maxSpeed")->text(), FXUI_EffectPanel::Number(before)) << bad;
    }
    EXPECT_EQ(Steps(), steps) << "nothing else changed";

    auto* bounce = Child<QAbstractSlider>("bouncynessSlider");
    // The middle of the slider's range must store one half.
    Drag(bounce, (bounce->minimum() + bounce->maximum()) / 2);
    EXPECT_DOUBLE_EQ(effect.bouncyness(0), 0.5);
    auto* age = Child<QAbstractSlider>("maxAgeSlider");
    // A third of the range may not fall on a whole age, so the field is compared with its own
    // floor.
    Drag(age, age->minimum() + (age->maximum() - age->minimum()) / 3);
    const double typed = Child<QLineEdit>("maxAge")->text().toDouble();
    EXPECT_EQ(typed, std::floor(typed)) << "whole numbers";
}

TEST_F(WeatherPanelTest, block_fields_restore_refused_entries_and_a_longer_block_lengthens_the_level_in_one_step)
{
    // Category 1, cursor at frame 5, level starting at 3. The block starts at effect frame 0, so
    // the first frame reads 3 + 1 + 0 = 4.
    FX_WeatherEffect& effect = Show(1, 5, 3);
    EXPECT_EQ(Child<QLineEdit>("firstFrame")->text(), "4") << "level start + 1 + block start";
    EXPECT_EQ(Child<QLineEdit>("duration")->text(), "60");

    const std::size_t steps = Steps();
    // Only the duration gets a focus-out, yet both fields are expected back at 4 and 60: the pair
    // is refused as a whole.
    Child<QLineEdit>("firstFrame")->setText("0");
    Type(Child<QLineEdit>("duration"), "20");
    EXPECT_EQ(Child<QLineEdit>("firstFrame")->text(), "4");
    EXPECT_EQ(Child<QLineEdit>("duration")->text(), "60");
    EXPECT_EQ(Steps(), steps);

    // Ends past the effect: the level grows, and one undo takes both back.
    Child<QLineEdit>("firstFrame")->setText("4");
    Type(Child<QLineEdit>("duration"), "80");
    EXPECT_EQ(effect.blockLengthForFrame(0), 80);
    EXPECT_GE(level->GetFunctionDuration(), 80);
    EXPECT_EQ(UndoLabel(), "Change Blockbuster Timing");
    // Block and level change together but count as one step, so a single undo must bring both back
    // to 60.
    EXPECT_EQ(Steps(), steps + 1);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(effect.blockLengthForFrame(0), 60);
    EXPECT_EQ(level->GetFunctionDuration(), 60);

    // Refused (the same block again, asked past the effect): nothing stays.
    effect.addBlockAtFrame(30);
    // Two blocks now share the effect, 0 to 29 and one from 30. Scene frame 43 is effect frame 40,
    // inside the second, whose first frame reads 3 + 1 + 30 = 34.
    effect.setBlockLength(0, 30);
    GoTo(3 + 40);
    Child<QLineEdit>("firstFrame")->setText("4");
    Type(Child<QLineEdit>("duration"), "90");
    EXPECT_EQ(level->GetFunctionDuration(), 60) << "the lengthening went with the refusal";
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Child<QLineEdit>("firstFrame")->text(), "34") << "the model's block again";

    GoTo(0);
    EXPECT_EQ(Child<QLineEdit>("firstFrame")->text(), "1") << "before the level: the frame + 1";
}

TEST_F(WeatherPanelTest, presets_of_the_type_and_labels_of_the_category)
{
    Show(0);
    // Index 9 is the tenth button. The pointer stays usable until Show(1) replaces the panel, as
    // buttons are hidden rather than removed.
    auto* tenth = panel->PresetButton(9);
    ASSERT_NE(tenth, nullptr);
    EXPECT_TRUE(tenth->isHidden()) << "rain has nine";
    Effect().setWeatherType(0, FX_WeatherEffect::eSnow);
    panel->Refresh();
    EXPECT_FALSE(tenth->isHidden()) << "snow has a tenth";
    EXPECT_EQ(panel->PresetButton(0)->toolTip(), "Snow");

    panel->PresetButton(3)->click();
    EXPECT_EQ(UndoLabel(), "One-click Nature Effect Settings");
    // Button 3 stores subtype 2, so a preset's position is not its subtype number.
    EXPECT_EQ(Effect().weatherSubType(0), 2);

    panel->TypeButton(FX_WeatherEffect::eHail)->click();
    EXPECT_EQ(UndoLabel(), "Change Weather Type");
    EXPECT_EQ(Effect().weatherType(0), FX_WeatherEffect::eHail);

    // The block added at frame 20 is removed again, which leaves the first block to be deleted
    // below.
    GoTo(20);
    Child<QToolButton>("addBlock")->click();
    EXPECT_EQ(UndoLabel(), "Add Weather Block");
    Child<QToolButton>("removeBlock")->click();
    EXPECT_EQ(UndoLabel(), "Delete Weather Block");

    // With no block left under the cursor, the presets must be disabled, lose their tooltips and
    // hide the tenth.
    Effect().deleteBlockAtFrame(0);
    panel->Refresh();
    for (int i = 0; i < 9; ++i) {
        EXPECT_FALSE(panel->PresetButton(i)->isEnabled()) << i;
        EXPECT_TRUE(panel->PresetButton(i)->toolTip().isEmpty()) << i;
    }
    EXPECT_TRUE(tenth->isHidden());

    Show(1);
    panel->TypeButton(FX_WeatherEffect::eBlast)->click();
    EXPECT_EQ(UndoLabel(), "Change Blockbuster Type");
    EXPECT_EQ(panel->Label("Change Weather Type", "Change Blockbuster Type"), "Change Blockbuster Type");
    // The level is gone from here on, so neither level nor Effect() may be used. Label has to cope
    // without a refresh.
    scene->DeleteLevel(level->GetLevelId(), false);
    EXPECT_EQ(panel->Label("Change Weather Type", "Change Blockbuster Type"), "Change Weather Type")
        << "a missing effect takes the weather wording";
}
