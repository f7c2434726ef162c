// The effects as a user reaches them: an element added from the exposure
// sheet's Element menu (a drop shadow from the timeline's) shows its panel in the Properties window; a value
// typed there changes what the renderer draws, and Edit > Undo and Redo
// take the drawing and the panel back and forth. A project holding all
// five effects is saved and opened again with the same effects.

#include "GUI/Application/tests/Shell/ShellSaveAs.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellTimeline.h"
#include "GUI/EffectPanels/FXUI_Blur.h"
#include "GUI/EffectPanels/FXUI_ColorTransform.h"
#include "GUI/EffectPanels/FXUI_DropShadow.h"
#include "GUI/EffectPanels/FXUI_Shake.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/Timeline/TL_LumwickTimeline.h"
#include "GUI/Timeline/TL_TimelineCommandHandlerQT.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/Commands/GUT_NullTarget.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "GUI/Windows/QUI_LayoutManagerInterface.h"
#include "GUI/Windows/QUI_Window.h"
#include "Service/Canvas/Offscreen/VS_FrameRenderer.h"
#include "Service/Canvas/Software/Renderer/SR_BitMapRenderer.h"
#include "Service/Canvas/Software/SR_BitMapCanvas.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Geometry/GR_Box2d.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/QUI_DocumentInterface.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnModal.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Fixture shared by the tests below: SetUp leaves a visible property bar and a scene holding one
// grey box. A test then calls AddEffect, types into the panel through Commit, and reads the
// outcome from the picture with Centre, from the undo stack with UndoLabel, or from the effect
// object itself. The scene and drawing pointers belong to the open document and are valid only
// until it is closed.
class EffectStoryTest : public ShellProjectTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in the base SetUp returns only from that function, so the check after it
        // keeps the lines below from using a project that was never set up.
        ShellProjectTest::SetUp();
        if (HasFatalFailure())
            return;
        // Rendered sizes its canvas from the camera, so with 64 by 36 the centre pixel that Centre
        // reads is at 32, 18.
        set->SettingsChanged(set->GetFrameRate(), 64, 36);
        scene = set->GetCurrentDopeSheet();
        App()->GetMainWindow()->show();
        QUI_Window* window = App()->GetLayoutManager()->GetWindow(11);
        ASSERT_NE(window, nullptr);
        // The action is triggered only while the window is hidden, because the same action would
        // close one that is already open.
        if (window->window()->isHidden())
            Trigger("ElementPropertiesWindowShowHide");
        QCoreApplication::processEvents();
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* found = qobject_cast<CPropertyBar*>(widget))
                panel = found;
        ASSERT_NE(panel, nullptr);
        // Qt reports a widget as visible only when its ancestors are shown too, so this also
        // covers the window around the bar.
        ASSERT_TRUE(panel->isVisible());

        // A grey box over the whole camera, shown at frames 0 to 29.
        CM_Palette& palette = SceneTests::PaletteOf(*set);
        // The channel value 120 is the baseline of the colour checks: it leaves room to add 100 to
        // red and reach 220 without clipping at 255.
        const CM_ColorId_t grey = SceneTests::AddColour(palette, 97001, CM_Rgba(120, 120, 120, 255));
        GR_VectorDrawingObj* box = SceneTests::NewDrawing();
        SceneTests::AddFilledBox(*box, GR_Box2d(GR_Point2d(-40000, -40000), GR_Point2d(40000, 40000)), grey);
        drawing = SceneTests::AddDrawnLevel(*scene, UT_String("Box"), box, 0.0, 30);
    }

    // The newest effect level of the kind, made by the Element menu with the
    // focus in the exposure sheet (in a timeline pane for a drop shadow,
    // which only the timeline adds), with the box put under it as a drag in
    // the timeline does, and made current.
    AS_EffectLevel* AddEffect(const char* action)
    {
        ShellBoxes boxes;
        // The comparison goes through std::string because == on two const char pointers would
        // compare addresses, not text.
        if (std::string(action) == "addDropShadowFxElement") {
            shell_timeline::Show(App(), [this](const char* id) { Trigger(id); });
            QWidget* tracks = shell_timeline::Pane(App()->Timeline()->GetTracksView());
            // EXPECT with a plain return stands in for ASSERT here, since ASSERT can only be used
            // in a function that returns void.
            EXPECT_NE(tracks, nullptr);
            if (!tracks)
                return nullptr;
            QApplication::setActiveWindow(tracks->window());
            tracks->setFocus(Qt::OtherFocusReason);
            QCoreApplication::processEvents();
            // Setting the focus may have no effect when the window system does not activate the
            // window. In that case the pane gets a focus-in event directly, delivered before
            // sendEvent returns, so that the action below finds its target.
            if (FocusSniffer::GetFocusWidget() != tracks) {
                QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
                QCoreApplication::sendEvent(tracks, &in);
            }
            GUT_Action* shadow = Action(action);
            EXPECT_NE(shadow, nullptr);
            // Looks up who would receive the action's slot before it is triggered, so a wrong
            // focus shows up as a wrong receiver and not just as a missing level. A null action
            // gives a null receiver, and the next check then fails without a crash.
            QObject* receiver = shadow ? GUT_NullTarget::FindReceiver(nullptr, shadow->GetSlot().c_str()) : nullptr;
            EXPECT_NE(qobject_cast<TL_TimelineCommandHandlerQT*>(receiver), nullptr) << "the timeline's handler";
            Trigger(action);
            // The matching focus-out is sent by hand as well. It goes to the pane alone and does
            // not move Qt's own focus.
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(tracks, &out);
        } else {
            Trigger(action);
        }
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        AS_EffectLevel* made = nullptr;
        // The newest level is taken to be the one with the highest id, whatever its place in the
        // order: ids 3, 7 and 5 give 7. The result is null only when the scene has no effect level
        // at all.
        for (int i = 0; i < order.GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_EffectLevel*>(order.GetLevelPtr(unsigned(i))))
                if (!made || level->GetLevelId() > made->GetLevelId())
                    made = level;
        if (!made)
            return nullptr;
        // Both indexes are looked up from ids after the new level is in the order, as an index
        // held from before could point elsewhere. When a test adds several effects, each call
        // moves the box under the latest one.
        order.ChangeParent(order.GetIdxFromLevelId(drawing->GetLevelId()), order.GetIdxFromLevelId(made->GetLevelId()));
        AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
        // Selection and frame are set before the observers are told, so a panel reacting to the
        // notice already finds the new level at frame 0, the frame that Rendered draws.
        cells.SetSelection(made);
        cells.SetCurrentFrame(0);
        cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        return made;
    }

    // Frame 0 as the renderer draws it off-screen.
    QImage Rendered() const
    {
        // The canvas and the adaptor are declared before the renderer that holds pointers to them,
        // so they are destroyed after it.
        SR_BitMapCanvasQImage canvas;
        SR_BitMapRenderer adaptor(true, true, false, false, true, true, false);
        VS_FrameRenderer renderer;
        renderer.Setup(true, unsigned(set->GetCameraWidth()), unsigned(set->GetCameraHeight()), &canvas, nullptr,
                       &adaptor, 32);
        renderer.SetRenderScene(scene);
        EXPECT_TRUE(renderer.Render(0, nullptr, nullptr));
        // One fixed pixel format lets the tests compare colours with plain equality. A canvas
        // without an image gives a null QImage, which Centre turns into 0, a value that fails the
        // check against grey.
        return canvas.GetImage() ? canvas.GetImage()->convertToFormat(QImage::Format_ARGB32) : QImage();
    }
    QRgb Centre() const
    {
        const QImage image = Rendered();
        return image.isNull() ? QRgb(0) : image.pixel(image.width() / 2, image.height() / 2);
    }

    static void Commit(QLineEdit* field, const char* text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromLatin1(text));
        // setText alone does not count as finished editing. A line edit emits editingFinished on
        // losing focus, but not when the reason is a window switch or a popup, hence the Tab
        // reason.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    std::string UndoLabel() const { return set->GetUndoRedoManager()->GetUndoLabel().utf8(); }

    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* drawing = nullptr;
    CPropertyBar* panel = nullptr;
};

std::string StoredEffect(const AS_EffectLevel& level)
{
    DB_MemFile mem;
    CPersistentStore store(&mem, false);
    store.StoreObject(level.GetEffect());
    // The length is passed explicitly because the stored bytes may contain zeros, which would
    // otherwise end the string early. Two effects count as equal when their stored bytes are
    // equal.
    return std::string(reinterpret_cast<const char*>(mem.GetBuffer()), mem.GetLength());
}

} // namespace

TEST_F(EffectStoryTest, a_colour_transform_typed_in_its_panel_changes_the_render_and_undo_redo_bring_it_back)
{
    const QRgb plain = Centre();
    EXPECT_NEAR(qRed(plain), 120, 2);
    AS_EffectLevel* level = AddEffect("addColorFxElement");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Centre(), plain) << "a new colour transform changes nothing";
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelColorTransform);
    auto* page = qobject_cast<FXUI_ColorTransform*>(panel->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    auto* redAdd = page->findChild<QLineEdit*>("addRedEdit");
    Commit(redAdd, "100");
    EXPECT_EQ(UndoLabel(), "Change Colour Transform");
    const QRgb redder = Centre();
    // The typed 100 is added to the red channel alone: 120 + 100 = 220, while green stays at 120.
    // The margin of 2 allows for rounding in the renderer.
    EXPECT_NEAR(qRed(redder), 220, 2);
    EXPECT_NEAR(qGreen(redder), 120, 2);

    Trigger("editUndo");
    EXPECT_EQ(Centre(), plain);
    EXPECT_EQ(redAdd->text(), "0") << "the panel follows the undo";
    Trigger("editRedo");
    EXPECT_EQ(Centre(), redder);
    EXPECT_EQ(redAdd->text(), "100");
}

TEST_F(EffectStoryTest, a_new_effect_s_panel_shows_from_its_top_where_the_element_s_page_was_scrolled_down)
{
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    cells.SetSelection(drawing);
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
    ASSERT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelElement);
    QScrollArea* area = nullptr;
    // Climbs from the bar through its parents and stops at the nearest scroll area, or leaves area
    // null when none encloses it.
    for (QWidget* up = panel->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(area, nullptr);
    // A short Properties window, read to the end of the element's page.
    area->setMaximumHeight(160);
    // Lifts the height limit in a destructor, so it also happens when one of the ASSERTs below
    // leaves the test early.
    struct Restore
    {
        QScrollArea* area;
        ~Restore() { area->setMaximumHeight(QWIDGETSIZE_MAX); }
    } restore{area};
    QCoreApplication::processEvents();
    QScrollBar* bar = area->verticalScrollBar();
    // Without something to scroll, the bar would sit at its minimum from the start and the later
    // check of its value would prove nothing.
    ASSERT_GT(bar->maximum(), 0) << "the element's page is taller than the window";
    bar->setValue(bar->maximum());

    ASSERT_NE(AddEffect("addBlurFxElement"), nullptr);
    QCoreApplication::processEvents();
    auto* page = qobject_cast<FXUI_Blur*>(panel->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(bar->value(), bar->minimum());
    auto* radius = page->findChild<QLineEdit*>("radiusEdit");
    ASSERT_NE(radius, nullptr);
    // The field's rectangle is expressed in viewport coordinates, so a page still scrolled down
    // would give it a negative top and fail the containment check.
    const QRect shown = QRect(radius->mapTo(area->viewport(), QPoint(0, 0)), radius->size());
    EXPECT_TRUE(area->viewport()->rect().contains(shown)) << "the radius field lies in the window";
    // On the screen: the field's own pixels, with its text, where the window
    // shows it (an empty window is one colour there).
    const QImage screen = area->viewport()->grab().toImage();
    // Collects the distinct colours inside the field's rectangle, skipping points outside the
    // grabbed image. A flat area would yield 1, while a frame, a background and smoothed text
    // yield more than 3.
    std::set<QRgb> colours;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (screen.rect().contains(x, y))
                colours.insert(screen.pixel(x, y));
    EXPECT_GT(colours.size(), 3u);
}

TEST_F(EffectStoryTest, blur_shake_and_drop_shadow_elements_show_their_panels_and_edit_their_effects)
{
    AS_EffectLevel* blurLevel = AddEffect("addBlurFxElement");
    ASSERT_NE(blurLevel, nullptr);
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelBlur);
    auto* blurPage = qobject_cast<FXUI_Blur*>(panel->GetCurrentPage());
    ASSERT_NE(blurPage, nullptr);
    auto* radius = blurPage->findChild<QLineEdit*>("radiusEdit");
    EXPECT_EQ(radius->text(), "3");
    Commit(radius, "12");
    auto* blur = dynamic_cast<FX_BlurEffect*>(blurLevel->GetEffect());
    EXPECT_EQ(blur->GetRadius(0), 12.0f);
    EXPECT_EQ(UndoLabel(), "Changed Blur effect");
    Trigger("editUndo");
    // Read through the pointer taken before the undo, so the undo has to restore the value in the
    // same effect object.
    EXPECT_EQ(blur->GetRadius(0), 3.0f);
    EXPECT_EQ(radius->text(), "3");

    AS_EffectLevel* shakeLevel = AddEffect("addShakeFxElement");
    ASSERT_NE(shakeLevel, nullptr);
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelShake);
    auto* shakePage = qobject_cast<FXUI_Shake*>(panel->GetCurrentPage());
    ASSERT_NE(shakePage, nullptr);
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // AddEffect left the current frame at 0. Moving to 4 makes the preset set its key there, and
    // the checks below ask for that same frame.
    cells.SetCurrentFrame(4);
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    shakePage->onPrecookedSelected(shakePage->PresetAction(2));
    auto* shake = dynamic_cast<FX_ShakeEffect*>(shakeLevel->GetEffect());
    EXPECT_EQ(shake->GetAmplitude(4), 2.0);
    EXPECT_EQ(UndoLabel(), "Set the One-Click Shake effect");
    Trigger("editUndo");
    EXPECT_FALSE(shake->IsKeyFrame(4)) << "one undo takes the key and the values";

    AS_EffectLevel* shadowLevel = AddEffect("addDropShadowFxElement");
    ASSERT_NE(shadowLevel, nullptr);
    EXPECT_EQ(panel->GetDisplayedPanel(), CPropertyBar::ePanelDropShadow);
    auto* shadowPage = qobject_cast<FXUI_DropShadow*>(panel->GetCurrentPage());
    ASSERT_NE(shadowPage, nullptr);
    Commit(shadowPage->findChild<QLineEdit*>("_alphaLineEdit"), "200");
    auto* shadow = dynamic_cast<FX_DropShadow*>(shadowLevel->GetEffect());
    // The field works on a scale of 0 to 255 and the effect on 0 to 1, so 200 is stored as about
    // 0.784.
    EXPECT_FLOAT_EQ(shadow->m_alpha, 200.0f / 255.0f);
    Trigger("editUndo");
    // The undo brings back the exact 0.5. Rereading the field would give 127 / 255, about 0.498,
    // because 0.5 * 255 = 127.5 is shown cut down to 127.
    EXPECT_FLOAT_EQ(shadow->m_alpha, 0.5f);
    EXPECT_EQ(shadowPage->findChild<QLineEdit*>("_alphaLineEdit")->text(), "127");
}

TEST_F(EffectStoryTest, a_project_with_all_five_effects_opens_again_with_the_same_effects)
{
    CvnTestTemp temp;
    const QString saveTo = temp.file("Effects");
    // Has to stay in scope until the save below, as the fileSave action is triggered without a
    // path of its own.
    ShellSaveAs saving(saveTo);

    std::map<std::string, std::string> stored;
    for (const char* action :
         {"addColorFxElement", "addClipFxElement", "addBlurFxElement", "addShakeFxElement", "addDropShadowFxElement"}) {
        AS_EffectLevel* level = AddEffect(action);
        ASSERT_NE(level, nullptr) << action;
        // Sets a key, an axis and a shadow colour directly on the effects, so the comparison
        // covers more than what a newly made effect holds.
        if (auto* shake = dynamic_cast<FX_ShakeEffect*>(level->GetEffect())) {
            shake->AddKeyFrame(6);
            shake->m_axis = FX_ShakeEffect::eZ;
        }
        if (auto* shadow = dynamic_cast<FX_DropShadow*>(level->GetEffect()))
            shadow->m_colour = 0x102030;
        stored[level->GetLevelName().utf8()] = StoredEffect(*level);
    }
    // The map is keyed by level name, so two levels sharing a name would overwrite each other and
    // leave fewer than 5 entries.
    ASSERT_EQ(stored.size(), 5u);

    Trigger("fileSave");
    const QString package = saveTo + ".qvpd";
    ASSERT_TRUE(QFileInfo(package).isDir());
    App()->CloseWorkingDoc(false);
    // Objects released with deleteLater wait for an event loop. Sending the deferred deletes now
    // destroys them before the project is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    App()->fileOpen(PL_FileSpec(UT_String(package)), false);
    ASSERT_NE(App()->GetWorkingDocument(), nullptr);
    // The old document is closed, so set is pointed at the reopened one and the scene is fetched
    // anew; the fixture's scene and drawing are not used from here on.
    set = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* reopened = set->GetCurrentDopeSheet();
    for (const auto& [name, bytes] : stored) {
        // The cast gives null both when no level has the name and when the level found is not an
        // effect level, so one check covers both.
        auto* level = dynamic_cast<AS_EffectLevel*>(SceneTests::LevelNamed(*reopened, name));
        ASSERT_NE(level, nullptr) << name;
        EXPECT_EQ(StoredEffect(*level), bytes) << name;
    }
}
