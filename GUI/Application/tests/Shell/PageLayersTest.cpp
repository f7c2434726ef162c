// The Pages menu on a page: panels and bubbles added, the same layer of
// every element shown, hidden and made current, all of it taken back and
// done again through Edit > Undo and Redo, and the page saved, closed and
// opened again unchanged.

#include "GUI/Application/tests/Shell/ShellTestApplication.h"
#include "GUI/Application/tests/Shell/ShellTestProject.h"
#include "GUI/Application/tests/Shell/ShellViewInput.h"
#include "GUI/Views/CCanvasView.h"
#include "GUI/Views/CVNEditorEnvironment.h"
#include "GUI/Windows/Commands/GUT_Action.h"
#include "GUI/Windows/GUT_AdvancedProgress.h"
#include "GUI/Windows/GUT_FileDialog.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Geometry/Access/GR_PageElementObj.h"
#include "Service/Geometry/Access/GR_PageObj.h"
#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/Drawing/CGraphicOps.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CompositionOrder.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Tools/ToolRig.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace page_layers_shell {

// Triggers the Pages menu commands in the running shell application and checks what they leave in
// the page, on the undo list, on the canvas and in a saved project. The helpers find a command by
// its id, build a level whose empty page is the current cell, and turn a page into plain values
// that can still be compared once its project is closed. The current cell has to be set before a
// command is tried, because what it holds decides whether the command is enabled. The fixture
// answers the save dialog with a path set by the test and reopens the project from that same path.
GUT_Action* Action(const char* id)
{
    return App()->GetAccelerators().GetAction(QString::fromLatin1(id));
}

// The action is validated first, so that the answer reflects the current cell and page rather than
// the state left by an earlier check. An id without an action gives false, just as a disabled
// command does.
bool Enabled(const char* id)
{
    GUT_Action* action = Action(id);
    if (!action)
        return false;
    action->validateAction();
    return action->GetQAction()->isEnabled();
}

// A set drops the order of the elements, so comparing two results tells only whether the same ids
// are present; the z-order is compared through PageDigest.
std::set<long long> IdsOf(GR_PageObj const& page)
{
    std::set<long long> ids;
    for (auto const& entry : page.GetPageElements())
        ids.insert(entry.first.GetValue());
    return ids;
}

// The page as the user sees it: its elements in z-order, each with its id,
// style, transform and layers (id, name, visibility), and the current layer.
std::string PageDigest(GR_PageObj const& page)
{
    // The stream keeps its default of six significant digits, so a transform value of 0.12345678
    // is written as 0.123457 and smaller differences do not show in a comparison.
    std::ostringstream text;
    for (UT_Id const& id : page.GetZOrder()) {
        GR_PageElementObj* element = page.GetPageElementByID(id);
        // An id in the z-order without an element gets a line of its own instead of being skipped,
        // so such a page cannot have the same digest as a whole one.
        if (!element) {
            text << "missing " << id.GetValue() << "\n";
            continue;
        }
        GR_Matrix2x3 const& m = element->GetTransform();
        text << "element " << id.GetValue() << " style " << element->GetStyleID().GetValue() << " transform " << m.a
             << ' ' << m.b << ' ' << m.c << ' ' << m.d << ' ' << m.tx << ' ' << m.ty << " current "
             << element->GetCurrentLayerIndex() << "\n";
        for (auto const& layer : element->GetLayers())
            text << "  layer " << layer.id << ' ' << layer.name.ToQString().toStdString() << ' '
                 << (layer.visible ? "shown" : "hidden") << "\n";
    }
    return text.str();
}

// The page at frame 0 of the level "Book" of the open project's scene.
GR_PageObj* BookPage()
{
    // Each step passes a null on, so the result is null when there is no document, scene, level
    // "Book", drawing at frame 0 or page in it. Callers check this one pointer after reopening a
    // project.
    CVNDocument* document = App()->GetWorkingDocument();
    CDopeSheetObj* scene = document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
    auto* level = scene ? dynamic_cast<AS_PageLevelObj*>(SceneTests::LevelNamed(*scene, "Book")) : nullptr;
    AS_DopeSheetDrawingObj* drawing = level ? level->GetDrawing(0u) : nullptr;
    return drawing ? dynamic_cast<GR_PageObj*>(drawing->GetDrawingObj()) : nullptr;
}

// A page element "Book" whose frame 0 shows a page without panels, made
// the current cell.
void AddBookOfOneEmptyPage(CDopeSheetObj& scene, AS_PageLevelObj*& pages, GR_PageObj*& page)
{
    // The results come back through reference parameters because a fatal assertion can only be
    // used in a function returning void. Such an assertion ends this function alone, so callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    pages = AS_PageLevelObj::BuildLevel(UT_String("Book"), scene.GetNextLevelId());
    scene.AddLevel(pages);
    const DopeSheetDrawingId id = pages->CreateDrawing();
    pages->InitDrawing(id);
    pages->SetCellDrawingId(id, 0);
    page = dynamic_cast<GR_PageObj*>(pages->GetDrawing(id)->GetDrawingObj());
    ASSERT_NE(page, nullptr);
    // Whatever elements the page has after InitDrawing are removed, so that the tests can count
    // from zero.
    page->clearPageElements();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    // The level's column is looked up by its id in the composition order, which works only after
    // AddLevel. The selection is then taken from the position, and the observers are told last,
    // when both are in place.
    cells.SetCurrentPos(
        0, scene.GetSPCompositionOrder()->GetVisIdxFromLevelId(AS_COVisIdx::eGroup1, pages->GetLevelId()));
    cells.SetSelectionToCurrentPos();
    cells.UpdateAllObserver(nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
}

class PageLayersShellTest : public ShellStoryTest
{
protected:
    void SetUp() override
    {
        // The identity file and certificate are set through static functions and so outlive the
        // test; TearDown sets both again.
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        GUT_AdvancedProgress::SetClosingDelay(0);
        // The script reads saveTo when the dialog is asked for, not when it is installed, so a
        // test picks the target by setting saveTo just before it triggers the save.
        GUT_FileDialog::SetSaveAsScript(
            [this](const PL_FileSpec&, const UT_String&, const UT_String&) { return PL_FileSpec(UT_String(saveTo)); });
    }
    void TearDown() override
    {
        // The base class is torn down while the save script is still installed. The script holds a
        // pointer to this fixture, so it has to be removed before the fixture is destroyed.
        ShellStoryTest::TearDown();
        GUT_FileDialog::SetSaveAsScript(nullptr);
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str()); // as start-up installs it
        DB_FileIO::setIdentityFile(UT_String());
    }
    // A new project whose page element "Book" shows an empty page, current.
    void NewProjectWithAnEmptyBook(AS_PageLevelObj*& pages, GR_PageObj*& page)
    {
        App()->OnFileNewIndirect();
        CDopeSheetObj* scene = App()->GetWorkingDocument()->GetAnimationSet()->GetCurrentDopeSheet();
        ASSERT_NE(scene, nullptr);
        ASSERT_NO_FATAL_FAILURE(AddBookOfOneEmptyPage(*scene, pages, page));
    }
    // File > Save under the name, the project closed and opened again: its
    // page of "Book".
    GR_PageObj* SavedClosedAndOpened(const char* name)
    {
        // The path has no extension here: for "Pages" the project is opened again from the same
        // path with ".qvpd" added.
        saveTo = temp.file(name);
        Trigger("fileSave");
        App()->CloseWorkingDoc(false);
        // Objects waiting in deleteLater are destroyed now, before the project is opened again,
        // instead of at some later return to the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // With a document still open, the page found below could be the old one and the comparison
        // would prove nothing, so null is returned and the caller's assertion fails.
        if (App()->GetWorkingDocument())
            return nullptr;
        App()->fileOpen(PL_FileSpec(UT_String(saveTo + ".qvpd")), false);
        return BookPage();
    }
    CvnTestTemp temp;
    QString saveTo;
    // Closing a changed project answers Don't Save.
    ShellBoxes boxes;
};

TEST_F(PageLayersShellTest, panels_and_their_layers_from_the_pages_menu_are_undone_and_redone)
{
    ASSERT_NE(ToolTests::RecordingToolSet::Instance(), nullptr);
    App()->OnFileNewIndirect();
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    CDopeSheetObj* scene = project->GetCurrentDopeSheet();
    ASSERT_NE(scene, nullptr);
    // When no vector level can be made current, one named "Ink" is added and the assertion below
    // tries again. The test needs such a level as the current cell to see the page commands
    // disabled.
    if (!MakeFirstVectorLevelCurrent())
        SceneTests::AddToProject(*project, "vector Ink: A\n");
    ASSERT_NE(MakeFirstVectorLevelCurrent(), nullptr);
    EXPECT_FALSE(Enabled("createPanel")) << "a vector level takes no panel";
    EXPECT_FALSE(Enabled("createBubble"));
    AS_PageLevelObj* pages = nullptr;
    GR_PageObj* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(AddBookOfOneEmptyPage(*scene, pages, page));
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    ASSERT_EQ(cells.GetCurrentLevelPtr(), pages);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // The list is emptied here so that the later loop, which undoes until nothing is left, counts
    // only the steps made by the menu commands of this test.
    while (!undo.IsUndoListEmpty())
        undo.Undo();

    EXPECT_FALSE(Enabled("toggleVisibilityAllPageElementLayer1")) << "no element on the page yet";
    EXPECT_FALSE(Enabled("selectAllPageElementLayer1"));

    Trigger("createPanel");
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Add panel"));
    Trigger("createBubble");
    ASSERT_EQ(page->GetPageElements().size(), 2u);
    // The ids are kept from the time when both elements exist. After everything is undone and
    // redone they must match, so redo has to bring back the same elements and not new ones with
    // other ids.
    const std::set<long long> ids = IdsOf(*page);
    for (auto const& entry : page->GetPageElements())
        ASSERT_GE(entry.second->GetLayerCount(), 1) << "each element has its first layer";

    ASSERT_TRUE(Enabled("toggleVisibilityAllPageElementLayer1"));
    // The menu counts layers from 1 and the elements from 0, so the command for layer 1 changes
    // index 0 of both the panel and the bubble.
    Trigger("toggleVisibilityAllPageElementLayer1");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change layer visibility"));
    for (auto const& entry : page->GetPageElements())
        EXPECT_FALSE(entry.second->GetVisible(0));
    Trigger("editUndo");
    for (auto const& entry : page->GetPageElements())
        EXPECT_TRUE(entry.second->GetVisible(0));
    // Redo leaves the first layers hidden for the rest of the test; the check after the full redo
    // and the saved page both depend on that.
    Trigger("editRedo");

    ASSERT_TRUE(Enabled("selectAllPageElementLayer1"));
    EXPECT_FALSE(Enabled("selectAllPageElementLayer5")) << "no element has five layers";
    Trigger("selectAllPageElementLayer1");
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change current layer"));
    for (auto const& entry : page->GetPageElements())
        EXPECT_EQ(entry.second->GetCurrentLayerIndex(), 0);

    int steps = 0;
    // The bound of 10 ends the loop when an undo fails to shorten the list, so that the test fails
    // on the count instead of hanging.
    while (!undo.IsUndoListEmpty() && steps < 10) {
        Trigger("editUndo");
        ++steps;
    }
    // The four steps are the panel, the bubble, the visibility change and the change of current
    // layer. The undo and redo in between add no step of their own.
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(page->GetPageElements().empty());
    while (!undo.IsRedoListEmpty())
        Trigger("editRedo");
    EXPECT_EQ(IdsOf(*page), ids);
    for (auto const& entry : page->GetPageElements())
        EXPECT_FALSE(entry.second->GetVisible(0));

    // Saved, closed and opened again: the same page.
    const std::string digest = PageDigest(*page);
    GR_PageObj* reopened = SavedClosedAndOpened("Pages");
    // A saved project is a folder, not a single file.
    EXPECT_TRUE(QFileInfo(saveTo + ".qvpd").isDir());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(PageDigest(*reopened), digest);
    EXPECT_EQ(IdsOf(*reopened), ids);
}

// A new project's page: Pages > Add Bubble adds a speech bubble, drawn
// with its tail, and Add Panel a panel; both are kept by Save and Open.
TEST_F(PageLayersShellTest, add_bubble_on_a_new_projects_page_adds_a_bubble_with_its_tail_and_add_panel_a_panel)
{
    AS_PageLevelObj* pages = nullptr;
    GR_PageObj* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewProjectWithAnEmptyBook(pages, page));
    QWidget* canvas = App()->GetDrawingEnvironment()->GetCanvasView()->GetCanvasWidget();
    CGraphicOps* ops = App()->GetDrawingEnvironment()->GetCanvasView()->GetGrOps();
    ASSERT_TRUE(canvas && ops);
    // This picture of the empty page is the reference for the pixel comparison, so it has to be
    // taken before the bubble is added.
    const QImage before = shell_view::Shown(canvas);

    ASSERT_TRUE(Enabled("createBubble"));
    Trigger("createBubble");
    // A newly added element becomes the page's current one, which is how the test finds it without
    // knowing its id.
    GR_PageElementObj* bubble = page->GetPageElementByID(page->GetCurrentPageElementID());
    ASSERT_NE(bubble, nullptr);
    GR_PageElementStyle* style = bubble->GetStyle();
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetType(), GR_PageElementStyle::eSpeechBubble);
    const QImage shown = shell_view::Shown(canvas);

    // A row a tenth of the way up the bubble, below its oval: the outline
    // crosses it left of the bubble's centre only, where the tail is.
    const GR_Box2d contour = style->GetContourBox();
    const GR_Matrix2x3& placed = bubble->GetTransform();
    // For a contour reaching from y = 0 to y = 200 the row lies at y = 20. Model y grows upwards,
    // so the smaller value is the lower end.
    const double tailY = contour.m_min.y + 0.1 * (contour.m_max.y - contour.m_min.y);
    UT_Point left, centre, right;
    // The contour is in the element's own coordinates: the transform places each point on the
    // page, and ModelToDevice then turns it into canvas pixels.
    ops->ModelToDevice(placed.Transform(GR_Point2d(contour.m_min.x, tailY)), left);
    ops->ModelToDevice(placed.Transform(GR_Point2d(contour.GetCenter().x, tailY)), centre);
    ops->ModelToDevice(placed.Transform(GR_Point2d(contour.m_max.x, tailY)), right);
    // The scan below needs a row running from left to right and lying inside the picture;
    // otherwise it would visit no pixels or read outside the image.
    ASSERT_LT(left.x, right.x);
    ASSERT_GE(centre.y, 0);
    ASSERT_LT(centre.y, shown.height()) << "the tail is in view";
    int changedLeft = 0, changedRight = 0;
    // The range is clipped to the picture, and alpha is forced to opaque on both sides so that
    // only colour counts. With left, centre and right at 100, 150 and 200, a changed pixel at 120
    // counts as left, and one at 150 or beyond as right.
    for (int x = std::max(0, left.x); x < std::min(shown.width(), right.x); ++x)
        if ((shown.pixel(x, centre.y) | 0xff000000u) != (before.pixel(x, centre.y) | 0xff000000u))
            ++(x < centre.x ? changedLeft : changedRight);
    EXPECT_GT(changedLeft, 0) << "the tail is drawn";
    EXPECT_EQ(changedRight, 0) << "on one side only";

    Trigger("createPanel");
    GR_PageElementObj* panel = page->GetPageElementByID(page->GetCurrentPageElementID());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetStyle(), nullptr);
    EXPECT_EQ(panel->GetStyle()->GetType(), GR_PageElementStyle::ePanel);

    const std::string digest = PageDigest(*page);
    // The id is copied while the bubble's project is open; after the close it is used to look up
    // the bubble on the reopened page.
    const UT_Id bubbleId = bubble->GetID();
    GR_PageObj* reopened = SavedClosedAndOpened("Bubbles");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(PageDigest(*reopened), digest);
    GR_PageElementObj* again = reopened->GetPageElementByID(bubbleId);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->GetStyle(), nullptr);
    EXPECT_EQ(again->GetStyle()->GetType(), GR_PageElementStyle::eSpeechBubble);
}

TEST_F(PageLayersShellTest, a_picture_imported_into_a_panel_becomes_its_texture_in_one_undo_step)
{
    AS_PageLevelObj* pages = nullptr;
    GR_PageObj* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewProjectWithAnEmptyBook(pages, page));
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    AS_GlobalCellIteratorObservable& cells = AS_GlobalCellIteratorObservable::GetInstance();
    EXPECT_FALSE(Enabled("dopesheetImportAndVectorizeToPanel")) << "no panel on the page yet";
    Trigger("createPanel");
    GR_PageElementObj* panel = cells.GetCurrentPageElement();
    ASSERT_NE(panel, nullptr);
    const int layer = panel->GetCurrentLayerIndex();
    // The index is checked before it is cast to an unsigned type, where -1 would become a huge
    // position in the layer list.
    ASSERT_GE(layer, 0);
    GR_VectorDrawingObj* drawing = panel->GetLayers()[std::size_t(layer)].drawing;
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(HasStrokes(drawing));

    // The picture is an opaque block of 60 by 40 pixels, x from 10 to 69 and y from 10 to 49, with
    // a transparent margin of 10 pixels on every side.
    QImage picture(80, 60, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 70; ++x)
            picture.setPixel(x, y, qRgba(200, 40, 40, 255));
    const QString path = temp.file("texture.png");
    ASSERT_TRUE(picture.save(path));
    // The script stands in for the file dialog and holds its own copy of the path. It is removed
    // straight after the import so that it answers no later dialog.
    GUT_FileDialog::SetDialogScript(
        [path](const GUT_FileDialog::DialogRequest&) { return std::vector<UT_String>{UT_String(path)}; });
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // Counted after the panel is added, so the import alone has to account for the one extra step.
    const std::size_t steps = undo.GetUndoCount();
    ASSERT_TRUE(Enabled("dopesheetImportAndVectorizeToPanel"));
    Trigger("dopesheetImportAndVectorizeToPanel");
    GUT_FileDialog::SetDialogScript(nullptr);
    // The new panel has no frame: the picture is placed as on a page without
    // panels rather than shrunk to nothing.
    EXPECT_TRUE(HasStrokes(drawing)) << "the picture's outline filled with its texture";
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    // The same drawing pointer is read after the import, the undo and the redo, so the strokes
    // have to leave and return in that very drawing.
    Trigger("editUndo");
    EXPECT_FALSE(HasStrokes(drawing));
    Trigger("editRedo");
    EXPECT_TRUE(HasStrokes(drawing));
}

} // namespace page_layers_shell

// Pages > Current Layer 2, Edit > Undo, Pages > Current Layer 2 again: the
// second choice acts too, as the menu's check mark says it should.
namespace page_layers_shell {
TEST_F(PageLayersShellTest, current_layer_chosen_again_after_an_undo_is_made_current_again)
{
    AS_PageLevelObj* pages = nullptr;
    GR_PageObj* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(NewProjectWithAnEmptyBook(pages, page));
    CAnimationSetObj* project = App()->GetWorkingDocument()->GetAnimationSet();
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    Trigger("createPanel");
    ASSERT_EQ(page->GetPageElements().size(), 1u);
    GR_PageElementObj* panel = page->GetPageElements().begin()->second;
    ASSERT_NE(panel, nullptr);
    // The command for layer 2 needs an element with a second layer. Index 0 has to stay current,
    // or the later change to index 1 would not show.
    panel->AddLayer(true, UT_String("Ink"), nullptr, panel->GetLayerCount(), -1);
    ASSERT_EQ(panel->GetLayerCount(), 2);
    ASSERT_EQ(panel->GetCurrentLayerIndex(), 0);

    ASSERT_TRUE(Enabled("selectAllPageElementLayer2"));
    Trigger("selectAllPageElementLayer2");
    EXPECT_EQ(panel->GetCurrentLayerIndex(), 1);
    Trigger("editUndo");
    EXPECT_EQ(panel->GetCurrentLayerIndex(), 0);
    // Counted after the undo, so the second choice must add exactly one step. A command that took
    // layer 2 as already chosen would leave both the index and the count unchanged.
    const std::size_t steps = undo.GetUndoCount();
    Trigger("selectAllPageElementLayer2");
    EXPECT_EQ(panel->GetCurrentLayerIndex(), 1) << "chosen again, made current again";
    EXPECT_EQ(undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Change current layer"));
}
} // namespace page_layers_shell
