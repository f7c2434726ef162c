// Motion templates: the matrices a template's element gives, chained from
// one template to the next and kept in the camera frame, the template lists
// of the motion libraries, and random auto-animate on a scene. The shipped
// motion libraries ("TemplatesMotionBasic", "TemplatesMotionAdv") are
// written by the first test from the table below: run it with
// CVN_UPDATE_RESOURCES=1 to write them again.

#include "GUI/Templates/tests/LibraryTestSupport.h"
#include "GUI/Templates/AA_ImportUtility.h"
#include "GUI/Templates/AA_MenuManager.h"
#include "Platform/Bundle/PLT_Bundle.h"
#include "Service/DragDrop/Cells/DD_CellDragServices.h"
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"
#include "Service/DragDrop/Drops/DD_CellDrops.h"
#include "Service/DragDrop/Cells/DD_DragUtilCmd.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Canvas/VS_Matrix.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Persistence/CDatabaseManager.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_SaveLog.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Templates/QV_CatalogRootNode.h"
#include "Service/Templates/QV_TemplateLibrary.h"
#include "Service/Templates/QV_TemplateMgr.h"
#include "Service/Templates/QV_TemplateNodes.h"
#include "Service/UtilitiesSrv/UT_ConfigCore.h"
#include "TestSupport/CvnTestTemp.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace SceneTests;

namespace {

// One motion: the element "Ball" over its frames with the element's keys
// (harness syntax) and an optional straight motion path through points
// given as frame:x:y.
struct Motion
{
    // Text matched by WriteLibraries and appended to a folder name by LibraryFolder.
    // MotionTemplate reads neither this nor the catalogue, so motions made inside a test need only
    // a name, frames, keys and a path.
    const char* library; // "Basic" or "Adv"
    const char* catalogue;
    const char* name;
    // Number of cells exposed from frame 0. The last frame is therefore frames - 1, and the last
    // key or path point in the table falls on it, as 11 does for 12 frames.
    int frames;
    // Must not be null, because MotionProject looks at its first character to see whether there
    // are keys.
    const char* keys;
    // Fewer than two points means no path at all, since a path is built from its first two points.
    std::vector<std::array<double, 3>> path;
};

const std::vector<Motion>& Motions()
{
    // The order matters: tests below take entry 0 as the slide and entry 2 as the spin. A new
    // motion belongs at the end, and the libraries on disk must then be written again, or the
    // first test will not find it.
    static const std::vector<Motion> motions = {
        {"Basic", "Basic Motions", "Slide.qvx", 12, "", {{0, 0, 0}, {11, 1200, 0}}},
        {"Basic", "Basic Motions", "Bounce.qvx", 12, "", {{0, 0, 0}, {5, 0, 600}, {11, 0, 0}}},
        {"Basic", "Basic Motions", "Spin.qvx", 12, "rot 0=0 11=360", {}},
        {"Basic", "Basic Motions", "Grow.qvx", 12, "sns 0=1 11=1.5 sew 0=1 11=1.5", {}},
        {"Adv", "Moves", "Slide Right.qvx", 12, "", {{0, 0, 0}, {11, 1500, 0}}},
        {"Adv", "Moves", "Slide Left.qvx", 12, "", {{0, 0, 0}, {11, -1500, 0}}},
        {"Adv", "Moves", "Hop.qvx", 8, "", {{0, 0, 0}, {3, 300, 500}, {7, 600, 0}}},
        {"Adv", "Turns", "Spin.qvx", 12, "rot 0=0 11=360", {}},
        {"Adv", "Turns", "Wobble.qvx", 12, "rot 0=0 3=20 6=0 9=-20 11=0", {}},
        {"Adv", "Turns", "Squash.qvx", 8, "sns 0=1 3=0.6 7=1 sew 0=1 3=1.3 7=1", {}},
    };
    return motions;
}

QString LibraryFolder(const std::string& library)
{
    // The source root and the folder are joined at compile time, so writing goes into the source
    // tree. "Adv" gives Resources/TemplatesMotionAdv below it.
    return QStringLiteral(CVN_SOURCE_ROOT "/Resources/TemplatesMotion") + QString::fromStdString(library);
}

// A project whose first level "Ball" plays the motion.
std::unique_ptr<CAnimationSetObj> MotionProject(const Motion& motion)
{
    std::string cells;
    // One exposure of the same drawing per frame, so 3 frames give "Ball: A A A". All change
    // between frames then comes from the keys and the path.
    for (int i = 0; i < motion.frames; ++i)
        cells += " A";
    std::string description = "scene Main\nvector Ball:" + cells;
    // The keys follow a bar on the level's own line, so they have to be added before the closing
    // line break.
    if (*motion.keys)
        description += std::string(" | ") + motion.keys;
    auto project = BuildProject(description + "\n");
    // The constructor below consumes two points at once, so a shorter list cannot form a path.
    if (motion.path.size() >= 2) {
        auto* ball = dynamic_cast<AS_PegLevelBase*>(LevelNamed(*SceneNamed(*project, "Main"), "Ball"));
        const auto& p = motion.path;
        // The first two points go in with their frames. For the hop these are frame 0 at (0, 0)
        // and frame 3 at (300, 500), and the loop then adds frame 7 at (600, 0).
        auto path = std::make_unique<C3DInterpolation>(C3DPoint(), short(p[0][0]), C3DPoint(float(p[0][1]), float(p[0][2]), 0),
                                                       short(p[1][0]), C3DPoint(float(p[1][1]), float(p[1][2]), 0), false);
        for (std::size_t i = 2; i < p.size(); ++i) {
            short number = 0;
            path->AddPoint(false, C3DPoint(float(p[i][1]), float(p[i][2]), 0), p[i][0], number, false, false, 0);
        }
        // The level takes ownership, so all points must be in the path before this call.
        ball->SetPegMotionPath(std::move(path));
    }
    return project;
}

std::unique_ptr<QV_QuorvaneTemplate> MotionTemplate(QV_CatalogNode* parent, const Motion& motion,
                                                    std::vector<std::unique_ptr<CAnimationSetObj>>& keep)
{
    // The project is stored before its scene is used, because the scene belongs to it and has to
    // outlive this function. Growth of the vector moves only the pointers, so scenes of earlier
    // projects stay where they are.
    keep.push_back(MotionProject(motion));
    CDopeSheetObj* scene = SceneNamed(*keep.back(), "Main");
    // Column 0 of the scene is "Ball", its only level. Both ends of the frame range count, so 12
    // frames are 0 to 11.
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0,
                                motion.frames - 1, DD_DragMode(false));
    // The parent is passed in but does not yet own the template; the caller has to hand the result
    // to AddChild.
    return std::make_unique<QV_QuorvaneTemplate>(parent, UT_String(motion.name), cells);
}

void WriteLibraries()
{
    for (const std::string library : {"Basic", "Adv"}) {
        // The whole folder goes first, so a catalogue or motion taken out of the table does not
        // linger on disk. Anything else put in that folder is lost as well.
        QDir(LibraryFolder(library)).removeRecursively();
        // Declared before the roots, so the source projects are destroyed after the templates made
        // from them.
        std::vector<std::unique_ptr<CAnimationSetObj>> keep;
        std::map<std::string, std::unique_ptr<QV_CatalogRootNode>> roots;
        for (const Motion& motion : Motions()) {
            if (motion.library != library)
                continue;
            // A catalogue met for the first time gets a null entry here, which the next lines
            // fill. "Adv" ends up with two roots, "Moves" and "Turns", and "Basic" with one.
            auto& root = roots[motion.catalogue];
            if (!root) {
                const QString folder = LibraryFolder(library) + "/" + motion.catalogue;
                // A failed assertion leaves only this function, which must return void for that
                // reason. The calling test goes on and then tries to load what is there.
                ASSERT_TRUE(QDir().mkpath(folder));
                root = std::make_unique<QV_CatalogRootNode>(UT_String(motion.catalogue));
                root->SetGlobal(true);
                // Only the file name goes here; the directory is given apart, as the template
                // folder.
                root->SetSavePath(UT_String(std::string(motion.catalogue) + ".qvc"));
                root->SetTemplateFolder(PL_FileSpec(UT_String(folder)));
            }
            root->AddChild(MotionTemplate(root.get(), motion, keep));
        }
        for (auto& [name, root] : roots) {
            const QString file = LibraryFolder(library) + "/" + QString::fromStdString(name) + "/" +
                                 QString::fromStdString(name) + ".qvc";
            SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
            // The catalogue is written to the place the save log hands back for the file, so
            // Execute has to come after the store to complete the save.
            CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(PL_FileSpec(UT_String(file))), root.get());
            ASSERT_TRUE(journal->Execute());
        }
    }
}

class MotionTemplatesTest : public ::testing::Test
{
protected:
    MotionTemplatesTest()
    {
        // The template extension, the signing identity and the drag services have to be in place
        // before a test makes its first template.
        LibraryTests::InstallTemplateServices();
        project = BuildProject("scene Main\nvector Foreground: A\nvector Background: X\nsound Background:\n");
        project->SettingsChanged(24, 640, 480);
        // A plain pointer to the fixture's own project. The destructor sets it back to null before
        // the project member is destroyed.
        CAnimationSetObj::s_pAS = project.get();
    }
    ~MotionTemplatesTest() override
    {
        // The template manager is a singleton, so a library opened by one test would otherwise
        // turn up in the lists of the next.
        QV_TemplateMgr::GetInstance()->Clear();
        CAnimationSetObj::s_pAS = nullptr;
        // Certificate, identity and extension are global settings made by InstallTemplateServices
        // and are taken back here. The template library and the drag services it installed stay.
        DB_FileIO::setCertificate(nullptr);
        DB_FileIO::setIdentityFile(UT_String());
        UT_CoreConfig::_stringConfigs.erase(UT_ConfigCore::eTemplateExtension);
    }

    QV_QuorvaneTemplate* Add(const Motion& motion)
    {
        // The root owns the template and the returned pointer is borrowed. The cast holds because
        // the child added is the one just made by MotionTemplate.
        return static_cast<QV_QuorvaneTemplate*>(root.AddChild(MotionTemplate(&root, motion, sources)));
    }
    // The start matrices are taken by value, so a caller's sequence is left as it was. An empty
    // start gives the template's motion on its own.
    std::vector<GR_Matrix2x3> MatricesOf(QV_Node* node, const GR_Box2d& box = GR_Box2d(),
                                         std::vector<GR_Matrix2x3> start = {})
    {
        // New matrices are appended behind those already in the vector. The result thus begins
        // with the start sequence, and the last matrix of that is the pose to continue from.
        AA_ImportUtility::GetMatricesFromMotionTemplate(node, box, false, project.get(), start);
        return start;
    }

    std::unique_ptr<CAnimationSetObj> project;
    // Stands before the root so that the templates are destroyed before the projects they were
    // made from.
    std::vector<std::unique_ptr<CAnimationSetObj>> sources;
    QV_CatalogRootNode root{UT_String("Lib")};
};

void ExpectNear(const GR_Matrix2x3& m, const GR_Matrix2x3& n, const char* what)
{
    // Indices 0 to 3 are the turning and scaling part, 4 and 5 the shift, so the index in a
    // failure message tells which part is wrong. The checks do not stop at the first difference.
    const double got[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    const double want[] = {n.a, n.b, n.c, n.d, n.tx, n.ty};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << what << " value " << i << " got " << got[i];
}

TEST_F(MotionTemplatesTest, the_shipped_motion_libraries_open_with_their_templates)
{
    // Being set is enough, whatever the value. Writing comes before the checks, so the same run
    // also reads back what it wrote.
    if (std::getenv("CVN_UPDATE_RESOURCES"))
        WriteLibraries();
    for (const Motion& motion : Motions()) {
        const QString file = LibraryFolder(motion.library) + "/" + motion.catalogue + "/" + motion.catalogue + ".qvc";
        std::unique_ptr<QV_CatalogRootNode> library(CDatabaseManager::LoadTemplateRoot(PL_FileSpec(UT_String(file))));
        ASSERT_NE(library, nullptr) << "run with CVN_UPDATE_RESOURCES=1 to make the motion libraries";
        // Set by hand because the library is loaded directly here and not opened through the
        // template manager.
        library->SetTemplateFolder(PL_FileSpec(UT_String(LibraryFolder(motion.library) + "/" + motion.catalogue)));
        QV_Node* node = nullptr;
        // Names are unique within one catalogue only: "Spin.qvx" is in both "Basic Motions" and
        // "Turns", which is why each motion is looked up in its own library.
        for (const auto& child : library->GetChildren())
            if (child->GetName() == UT_String(motion.name))
                node = child.get();
        ASSERT_NE(node, nullptr) << motion.name;
        // Counting matrices shows that the template's contents can be read, not just its name: a
        // motion of 12 frames has to give 11.
        EXPECT_EQ(MatricesOf(node).size(), std::size_t(motion.frames - 1)) << motion.name;
    }
}

TEST_F(MotionTemplatesTest, an_element_of_n_frames_gives_n_minus_one_matrices)
{
    // Frame 0 is the starting pose and gets no matrix, so frames 1 to 9 give nine. With a single
    // frame nothing is left.
    EXPECT_EQ(MatricesOf(Add({"", "", "Ten.qvx", 10, "rot 0=0 9=90", {}})).size(), 9u);
    EXPECT_TRUE(MatricesOf(Add({"", "", "One.qvx", 1, "", {}})).empty());
    EXPECT_TRUE(MatricesOf(nullptr).empty());
    EXPECT_TRUE(MatricesOf(&root).empty()) << "a catalogue is no template";
}

TEST_F(MotionTemplatesTest, a_slide_moves_the_element_along_its_path)
{
    const std::vector<GR_Matrix2x3> slide = MatricesOf(Add(Motions()[0]));
    ASSERT_EQ(slide.size(), 11u);
    ExpectNear(slide.back(), GR_Matrix2x3(1, 0, 0, 1, 1200, 0), "last frame");
    // The first matrix belongs to frame 1, not to frame 0. The 1200 units are covered in 11 equal
    // steps, so it shifts by about 109.09.
    ExpectNear(slide.front(), GR_Matrix2x3(1, 0, 0, 1, 1200.0 / 11, 0), "frame 1");
}

TEST_F(MotionTemplatesTest, a_second_template_continues_from_the_pose_the_first_ended_in)
{
    // A has 4 frames and gives 3 matrices, B has 3 and gives 2. The chain therefore holds 5, and
    // index 3 is B's first step.
    QV_QuorvaneTemplate* a = Add({"", "", "A.qvx", 4, "rot 0=0 3=90", {{0, 0, 0}, {3, 300, 0}}});
    QV_QuorvaneTemplate* b = Add({"", "", "B.qvx", 3, "", {{0, 0, 0}, {2, 0, 200}}});
    const std::vector<GR_Matrix2x3> first = MatricesOf(a);
    const std::vector<GR_Matrix2x3> alone = MatricesOf(b);
    const std::vector<GR_Matrix2x3> chained = MatricesOf(b, GR_Box2d(), first);
    ASSERT_EQ(chained.size(), first.size() + alone.size());
    const GR_Matrix2x3& last = first.back();
    // The shifts are set to zero so that the product combines only the turning and scaling parts.
    // They are added separately below: B's step along y is not turned by the 90 degrees A ended
    // with.
    GR_Matrix2x3 expected = GR_Matrix2x3(last.a, last.b, last.c, last.d, 0, 0) *
                            GR_Matrix2x3(alone[0].a, alone[0].b, alone[0].c, alone[0].d, 0, 0);
    expected.tx = last.tx + alone[0].tx;
    expected.ty = last.ty + alone[0].ty;
    ExpectNear(chained[first.size()], expected, "B's frame 1 after A");
}

TEST_F(MotionTemplatesTest, the_pivot_follows_the_target_box_and_an_empty_template_box_keeps_it)
{
    // Spin turns about the element's pivot, mapped onto the target box.
    QV_QuorvaneTemplate* spin = Add({"", "", "Turn.qvx", 2, "rot 0=0 1=180", {}});
    const GR_Box2d box(GR_Point2d(900, 900), GR_Point2d(1100, 1100));
    const std::vector<GR_Matrix2x3> turned = MatricesOf(spin, box);
    ASSERT_EQ(turned.size(), 1u);
    // The box's centre stays where it is under a half turn about it.
    const double x = 1000 * turned[0].a + 1000 * turned[0].c + turned[0].tx;
    // A point maps as x' = a x + c y + tx and y' = b x + d y + ty. A half turn has a = d = -1 and
    // b = c = 0, so the centre (1000, 1000) stays only if both shifts are 2000.
    const double y = 1000 * turned[0].b + 1000 * turned[0].d + turned[0].ty;
    // Looser than the matrix comparison because the coordinates magnify errors: 1e-5 in one factor
    // becomes 1e-2 at 1000.
    EXPECT_NEAR(x, 1000, 1e-2);
    EXPECT_NEAR(y, 1000, 1e-2);
}

TEST_F(MotionTemplatesTest, a_template_without_a_vector_element_first_gives_nothing)
{
    // "Late" does turn and would give two matrices by itself. An empty result shows that the first
    // element decides and that later ones are not searched.
    sources.push_back(BuildProject("scene Main\nsound Voice:\nvector Late: A A A | rot 0=0 2=90\n"));
    CDopeSheetObj* scene = SceneNamed(*sources.back(), "Main");
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(),
                                {AS_COVisIdx(AS_COVisIdx::eGroup1, 0), AS_COVisIdx(AS_COVisIdx::eGroup1, 1)}, 0, 2,
                                DD_DragMode(false));
    auto* node = static_cast<QV_QuorvaneTemplate*>(
        root.AddChild(std::make_unique<QV_QuorvaneTemplate>(&root, UT_String("Voice.qvx"), cells)));
    EXPECT_TRUE(MatricesOf(node).empty());
}

struct CameraCase
{
    const char* name;
    GR_Matrix2x3 matrix;
    int width, height;
    // The test box is centred on the origin and the matrices only shift it, so the expected centre
    // is simply the kept matrix's tx and ty.
    double centreX, centreY; // of the box after the kept matrix
};

class KeepInCameraFrame : public ::testing::TestWithParam<CameraCase>
{};

TEST_P(KeepInCameraFrame, mirrors_a_box_that_would_leave_the_frame)
{
    const CameraCase& c = GetParam();
    // A set of its own, passed in explicitly, so no fixture and no current project are needed.
    CAnimationSetObj set;
    set.SettingsChanged(24, c.width, c.height);
    const GR_Box2d box(GR_Point2d(-100, -100), GR_Point2d(100, 100));
    const GR_Matrix2x3 kept = AA_ImportUtility::KeepInCameraFrame(c.matrix, box, &set);
    // Only the shift is compared; the other four values are not looked at.
    EXPECT_NEAR(kept.tx, c.centreX, 1e-9);
    EXPECT_NEAR(kept.ty, c.centreY, 1e-9);
}

// The limits are 2500 to each side and 2500 * height / width up and down: 1875 for 640 by 480, and
// 2500 for a square. A centre beyond a limit is mirrored at it, so 2600 becomes 2 * 2500 - 2600 =
// 2400, and 1900 becomes 2 * 1875 - 1900 = 1850. The centre counts, not the box's edge: at 2500
// the box reaches 2600 and still stays.
INSTANTIATE_TEST_SUITE_P(
    Motion, KeepInCameraFrame,
    ::testing::Values(CameraCase{"right_of_the_edge_bounces_back", GR_Matrix2x3(1, 0, 0, 1, 2600, 0), 640, 480, 2400, 0},
                      CameraCase{"on_the_edge_stays", GR_Matrix2x3(1, 0, 0, 1, 2500, 0), 640, 480, 2500, 0},
                      CameraCase{"left_of_the_edge_bounces_back", GR_Matrix2x3(1, 0, 0, 1, -2700, 0), 640, 480, -2300, 0},
                      CameraCase{"above_a_four_by_three_frame", GR_Matrix2x3(1, 0, 0, 1, 0, 1900), 640, 480, 0, 1850},
                      CameraCase{"inside_a_square_frame", GR_Matrix2x3(1, 0, 0, 1, 0, 1900), 500, 500, 0, 1900},
                      CameraCase{"below_a_square_frame", GR_Matrix2x3(1, 0, 0, 1, 0, -2600), 500, 500, 0, -2400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MotionTemplatesTest, the_template_lists_hold_the_later_of_two_equal_names)
{
    CvnTestTemp temp;
    QV_CatalogRootNode library(UT_String("Moves"));
    library.SetGlobal(true);
    library.SetSavePath(UT_String("Moves.qvc"));
    library.SetTemplateFolder(PL_FileSpec(UT_String(temp.path())));
    // The two templates differ in length so that the matrix count can tell them apart: one for the
    // first, two for the second.
    library.AddChild(MotionTemplate(&library, {"", "", "Twice.qvx", 2, "rot 0=0 1=10", {}}, sources));
    library.AddChild(MotionTemplate(&library, {"", "", "Twice.qvx", 3, "rot 0=0 2=10", {}}, sources));
    {
        // The inner block lets go of the save log before the file is opened again.
        SmPtr<DB_SaveLog> journal = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreTemplateRoot(journal->AddNewFileEntry(PL_FileSpec(UT_String(temp.file("Moves.qvc")))),
                                            &library);
        ASSERT_TRUE(journal->Execute());
    }
    ASSERT_NE(QV_TemplateMgr::GetInstance()->OpenGlobalRootNode(PL_FileSpec(UT_String(temp.file("Moves.qvc"))), true,
                                                                 QV_TemplateMgr::eBasicMotionTemplates),
              nullptr);
    AA_ImportUtility::TemplateNodeList list;
    // The list maps a catalogue's name to a second map from template name to node. Two equal names
    // share one key there, so one entry is left of the two children.
    AA_ImportUtility::GetTemplateNodeList(QV_TemplateMgr::eBasicMotionTemplates, list);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list.begin()->first, UT_String("Moves"));
    ASSERT_EQ(list.begin()->second.size(), 1u);
    EXPECT_EQ(MatricesOf(list.begin()->second.begin()->second).size(), 2u) << "the later template, of three frames";

    AA_MenuManager manager;
    // The manager counts catalogues here, not templates, and is created only once the library is
    // open.
    EXPECT_EQ(manager.GetTemplates().size(), 1u);
}

TEST_F(MotionTemplatesTest, random_auto_animate_with_an_empty_library_changes_nothing)
{
    AA_MenuManager manager;
    // The digest is taken after the manager is made, so only the effect of the command is
    // compared.
    const std::string before = Digest(*project);
    manager.ApplyRandomAutoAnimate();
    EXPECT_EQ(Digest(*project), before);
    // An unchanged scene is not enough: an undo step that does nothing would also be wrong.
    EXPECT_TRUE(project->GetUndoRedoManager()->IsUndoListEmpty());
}

TEST_F(MotionTemplatesTest, a_level_made_for_a_dragged_element_keeps_its_motion)
{
    auto source = MotionProject(Motions()[2]);
    CDopeSheetObj* scene = SceneNamed(*source, "Main");
    DD_CellItrDragAdapter cells(scene, scene->GetSPCompositionOrder(), {AS_COVisIdx(AS_COVisIdx::eGroup1, 0)}, 0, 11,
                                DD_DragMode(false));
    // The target scene has no levels, so the drop has to create "Ball" itself, with its motion,
    // instead of filling an existing column.
    auto target = BuildProject("scene T\n");
    CDopeSheetObj* t = SceneNamed(*target, "T");
    DD_DropMode mode;
    mode.SetDrop(0, true);
    mode.SetDrop(1, false);
    mode.SetDrop(2, false);
    mode.SetWriteMode(DD_DropMode::eOverwrite);
    // The drop reports through these four; the test gives them a start value and does not check
    // them.
    unsigned columns = 0, frames = 0;
    bool allowed = false, nothing = false;
    // The drop returns the command that reverses it, and the caller owns that command.
    std::unique_ptr<UT_Command> reverse(DD_DragUtilCmd::DropObjectToDopeSheet(
        cells, mode, target.get(), *t, *t->GetSPCompositionOrder(), AS_COVisIdx(AS_COVisIdx::eGroup1, -1), 0, true,
        false, false, columns, frames, allowed, nothing));
    auto* ball = dynamic_cast<AS_BaseLevelElement*>(LevelNamed(*t, "Ball"));
    auto* original = dynamic_cast<AS_BaseLevelElement*>(LevelNamed(*scene, "Ball"));
    ASSERT_NE(ball, nullptr);
    VS_Matrix copied, made;
    // Frame 5 lies inside the turn. On frames 0 and 11 a full turn looks like none, so a level
    // that lost its keys could pass there.
    ball->GetMatrix(copied, 5);
    original->GetMatrix(made, 5);
    EXPECT_EQ(copied, made);
}

} // namespace
