// The shipped mouth library and the template selector over it. The library
// "TemplatesLipsync/Mouths.qvc" and its templates are made by the first test
// here: run it with CVN_UPDATE_RESOURCES=1 to write them again.

#include "GUI/Templates/QV_Frame.h"
#include "GUI/Templates/QV_RightListCtrl.h"
#include "GUI/Templates/QV_TemplateSelectorDlg.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/DragDrop/DD_DropMode.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/Scene/ProjectHarness.h"
#include "TestSupport/Scene/SceneTestSupport.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <vector>
#include <memory>

using namespace SceneTests;

namespace {

// The order matters twice: a name's position is the style its mouths are drawn in, and the first
// test expects the loaded children in this order.
const char* const kMouthTemplates[] = {"Mouth A.qvx", "Mouth B.qvx", "Mouth C.qvx"};

// CVN_SOURCE_ROOT must be a string literal, since it is joined to the path at compile time. The
// folder lies in the source tree, so regenerating the library changes the checked-in resources.
QString MouthsFolder()
{
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesLipsync");
}

PL_FileSpec MouthsCatalogue()
{
    return PL_FileSpec(UT_String(MouthsFolder() + "/Mouths.qvc"));
}

// Sets the process-wide state that templates are written and read with, and resets it after each
// test. The destructor puts back empty values, not the ones it found, so a test outside this
// fixture can't rely on an earlier setting surviving.
class MouthLibraryTest : public ::testing::Test
{
protected:
    MouthLibraryTest()
    {
        // The extension is given without its dot, while the names in kMouthTemplates carry it with
        // one.
        UT_CoreConfig::_stringConfigs[UT_ConfigCore::eTemplateExtension] = UT_String("qvx");
        DB_FileIO::setIdentityFile(UT_String(CVN_SOURCE_ROOT "/Resources/signing/default_identity.hex"));
        DB_FileIO::setCertificate(DB_FileIO::demoCertificate().c_str());
        // The member is already built when the constructor body runs, and the destructor clears
        // this pointer before the member goes, so it doesn't dangle between tests.
        CAnimationSetObj::s_pAS = &project;
        PLT_Bundle::SetResourceFolder(QStringLiteral(CVN_SOURCE_ROOT "/Resources").toStdU16String());
    }
    ~MouthLibraryTest() override
    {
        PLT_Bundle::SetResourceFolder(u"");
        // The manager is a singleton, so a library opened by one test would still be listed in the
        // next. The test of the unreadable library expects no hidden roots and depends on this
        // when all tests share one process.
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    // The mouth chart drawn into the level's drawings A to G and X, in one of
    // three styles (a round cartoon mouth, a narrow one, a wide one with an
    // outline): A closed (M, B, P), B teeth showing (K, S, T, EE), C open
    // (EH, AE), D wide open (AA), E rounded (AO, ER), F puckered (UW, OW, W),
    // G upper teeth on the lower lip (F, V), X at rest.
    static void DrawMouths(CAnimationSetObj& project, AS_DrawingLevelObj& level, int style)
    {
        // The palette the template brings into a project is named after the
        // mouth chart, its colours after what they paint.
        CM_Palette& palette = SceneTests::PaletteOf(project);
        palette.SetName(level.GetLevelName());
        // The name is set through the id that AddColour returns, and that same id is what the
        // fills use.
        const auto colour = [&](long long id, const char* name, CM_Rgba value) {
            const CM_ColorId_t made = SceneTests::AddColour(palette, id, value);
            palette.GetColor(made)->SetName(UT_String(name));
            return made;
        };
        // Ten ids are set aside for each style, so the three sets don't overlap: style 0 uses 8301
        // to 8305, style 1 uses 8311 to 8315 and style 2 uses 8321 to 8325.
        const CM_ColorId_t lips = colour(8301 + 10 * style, "Lips", CM_Rgba(196, 64, 72, 255));
        const CM_ColorId_t inside = colour(8302 + 10 * style, "Inside", CM_Rgba(70, 20, 30, 255));
        const CM_ColorId_t teeth = colour(8303 + 10 * style, "Teeth", CM_Rgba(250, 250, 245, 255));
        const CM_ColorId_t tongue = colour(8304 + 10 * style, "Tongue", CM_Rgba(230, 120, 130, 255));
        const CM_ColorId_t line = colour(8305 + 10 * style, "Line", CM_Rgba(40, 20, 20, 255));
        // Every shape below is scaled from half this width, so the styles keep the same
        // proportions. The half widths are 240 for style 0, 190 for style 1 and 300 for style 2.
        const double width = style == 1 ? 380 : style == 2 ? 600 : 480;
        const auto ellipse = [](double cx, double cy, double rx, double ry) {
            return SceneTests::EllipseOutline(cx, cy, rx, ry);
        };
        const auto fill = [](GR_VectorDrawingObj& drawing, const std::vector<GR_Point2d>& points, CM_ColorId_t colour) {
            SceneTests::AddFilledOutline(drawing, points.data(), int(points.size()), colour);
        };
        // Eight letters, matching the loop bound and the drawings named in the project text of
        // WriteMouthLibrary. The order here is free, because each drawing is matched to its letter
        // by name.
        const char* const letters = "ABCDEFGX";
        for (int i = 0; i < 8; ++i) {
            GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
            const double w = width / 2;
            switch (letters[i]) {
            case 'A': // lips pressed together
                fill(*drawing, ellipse(0, 0, w, 0.16 * w), lips);
                break;
            case 'X': // at rest: a soft closed line
                fill(*drawing, ellipse(0, 0, 0.8 * w, 0.1 * w), lips);
                break;
            case 'B': // teeth showing
                // Fills go in from the outer shape to the inner one. For style 0, w is 240, so the
                // lips have radii 240 by 72 and the teeth 204 by 43.2.
                fill(*drawing, ellipse(0, 0, w, 0.3 * w), lips);
                fill(*drawing, ellipse(0, 0, 0.85 * w, 0.18 * w), teeth);
                break;
            case 'C': // open
                fill(*drawing, ellipse(0, 0, w, 0.5 * w), lips);
                fill(*drawing, ellipse(0, 0, 0.85 * w, 0.38 * w), inside);
                fill(*drawing, ellipse(0, 0.3 * w, 0.6 * w, 0.08 * w), teeth);
                break;
            case 'D': // wide open, the tongue showing
                fill(*drawing, ellipse(0, 0, w, 0.8 * w), lips);
                fill(*drawing, ellipse(0, 0, 0.86 * w, 0.68 * w), inside);
                // Teeth are offset to positive y and the tongue to negative y. With w = 240 their
                // centres are at y = 139.2 and y = -108.
                fill(*drawing, ellipse(0, 0.58 * w, 0.55 * w, 0.08 * w), teeth);
                fill(*drawing, ellipse(0, -0.45 * w, 0.5 * w, 0.2 * w), tongue);
                break;
            case 'E': // rounded
                fill(*drawing, ellipse(0, 0, 0.7 * w, 0.6 * w), lips);
                fill(*drawing, ellipse(0, 0, 0.55 * w, 0.45 * w), inside);
                break;
            case 'F': // puckered
                fill(*drawing, ellipse(0, 0, 0.4 * w, 0.4 * w), lips);
                fill(*drawing, ellipse(0, 0, 0.22 * w, 0.22 * w), inside);
                break;
            case 'G': // upper teeth on the lower lip
                fill(*drawing, ellipse(0, 0, w, 0.32 * w), lips);
                fill(*drawing, ellipse(0, 0.05 * w, 0.85 * w, 0.2 * w), inside);
                fill(*drawing, ellipse(0, 0.1 * w, 0.7 * w, 0.12 * w), teeth);
                break;
            }
            // Style 2 adds a short horizontal stroke across each corner of the mouth. With w = 300
            // they run from -315 to -285 and from 285 to 315.
            if (style == 2) {
                const GR_Point2d corners[] = {GR_Point2d(-w * 1.05, 0), GR_Point2d(-w * 0.95, 0)};
                SceneTests::AddStroke(*drawing, corners, 2, line, 14);
                const GR_Point2d other[] = {GR_Point2d(w * 0.95, 0), GR_Point2d(w * 1.05, 0)};
                SceneTests::AddStroke(*drawing, other, 2, line, 14);
            }
            // The level's drawing for the letter (the harness names drawings by their letter).
            for (const CDopeSheetCellObj& cell : level.GetCells())
                if (AS_DopeSheetDrawingObj* held = level.GetCommon()->GetDrawing(cell.GetDrawingId()))
                    if (held->GetNameSuffix() == UT_String(std::string(1, letters[i]))) {
                        // The level's drawing takes the new object over. Clearing the pointer
                        // keeps the delete below from freeing it, and the loop has to stop here
                        // because a further match would be handed null.
                        held->SetDrawingObj(drawing);
                        drawing = nullptr;
                        break;
                    }
            // Frees the drawing only when no cell held its letter; after a match the pointer is
            // null and this does nothing.
            delete drawing;
        }
    }

    // Each mouth template is one drawing element of the mouth chart: the
    // shapes A to G and X, one frame each, named by their letter.
    static void WriteMouthLibrary()
    {
        // Empties the whole folder first, so files from an earlier run don't linger. Anything else
        // kept there is lost too.
        QDir(MouthsFolder()).removeRecursively();
        // A failed ASSERT returns from this function only, which is why it has to return void; the
        // calling test still goes on to load the catalogue.
        ASSERT_TRUE(QDir().mkpath(MouthsFolder()));
        QV_CatalogRootNode root(UT_String("Mouths"));
        root.SetGlobal(true);
        root.SetSavePath(UT_String("Mouths.qvc"));
        root.SetTemplateFolder(PL_FileSpec(UT_String(MouthsFolder())));
        // Holds the source projects until the function returns, so the scenes that the templates
        // were made from still exist when the catalogue is written.
        std::vector<std::unique_ptr<CAnimationSetObj>> sources;
        int style = 0;
        for (const char* name : kMouthTemplates) {
            // Drops the four characters of ".qvx": "Mouth A.qvx" becomes "Mouth A", which names
            // the level and, through DrawMouths, the palette.
            const std::string element = std::string(name).substr(0, std::string(name).size() - 4);
            sources.push_back(BuildProject("scene Main\nvector " + element + ": A B C D E F G X\n"));
            CDopeSheetObj* scene = SceneNamed(*sources.back(), "Main");
            // The shapes have to be in place before the cells are gathered for the template.
            DrawMouths(*sources.back(), *DrawingLevelNamed(*scene, element), style++);
            // Frames are counted from 0 and the last one is included, so 0 to 7 covers the eight
            // drawings at one frame each.
            DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(),
                                        {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 7, DD_DragMode(false));
            root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String(name), cells));
        }
        {
            // The root is stored into an entry of the save log, and Execute must come after that
            // to carry out the save.
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(MouthsCatalogue()), &root);
            ASSERT_TRUE(journal->Execute());
        }
    }

    // The current project while a test runs. The library's drawings come from separate projects
    // built in WriteMouthLibrary.
    CAnimationSetObj project;
};

} // namespace

TEST_F(MouthLibraryTest, the_shipped_mouth_library_opens_with_a_template_of_the_mouth_chart_each)
{
    // Only the variable's presence counts, so setting it to 0 also rewrites the library.
    if (std::getenv("CVN_UPDATE_RESOURCES"))
        WriteMouthLibrary();
    std::unique_ptr<QV_CatalogRootNode> root(CDatabaseManager::LoadTemplateRoot(MouthsCatalogue()));
    ASSERT_NE(root, nullptr) << "run with CVN_UPDATE_RESOURCES=1 to make the mouth library";
    // Set before the loop below asks the templates for their bodies.
    root->SetTemplateFolder(PL_FileSpec(UT_String(MouthsFolder())));
    ASSERT_EQ(root->GetChildren().size(), std::size(kMouthTemplates));
    for (std::size_t i = 0; i < root->GetChildren().size(); ++i) {
        // Children are held as general nodes, so the cast also checks that each one is a template.
        auto* mouth = dynamic_cast<QV_QuorvaneTemplate*>(root->GetChildren()[i].get());
        ASSERT_NE(mouth, nullptr) << kMouthTemplates[i];
        EXPECT_EQ(mouth->GetName(), UT_String(kMouthTemplates[i]));
        EXPECT_EQ(mouth->GetVersion(), "v8.1");
        // The signed body reads and verifies.
        std::unique_ptr<DD_DragObject> levels = mouth->ConvertToDragObject();
        ASSERT_NE(levels, nullptr) << kMouthTemplates[i];
    }
}

TEST_F(MouthLibraryTest, the_selector_lists_the_library_once_and_a_double_click_accepts)
{
    const QString file = MouthsCatalogue().GetFilePath().ToQString();
    QV_TemplateSelectorDlg selector(nullptr, file);
    ASSERT_NE(selector.GetFrame(), nullptr);
    QV_RightListCtrl* list = selector.GetFrame()->GetItemList();
    ASSERT_EQ(list->count(), int(std::size(kMouthTemplates)));
    EXPECT_EQ(selector.GetFrame()->GetNodeSelected(), nullptr);

    UI_MultipleListViewItem* second = list->GetRow(1);
    ASSERT_NE(second, nullptr);
    list->setSelected(second, true);
    // The signals are emitted by hand, so the dialog's handlers run without real mouse events. The
    // row is selected first, as a real click would do.
    emit list->clicked(second);
    EXPECT_EQ(selector.GetFrame()->GetNodeSelected()->GetName(), UT_String("Mouth B.qvx"));
    EXPECT_NE(selector.Result(), 1) << "a single click only selects";
    emit list->doubleClicked(second, QPoint(), 0);
    // 1 is the value of QDialog::Accepted.
    EXPECT_EQ(selector.Result(), 1);

    // The first selector is still alive here, so both work over the same open library and the
    // manager must not gain a second root.
    QV_TemplateSelectorDlg again(nullptr, file);
    EXPECT_EQ(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates).size(), 1u)
        << "the library already open is used again";
    EXPECT_EQ(again.GetFrame()->GetItemList()->count(), int(std::size(kMouthTemplates)));
}

TEST_F(MouthLibraryTest, a_library_that_cannot_be_read_leaves_the_selector_empty)
{
    // A failed load must still give a usable frame, with an empty list and no root left behind in
    // the manager.
    QV_TemplateSelectorDlg selector(nullptr, QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesLipsync/none.qvc"));
    ASSERT_NE(selector.GetFrame(), nullptr);
    EXPECT_EQ(selector.GetFrame()->GetItemList()->count(), 0);
    EXPECT_TRUE(QV_TemplateMgr::GetInstance()->GetRoots(QV_TemplateMgr::eHiddenTemplates).empty());
}
