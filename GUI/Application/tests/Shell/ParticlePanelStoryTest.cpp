// Particle effects edited as a user does: a Blockbuster element added from
// the exposure sheet's Element menu shows its panel in the Properties window;
// a type button, a preset button, a typed value and a new block each make
// one undo step under the Blockbuster wording, and Edit > Undo takes every
// one back until the frames render as they did before the edits. A Weather
// element shows the same panel with the Nature types.

#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/EffectPanels/FXUI_Weather.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Effects/Particles/FX_WeatherEffect.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Edits particle effects through the widgets of the Properties window and checks the effect's
// values, the undo wording and the rendered frames. SetUp brings the window up and finds the
// property bar; AddEffect then creates a level and selects it, upon which the bar shows the page
// whose buttons and fields the tests use. Frames are rendered off screen from the same scene, so
// pictures taken before the edits can be compared with those taken after the undo steps. The
// windows have to be shown first, because the tests ask which buttons are visible.
class ParticlePanelStoryTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        ShellProjectTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the code would go on with an unfinished project.
        if (HasFatalFailure())
            return;
        set->SettingsChanged(set->GetFrameRate(), 120, 90);
        scene = set->GetCurrentDopeSheet();
        App()->GetMainWindow()->show();
        QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
        ASSERT_NE(window, nullptr);
        // The action toggles the window, so it is triggered only when the window is hidden;
        // otherwise it would close it.
        if (window->window()->isHidden())
            Trigger("ElementPropertiesWindowShowHide");
        QCoreApplication::processEvents();
        // The property bar is found by its type among all widgets of the application; if there
        // were several, the last one found would be used.
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<CPropertyBar*>(widget))
                panel = found;
        ASSERT_NE(panel, nullptr);
    }

    // The newest particle effect level, made by the Element menu's action
    // and made current at frame 0.
    AS_EffectLevel* AddEffect(const char* action)
    {
        ShellBoxes boxes;
        Trigger(action);
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        AS_EffectLevel* made = nullptr;
        // The newest level is taken to be the one with the highest id: with particle levels 3 and
        // 7 in the scene, 7 is chosen wherever it stands in the order. Other effect levels are
        // passed over.
        for (int i = 0; i < order.GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_EffectLevel*>(order.GetLevelPtr(unsigned(i))))
                if (dynamic_cast<FX_WeatherEffect*>(level->GetEffect())
                    && (!made || level->GetLevelId() > made->GetLevelId()))
                    made = level;
        if (!made)
            return nullptr;
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // The selection and the frame are both set before the observers are told, so that they see
        // the new level at its start frame.
        cells.SetSelection(made);
        cells.SetCurrentFrame(made->GetStartFrame());
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return made;
    }
    // Only the frame moves and the selection stays, so the observers get a position message
    // instead of a selection message.
    void GoTo(int frame)
    {
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        cells.SetCurrentFrame(frame);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    }

    QImage Rendered(int frame) const
    {
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, unsigned(set->GetCameraWidth()), unsigned(set->GetCameraHeight()), &canvas, nullptr,
                       &adaptor, 32);
        renderer.SetRenderScene(scene);
        // A failed render is recorded with its frame number but does not stop the test. Without an
        // image the result is a null QImage.
        EXPECT_TRUE(renderer.Render(frame, nullptr, nullptr)) << frame;
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    std::vector<QImage> Frames(const AS_EffectLevel& level) const
    {
        std::vector<QImage> out;
        // The offsets count from the level's first frame, so index 2 of the result is the frame 30
        // after the start.
        for (int f : {0, 12, 30, 50})
            out.push_back(Rendered(level.GetStartFrame() + f));
        return out;
    }
    static void Commit(QLineEdit* field, const char* text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromLatin1(text));
        // Setting the text from code does not finish the editing of a line edit; losing the focus
        // does. The event is sent directly, so the field need not have had the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    std::string UndoLabel() const { return set->GetUndoRedoManager()->GetUndoLabel().utf8(); }

    CDopeSheetObj* scene = nullptr;
    CPropertyBar* panel = nullptr;
};

} // namespace

TEST_F(ParticlePanelStoryTest, a_blockbuster_edited_in_its_panel_undoes_step_by_step_back_to_the_same_frames)
{
    AS_EffectLevel* level = AddEffect("addHollywoodFxElement");
    ASSERT_NE(level, nullptr);
    // The cast cannot give null here, because AddEffect returns only levels with this kind of
    // effect. The reference is kept through all edits and undo steps, so these have to change the
    // effect in place.
    auto& effect = *dynamic_cast<FX_WeatherEffect*>(level->GetEffect());
    EXPECT_EQ(effect.category(), 1);
    EXPECT_EQ(effect.weatherType(0), FX_WeatherEffect::eWallDestruction);
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelWeather);
    auto* page = qobject_cast<FXUI_Weather*>(panel->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->TypeButton(FX_WeatherEffect::eGlitterShower), nullptr);
    // A widget counts as visible only when its parents are shown too, which is why SetUp shows the
    // windows.
    EXPECT_TRUE(page->TypeButton(FX_WeatherEffect::eGlitterShower)->isVisible());
    EXPECT_FALSE(page->TypeButton(FX_WeatherEffect::eRain)->isVisible());
    const std::vector<QImage> before = Frames(*level);

    page->TypeButton(FX_WeatherEffect::eGlitterShower)->click();
    EXPECT_EQ(effect.weatherType(0), FX_WeatherEffect::eGlitterShower);
    EXPECT_EQ(UndoLabel(), "Change Blockbuster Type");
    ASSERT_NE(page->PresetButton(1), nullptr);
    page->PresetButton(1)->click();
    EXPECT_EQ(effect.weatherSubType(0), 0);
    EXPECT_EQ(UndoLabel(), "One-Click Blockbuster Effect Settings");
    Commit(page->findChild<QLineEdit*>("intensity"), "40");
    EXPECT_EQ(effect.intensity(0), 40);
    EXPECT_EQ(UndoLabel(), "Change Blockbuster Parameters");
    const std::vector<QImage> glitter = Frames(*level);
    EXPECT_NE(glitter[2], before[2]) << "the glitter falls where the wall stood";

    // The block is added with the current frame 20 frames into the level, and the sequence grows
    // from one entry to two.
    GoTo(level->GetStartFrame() + 20);
    page->findChild<QToolButton*>("addBlock")->click();
    EXPECT_EQ(UndoLabel(), "Add Blockbuster Block");
    EXPECT_EQ(effect.getSequence().size(), 2u);

    // The four undo steps take back, in this order, the new block, the typed intensity, the preset
    // and the type.
    for (int step = 0; step < 4; ++step)
        Trigger("editUndo");
    EXPECT_EQ(effect.weatherType(0), FX_WeatherEffect::eWallDestruction);
    EXPECT_EQ(effect.getSequence(), (std::vector<std::pair<int, int>>{{0, 60}}));
    const std::vector<QImage> after = Frames(*level);
    // The number in the message is the place in the sample list, not a frame: 2 means 30 frames
    // after the level's start.
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]) << "frame " << i << " renders as before the edits";
}

TEST_F(ParticlePanelStoryTest, a_weather_element_shows_the_nature_types_in_the_same_panel)
{
    AS_EffectLevel* level = AddEffect("addWeatherFxElement");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelWeather);
    auto* page = qobject_cast<FXUI_Weather*>(panel->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    for (int t = 0; t < 12; ++t) {
        ASSERT_NE(page->TypeButton(t), nullptr) << t;
        // All twelve buttons exist on the page, but only types 0 to 5 are shown for a weather
        // element: 5 is visible, 6 is not.
        EXPECT_EQ(page->TypeButton(t)->isVisible(), t <= 5) << t;
        // Each kind is named beside its picture, whole.
        QToolButton* button = page->TypeButton(t);
        EXPECT_EQ(button->text(), QString::fromLatin1(FX_WeatherEffect::getTypeName(t))) << t;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << t;
        // The size hint is the width the button needs for its picture and whole text, so a
        // narrower button would cut the name. Hidden buttons are left out, as a layout gives them
        // no room.
        if (button->isVisible()) {
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
    EXPECT_EQ(page->TypeButton(FX_WeatherEffect::eSnow)->text(), "Snow");
    page->TypeButton(FX_WeatherEffect::eSnow)->click();
    EXPECT_EQ(UndoLabel(), "Change Weather Type");
    Trigger("editUndo");
    // Rain is the type the element had before the click, so a single undo has to bring it back.
    EXPECT_EQ(dynamic_cast<FX_WeatherEffect*>(level->GetEffect())->weatherType(0), FX_WeatherEffect::eRain);
}
