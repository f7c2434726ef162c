/*
 * Checks how the property panel picks its page from the current selection, and how the tab window
 * fills its tabs for a group. A selection travels through the shared cell iterator to the panel,
 * which makes the wanted form when it is first needed, or shows a placeholder where the kind has
 * no form. The panel that was asked for and the page on display are therefore checked separately.
 * Attaching and detaching the document goes through Initialize on the panel, which passes it on to
 * the forms already made.
 */
#include "GUI/ProjectDialogs/Storyline/SQ_SceneAndTransitionProperty.h"
#include "GUI/PropertyPanels/PropertyTabs/CCameraTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CElementTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPegTabDlg.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyBar.h"
#include "GUI/PropertyPanels/PropertyTabs/CPropertyTabsWindow.h"
#include "GUI/PropertyPanels/PropertyTabs/tests/TabHarness.h"
#include "GUI/Resources/RM_RenderResource.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_MediaLinkLevelObj.h"
#include "Service/Scene/AS_ParamGroupLevel.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnDiagnostics.h"

#include <QTabWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using P = CPropertyBar;

class PropertiesPanel : public TabTest
{
public:
    void SetUp() override
    {
        TabTest::SetUp();
        // Registered before the panel is made. The storyline test later asks the panel for its
        // scene form and expects this class.
        SQ_SceneAndTransitionProperty::RegisterWidget();
        panel = std::make_unique<CPropertyBar>(nullptr, nullptr);
        panel->Initialize(document.get());
        // Qt reports a child widget as visible only when its window is shown too, so the isVisible
        // checks below depend on this call.
        panel->show();
    }
    void TearDown() override
    {
        // The document is detached before the panel is destroyed. The check for null matters
        // because GoogleTest runs TearDown even after a fatal failure in SetUp, when there may be
        // no panel yet.
        if (panel)
            panel->Initialize(nullptr);
        panel.reset();
        TabTest::TearDown();
    }
    // Hands the level back with its own type, so a test can build it, add it to the scene and keep
    // a typed pointer in one expression.
    template <class Level>
    Level* Add(Level* level)
    {
        scene->AddLevel(level);
        return level;
    }

    std::unique_ptr<CPropertyBar> panel;
};

TEST_F(PropertiesPanel, a_new_panel_shows_the_element_tab)
{
    // This panel is never given a document, so the element page has to come from the constructor
    // alone.
    CPropertyBar fresh(nullptr, nullptr);
    EXPECT_EQ(fresh.GetDisplayedPanel(), P::ePanelElement);
    EXPECT_TRUE(qobject_cast<CElementTabDlg*>(fresh.GetCurrentPage()));
    EXPECT_EQ(fresh.windowTitle(), QString("Properties"));
}

// Only the shown form is made with the panel; another is made when it is
// first shown, then follows the document and hears of a selection before
// the panel does.
TEST_F(PropertiesPanel, a_form_is_made_when_first_shown_and_joins_the_document)
{
    // The search covers children at any depth, so the number is that of the forms made so far: one
    // now, two after the peg has been selected.
    EXPECT_EQ(panel->findChildren<GUT_PropertyPanel*>().size(), 1);
    auto* peg = static_cast<AS_PegLevelObj*>(Level("Free"));
    Select(peg);
    auto* form = qobject_cast<CPegTabDlg*>(panel->GetCurrentPage());
    ASSERT_TRUE(form);
    EXPECT_EQ(panel->GetForm(P::ePanelPeg), form);
    EXPECT_EQ(form->GetWorkingDoc(), document.get());
    EXPECT_TRUE(form->isVisible());
    const auto& observers = AS_GlobalCellIteratorObservable::GetInstance().GetObservers();
    // Gives the position of an observer in the list, or the size of the list if it is not there.
    // Addresses are compared as plain pointers, so callers must cast to the observer interface
    // first: with several base classes, the address of that part can differ from the address of
    // the whole object.
    const auto at = [&](const void* observer) {
        return std::find_if(observers.begin(), observers.end(), [&](auto* o) { return o == observer; })
               - observers.begin();
    };
    EXPECT_LT(at(static_cast<AS_CellIteratorObserverInterface*>(form)),
              at(static_cast<AS_CellIteratorObserverInterface*>(panel.get())));
    EXPECT_EQ(panel->findChildren<GUT_PropertyPanel*>().size(), 2);
    // Detaching the panel must reach the forms it has made as well, or the peg form would keep a
    // pointer to a document it no longer belongs to.
    panel->Initialize(nullptr);
    EXPECT_EQ(form->GetWorkingDoc(), nullptr);
}

TEST_F(PropertiesPanel, the_page_follows_the_kind_of_the_current_level)
{
    auto* camera = Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene->GetNextLevelId(), 10, 640, 480));
    auto* media = Add(AS_MediaLinkLevelObj::BuildLevel(UT_String("Clip"), scene->GetNextLevelId()));
    auto* group = Add(AS_ParamGroupLevel::BuildLevel(UT_String("Group"), scene->GetNextLevelId(),
                                                     AS_ParamGroupLevel::eByKind));
    auto* shadow = Add(AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), new FX_DropShadow));
    auto* blur = Add(AS_EffectLevel::BuildLevel(UT_String("Blur"), scene->GetNextLevelId(), new FX_BlurEffect));
    auto* peg = static_cast<AS_PegLevelObj*>(Level("Free"));
    // The rows run in order on one panel. The wanted panel and the page are separate answers: a
    // drop-shadow effect reports ePanelDropShadow although the placeholder is on display, while a
    // parameter group reports ePanelNone with the same placeholder.
    const struct
    {
        const char* name;
        std::function<void()> select;
        P::PanelType shown;
        bool placeholder;
    } rows[] = {
        {"a peg", [&] { Select(peg); }, P::ePanelPeg, false},
        {"a drawing", [&] { Select(Level("Plain")); }, P::ePanelElement, false},
        {"the camera", [&] { Select(camera); }, P::ePanelCamera, false},
        {"a media link shows the element tab", [&] { Select(media); }, P::ePanelElement, false},
        {"a parameter group", [&] { Select(group); }, P::ePanelNone, true},
        {"a drop-shadow effect", [&] { Select(shadow); }, P::ePanelDropShadow, true},
        {"a blur effect", [&] { Select(blur); }, P::ePanelBlur, true},
        {"a point of a peg's path",
         [&] {
             AS_GlobalCellIteratorObservable& cursor = AS_GlobalCellIteratorObservable::GetInstance();
             // The point is set on the cursor directly, so the observers have to be told of the
             // change by hand. The camera row after this one shows that selecting a level leaves
             // the motion point page again.
             cursor.SelectSplinePoint(peg, 1);
             cursor.UpdateAllObserver(nullptr,
                                      AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
         },
         P::ePanelMotionPoint, false},
        {"then the camera", [&] { Select(camera); }, P::ePanelCamera, false},
    };
    for (const auto& row : rows) {
        row.select();
        EXPECT_EQ(panel->GetDisplayedPanel(), row.shown) << row.name;
        EXPECT_EQ(panel->GetCurrentPage() == panel->GetPlaceholder(), row.placeholder) << row.name;
    }
    Select(camera);
    // The right page is not enough: the form must also have taken over the selected camera.
    EXPECT_EQ(static_cast<CCameraTabDlg*>(panel->GetCurrentPage())->GetCamera(), camera);
    Select(Level("Plain"));
    EXPECT_TRUE(qobject_cast<CElementTabDlg*>(panel->GetCurrentPage()));
    EXPECT_TRUE(panel->GetCurrentPage()->isVisible());
}

TEST_F(PropertiesPanel, a_clipping_effect_shows_what_it_does_where_other_effects_show_values)
{
    auto* clip = Add(AS_EffectLevel::BuildLevel(UT_String("Cut"), scene->GetNextLevelId(), new FX_ClipEffect));
    auto* group = Add(AS_ParamGroupLevel::BuildLevel(UT_String("Group"), scene->GetNextLevelId(),
                                                     AS_ParamGroupLevel::eByKind));
    Select(clip);
    EXPECT_EQ(panel->GetCurrentPage(), panel->GetPlaceholder());
    // The label is looked up once and read again after the second selection, which works because
    // the same placeholder serves both levels and only its text changes.
    auto* note = panel->GetPlaceholder()->findChild<QLabel*>(QStringLiteral("placeholderNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains("Mask")) << note->text().toStdString();
    EXPECT_TRUE(note->isVisible());
    Select(group);
    EXPECT_EQ(panel->GetCurrentPage(), panel->GetPlaceholder());
    // The text left by the clipping effect has to be cleared, or the group would appear with an
    // explanation that belongs to another level.
    EXPECT_TRUE(note->text().isEmpty()) << "a group has nothing to explain";
}

TEST_F(PropertiesPanel, every_request_is_written_and_detaching_shows_the_placeholder)
{
    std::string diagnostics;
    testing::internal::CaptureStdout();
    {
        // The inner scope ends this capture before the standard output is read back. The text has
        // to be copied out inside it, since the capture object is gone after the brace.
        CvnDiagnosticsCapture capture;
        panel->DisplayPanel(P::ePanelElement);
        panel->DisplayPanel(P::ePanelElement);
        panel->Initialize(nullptr);
        diagnostics = capture.text();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a request prints nothing in a normal run";
    // Asking for the element page twice writes two lines, so a request is reported even when its
    // page is already on display. The third line, with 0, comes from detaching the document.
    EXPECT_EQ(diagnostics, "Display panel: 1\nDisplay panel: 1\nDisplay panel: 0\n");
    EXPECT_EQ(panel->GetCurrentPage(), panel->GetPlaceholder());
}

TEST_F(PropertiesPanel, an_effect_panel_asked_for_without_a_current_level_keeps_the_page)
{
    // The selection is emptied first and the cursor is then detached, which leaves no level from
    // which an effect panel could be chosen.
    AS_GlobalCellIteratorObservable::GetInstance().SetEmptySelection();
    AS_GlobalCellIteratorObservable::GetInstance().Initialize(nullptr, nullptr);
    QWidget* before = panel->GetCurrentPage();
    panel->DisplayPanel(P::ePanelColorTransform);
    // The request is remembered although the page could not change, so the wanted panel and the
    // visible page differ here.
    EXPECT_EQ(panel->GetDisplayedPanel(), P::ePanelColorTransform);
    EXPECT_EQ(panel->GetCurrentPage(), before);
}

TEST_F(PropertiesPanel, a_storyline_selection_reaches_the_scene_panel_also_when_it_shows_already)
{
    // The form is fetched before it has ever been displayed, and it must already know the project
    // by then.
    auto* storyline = dynamic_cast<SQ_SceneAndTransitionProperty*>(panel->GetForm(P::ePanelSceneAndTransition));
    ASSERT_TRUE(storyline);
    EXPECT_EQ(storyline->GetAnimationSet(), project.get()) << "the scene panel follows the document too";
    AS_StorylineSelectionData data;
    data.kind = AS_StorylineSelectionData::eScene;
    data.index = 2;
    panel->onStorylineSelectionChanged(data);
    data.index = 3;
    // The scene page is on display by now, so this second call changes no page. The count of 2 and
    // the index of 3 prove that the selection was still passed on.
    panel->onStorylineSelectionChanged(data);
    EXPECT_EQ(panel->GetCurrentPage(), storyline);
    EXPECT_EQ(storyline->GetSelectionCount(), 2);
    EXPECT_EQ(storyline->GetSelection().index, 3);
}

TEST_F(PropertiesPanel, a_page_element_leaves_the_panel_as_it_was)
{
    // A selection kind outside the table keeps the wanted page.
    Select(Level("Free"));
    // Calls the panel directly instead of going through the observable, so only the panel's own
    // answer to this kind of update is tested.
    panel->OnUpdateCellIterator(AS_CellIteratorObserverData(AS_CellIteratorObserverData::eGeneralUpdate));
    EXPECT_EQ(panel->GetDisplayedPanel(), P::ePanelPeg);
}

TEST_F(PropertiesPanel, the_tab_window_offers_an_effect_page_only_while_its_effect_is_current)
{
    auto* shadow = Add(AS_EffectLevel::BuildLevel(UT_String("Shadow"), scene->GetNextLevelId(), new FX_DropShadow));
    auto* tint = Add(AS_EffectLevel::BuildLevel(UT_String("Tint"), scene->GetNextLevelId(), new FX_ColorTransform));
    CPropertyTabsWindow window(nullptr, nullptr);
    const auto titles = [&](CPropertyTabsWindow::TabGroup group) {
        // Switching to the pen group first forces a real change of group. The colour transform
        // group is asked for twice in a row, with another effect selected in between, and without
        // this step the second request would name the group already set. The titles are joined
        // with a bar after each, so both order and count are compared.
        window.DisplayTabGroup(CPropertyTabsWindow::eGroupPenOnly);
        window.DisplayTabGroup(group);
        std::string out;
        for (int i = 0; i < window.GetTabWidget()->count(); ++i)
            out += window.GetTabWidget()->tabText(i).toStdString() + "|";
        return out;
    };
    Select(shadow);
    EXPECT_EQ(titles(CPropertyTabsWindow::eGroupDropShadow), "Drop Shadow|Pen|Colour Palette|");
    EXPECT_EQ(titles(CPropertyTabsWindow::eGroupColorTransform), "Pen|Colour Palette|");
    Select(tint);
    EXPECT_EQ(titles(CPropertyTabsWindow::eGroupColorTransform), "Colour Transform|Pen|Colour Palette|");
    EXPECT_EQ(titles(CPropertyTabsWindow::eGroupDropShadow), "Pen|Colour Palette|");
}

// Every picture the tabs and the value fields name is shipped.
TEST_F(PropertiesPanel, every_picture_the_tabs_name_is_in_the_resource_folder)
{
    // Letter case is part of these paths: one folder has x_axis.png and the other X_axis.png,
    // which are different names on a case-sensitive file system.
    for (const char* path :
         {"icons/SceneUILib/x_axis.png", "icons/SceneUILib/y_axis.png", "icons/SceneUILib/dist.png",
          "icons/SceneUILib/angle.png", "icons/effects/X_axis.png", "icons/effects/Y_axis.png",
          "icons/effects/Z_axis.png", "icons/add.png", "icons/delete.png", "icons/next.png", "icons/previous.png",
          "icons/boneReset.png", "icons/reset_skeleton_all.png"})
        EXPECT_FALSE(RM_RenderResource::RM_LoadImage(UT_String(path), false).isNull()) << path;
}

TEST(PropertyTabsWindow, each_group_shows_its_tabs_in_order)
{
    // The window stands alone here, with no level selected by the test. That is why the
    // drop-shadow and colour transform groups list only the pen and palette tabs below.
    CPropertyTabsWindow window(nullptr, nullptr);
    const auto titles = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < window.GetTabWidget()->count(); ++i)
            out.push_back(window.GetTabWidget()->tabText(i).toStdString());
        return out;
    };
    using T = CPropertyTabsWindow;
    using V = std::vector<std::string>;
    // The rows reuse one window, so each also proves that the tabs of the group before it are
    // gone. The empty group, the none group and a value outside the enumeration, 42, each give a
    // single tab with a blank title.
    const struct
    {
        T::TabGroup group;
        V tabs;
    } rows[] = {
        {T::eGroupDrawing, {"Drawing", "Cells", "Text", "Pen", "Colour Palette"}},
        {T::eGroupPage, {"Drawing", "Cells", "Text", "Pen", "Colour Palette"}},
        {T::eGroupImage, {"Image", "Cells", "Pen", "Colour Palette"}},
        {T::eGroupPeg, {"Peg", "Pen", "Colour Palette"}},
        {T::eGroupCamera, {"Camera", "Pen", "Colour Palette"}},
        {T::eGroupMotionPoint, {"Motion Point", "Pen", "Colour Palette"}},
        {T::eGroupPenOnly, {"Pen", "Colour Palette"}},
        {T::eGroupMedia, {"Media", "Pen", "Colour Palette"}},
        {T::eGroupDropShadow, {"Pen", "Colour Palette"}},
        {T::eGroupColorTransform, {"Pen", "Colour Palette"}},
        {T::eGroupBone, {"Bone", "Pen", "Colour Palette"}},
        {T::eGroupSkeleton, {"Skeleton", "Pen", "Colour Palette"}},
        {T::eGroupEmpty, {""}},
        {T::eGroupNone, {""}},
        {T::TabGroup(42), {""}},
    };
    for (const auto& row : rows) {
        window.DisplayTabGroup(row.group);
        EXPECT_EQ(titles(), row.tabs) << int(row.group);
        // The group is reported back as it was asked for, even for the value that has no tabs of
        // its own.
        EXPECT_EQ(window.GetTabGroup(), row.group);
        EXPECT_EQ(window.GetTabWidget()->currentIndex(), 0);
    }
    // The single blank tab is not an empty page: it holds the window's placeholder.
    window.DisplayTabGroup(T::eGroupEmpty);
    EXPECT_EQ(window.GetTabWidget()->widget(0), window.GetPlaceholder());
}

} // namespace
