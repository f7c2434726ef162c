/*
 * Exercises the peg command kind by kind: executing one changes the peg and returns the command
 * that reverses it, and executing that returns the next one in turn. A table drives the kinds
 * through execute, undo, redo and undo again, comparing project digests and loop settings at each
 * stage. The other tests cover what a table cannot show well: which object owns a function, how
 * last keys snap, how loops and key frames follow a change of timing, and what happens on input
 * that cannot be applied. Key positions count from the peg's first key frame, while the first key
 * frame itself is a frame of the scene.
 */
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CFunctionPoint.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/UtilitiesSrv/UT_PreferenceAccess.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace SceneTests;



namespace {

using PegCmd = DC_UpdatePegCommand;
using PegData = DC_UpdatePegCommand::stPegData_t;

// Replaces the preference access for as long as it lives and puts the previous one back on
// destruction. Nested objects must therefore end in reverse order. It cannot be copied, since a
// copy's destructor would put the previous access back while the first object is still in use.
class PegSnapPrefs : public UT_PreferenceAccess
{
public:
    explicit PegSnapPrefs(bool snap)
        : m_snap(snap)
        , m_previous(UT_PreferenceAccess::Install(this))
    {}
    ~PegSnapPrefs() override { UT_PreferenceAccess::Install(m_previous); }
    PegSnapPrefs(const PegSnapPrefs&) = delete;
    PegSnapPrefs& operator=(const PegSnapPrefs&) = delete;
    // Answers a single key from m_snap and gives the caller's default for the others, so the rest
    // of the preferences behave as if unset.
    int LoadUserPref(const UT_String&, const UT_String& key, int defaultValue) override
    {
        return key.utf8() == "ShouldSnapLastFrame" ? int(m_snap) : defaultValue;
    }
    void StoreUserPref(const UT_String&, const UT_String&, const int&) override {}
    void DeleteUserPref(const UT_String&) override {}

private:
    bool m_snap;
    UT_PreferenceAccess* m_previous;
};

// Counts the live splines of this kind, to follow who owns them.
class CountedPegSpline : public CSpline
{
public:
    CountedPegSpline() { ++s_alive; }
    ~CountedPegSpline() override { --s_alive; }
    CountedPegSpline(const CountedPegSpline&) = delete;
    CountedPegSpline& operator=(const CountedPegSpline&) = delete;
    // Shared by the whole test run, so a test sets it to zero before it makes its own splines and
    // then reads absolute counts.
    static inline int s_alive = 0;
};

// Returns a raw pointer that the caller must give an owner, either a unique_ptr or a PegData
// record that goes into a command. The template argument lets a test use the counted spline
// instead of the plain one.
template <class S = CSpline>
S* PegSpline(std::initializer_list<std::pair<double, double>> keys)
{
    auto* spline = new S();
    for (const auto& [frame, value] : keys)
        spline->AddPoint(true, false, frame, value, false);
    return spline;
}

// Builds a path from pairs of frame and x, with y twice x: {4, 3} gives the point (3, 6, 0) at
// frame 4. The flag picks the curve class, which matters for the constant Z kind, as that works on
// a Catmull curve. The caller owns the result.
C3DFunction* PegPath(std::initializer_list<std::pair<double, double>> keys, bool catmull = true)
{
    C3DFunction* path = catmull ? static_cast<C3DFunction*>(new CCatmullCurve()) : new C3DInterpolation();
    for (const auto& [frame, x] : keys) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 2 * x, 0.0), frame, number, false, false, 0.0);
    }
    return path;
}

// The positions are relative to the start of the span. With a first key frame of 2, a key listed
// at 3 lies on scene frame 5.
std::vector<double> KeyFrames(const CFunctionBase* f)
{
    std::vector<double> frames;
    for (const auto& key : f->GetPointList())
        frames.push_back(key->GetFrame());
    return frames;
}

std::vector<double> KeyValues(const CFunctionBase* f)
{
    std::vector<double> values;
    for (const auto& key : f->GetPointList())
        values.push_back(key->GetValue());
    return values;
}

// The project's digest and the loop settings of the peg, which the digest
// shows only while it loops.
std::string PegState(const CAnimationSetObj& project, AS_PegLevelBase& peg)
{
    return Digest(project) + "loop type " + std::to_string(int(peg.GetLoopType())) + " value "
           + std::to_string(peg.GetLoopValue());
}

// The project as it is saved, byte for byte.
std::vector<unsigned char> SavedBytes(const CAnimationSetObj& project)
{
    DB_MemFile mem;
    {
        // The inner block destroys the store before the buffer is read, so anything it still
        // writes at its end is part of the bytes.
        CPersistentStore out(&mem, true);
        project.Store(out);
    }
    return std::vector<unsigned char>(mem.GetBuffer(), mem.GetBuffer() + mem.GetLength());
}

// Gives null both for a null command and for one of another type, so a single assertion on the
// result covers both.
const PegCmd* AsPeg(const UT_Command* c)
{
    return dynamic_cast<const PegCmd*>(c);
}

class UpdatePegTest : public ::testing::Test
{
protected:
    // Also called by hand inside tests that loop over cases, so it must rebuild everything.
    // Pointers to the scene, level, peg or functions taken before such a call are stale after it.
    void SetUp() override
    {
        // The recorder was made on the old project, so it has to go before the assignment below
        // destroys that project.
        recorder.reset();
        project = BuildProject("scene Main\npeg Move: vel 0=0 9=100 rot 0=0 3=30 9=0 sns 0=1 9=2 sew 0=1 9=1.5 skew 0=0 9=10\n"
                               "scene Other\nvector Run: R S\n");
        scene = project->GetCurrentDopeSheet();
        level = LevelNamed(*scene, "Move");
        peg = dynamic_cast<AS_PegLevelBase*>(level);
        ASSERT_TRUE(peg);
        // Together with the first key frame of 2 this gives the span (2, 10), scene frames 2 to
        // 11, with the last keys at position 9. The expected numbers in the tests build on it.
        peg->SetKeyframeDuration(10);
        peg->SetFirstkeyframe(2);
        // The static values and offsets all differ from one another, so a value that lands in the
        // wrong field fails a check.
        peg->SetPegStaticRotation(5.0);
        peg->SetPegStaticSkewing(3.0);
        peg->SetPegStaticScaleEW(1.25);
        peg->SetPegStaticScaleNS(0.75);
        peg->SetOffsetEW(1.0);
        peg->SetOffsetNS(-2.0);
        peg->SetOffsetFB(0.5);
        // The motion path is a Catmull curve and the pivot is not. The constant Z row of the table
        // casts the motion path to that class and depends on this choice.
        peg->SetPegMotionPath(std::unique_ptr<C3DFunction>(PegPath({{0, 0}, {4, 3}, {9, 6}})));
        peg->SetPegPivotPoint(std::unique_ptr<C3DFunction>(PegPath({{0, 1}, {9, 1}}, false)));
        // Created last, so the changes made above are not recorded and a test can expect exactly
        // one notice from its command.
        recorder = std::make_unique<NotificationRecorder>(*project);
    }

    // The command takes over the functions that data points to and frees them if it is never
    // executed. The caller must not delete them or put the same record into a second command.
    PegCmd Make(PegCmd::enPegDataType kind, const PegData& data = {})
    {
        // The peg is named by level id and scene id rather than by pointer, which is what lets a
        // test ask for a level that does not exist.
        return PegCmd(project.get(), level->GetLevelId(), kind, data, scene->GetId());
    }

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* level = nullptr;
    AS_PegLevelBase* peg = nullptr;
    // Declared after the project and so destroyed before it, since members go in reverse order.
    std::unique_ptr<NotificationRecorder> recorder;
};

// One kind of command with its input and expected outcome. prepare fills the record, check looks
// at the peg after the first execution, and reverse is the kind the returned command must have.
// The kinds are plain ints, so a row can also hold a number that the command does not know.
struct PegKindRow
{
    const char* name;
    int kind;
    // May change the peg as well as the record, so it has to run before the state that undo is
    // compared with is taken.
    std::function<void(PegData&, AS_PegLevelBase&)> prepare;
    std::function<void(AS_PegLevelBase&)> check;
    int reverse;
    const char* label;
    // Restoring kinds that alternate with a resetting one come back by their
    // pair, not to the state before them.
    bool undoesToBefore = true;
};

// The kind a reverse of this kind comes back as.
int PegReverseOf(int kind)
{
    // Pairs such as 4 and 5 point at each other and alternate for ever. Others lead one way: 6
    // goes to 12, and 12 is not a key here, so it answers itself. A rotation is thus reversed by
    // 12, and redone and undone again by 12 as well.
    static const std::map<int, int> chain = {{4, 5},   {5, 4},   {26, 27}, {27, 26}, {32, 33}, {33, 32},
                                             {34, 35}, {35, 34}, {36, 37}, {37, 36}, {6, 12},  {7, 13},
                                             {8, 14},  {9, 15},  {11, 16}, {17, 18}, {19, 20}, {40, 41},
                                             {43, 44}};
    const auto it = chain.find(kind);
    return it == chain.end() ? kind : it->second;
}

// The notice expected for a kind. Changes of the pivot (11 and 31) and of the motion path (17)
// have their own, while the kinds that restore them, 16 and 18, fall under the general 30. So do
// "no change" and the unknown kind, which still announce themselves once when the peg is found.
int PegNoticeOf(int kind)
{
    return kind == 11 || kind == 31 ? 35 : kind == 17 ? 34 : 30;
}

void NoPrep(PegData&, AS_PegLevelBase&) {}
void NoCheck(AS_PegLevelBase&) {}

// The rows run through the kinds 0 to 46, one row for each. The record's fields change meaning
// with the kind. Kind 26 takes the first key frame from m_start and the length from m_duration.
// Kind 35 takes the length from m_start and the first key frame from m_frame, so 4 and 3 give a
// span of 4 frames from frame 3. Kind 41 takes the first key frame from m_duration and the length
// from m_start. Check the row before reusing a field.
const PegKindRow kPegKindRows[] = {
    {"offsets", 0, [](PegData& d, AS_PegLevelBase&) { d.m_offsetEW = 7; d.m_offsetNS = 8; d.m_offsetFB = 9; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetOffsetEW(), 7); EXPECT_EQ(p.GetOffsetNS(), 8); EXPECT_EQ(p.GetOffsetFB(), 9); },
     0, "Move Peg"},
    {"loop flag", 1, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.GetLoopFlag()); }, 1, "Loop Peg"},
    {"loop type", 2, [](PegData& d, AS_PegLevelBase&) { d.m_loopType = Keyframe::eLoopUntilFrame; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetLoopType(), Keyframe::eLoopUntilFrame); }, 2, "Change Loop Type"},
    {"loop value", 3, [](PegData& d, AS_PegLevelBase&) { d.m_value = 4.9; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetLoopValue(), 4); }, 3, "Change Loop"},
    {"extend", 4, [](PegData& d, AS_PegLevelBase&) { d.m_duration = 15; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetKeyframeDuration(), 15); EXPECT_EQ(p.GetPegRotationAngle()->GetDuration(), 15); },
     5, "Extend Peg"},
    {"restore duration", 5, [](PegData& d, AS_PegLevelBase& p) { d.m_duration = 6; PegCmd::BackupAllFunctions(d, &p); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetKeyframeDuration(), 6); }, 4, "Extend Peg"},
    {"rotation", 6, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 1}, {9, 2}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegRotationAngle()), (std::vector<double>{1, 2})); }, 12, "Rotate Peg"},
    {"skew", 7, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 4}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegSkewingAngle()), (std::vector<double>{4})); }, 13, "Shear Peg"},
    {"scale NS", 8, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 3}, {9, 3}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegScaleNS()), (std::vector<double>{3, 3})); }, 14, "Scale Peg"},
    {"scale EW", 9, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 2}, {5, 4}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegScaleEW()), (std::vector<double>{2, 4})); }, 15, "Scale Peg"},
    {"velocity", 10, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 0}, {9, 50}}); },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.GetPegVelocity()); }, 10, "Change Velocity"},
    {"pivot", 11, [](PegData& d, AS_PegLevelBase&) { d.m_function3d = PegPath({{0, 5}}, false); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegPivotPoint()->GetPointList().size(), 1u); }, 16, "Move Pivot Point"},
    {"restore rotation", 12, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 9}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegRotationAngle()), (std::vector<double>{9})); }, 12, "Rotate Peg"},
    {"restore skew", 13, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 9}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegSkewingAngle()), (std::vector<double>{9})); }, 13, "Shear Peg"},
    {"restore scale NS", 14, [](PegData& d, AS_PegLevelBase&) { d.m_function = PegSpline({{0, 9}}); d.m_velocity = PegSpline({{0, 0}, {9, 7}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegVelocity()), (std::vector<double>{0, 7})); }, 14, "Scale Peg"},
    {"restore scale EW", 15,
     [](PegData& d, AS_PegLevelBase& p) {
         // Scale NS is first made a copy of scale EW. A reverse that rebuilds NS by copying EW can
         // then arrive at the very state that was there before.
         p.SetProportionalScaling(true);
         p.SetPegScaleNS(p.GetPegScaleEW()->Duplicate(true));
         d.m_function = PegSpline({{0, 9}});
         // With this flag the function given for scale EW also goes into scale NS, which is why
         // the check reads NS and expects the 9.
         d.m_flag1 = true;
     },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegScaleNS()), (std::vector<double>{9})); }, 15, "Scale Peg"},
    {"restore pivot", 16, [](PegData& d, AS_PegLevelBase&) { d.m_function3d = PegPath({{0, 5}}, false); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegPivotPoint()->GetPointList().size(), 1u); }, 16, "Move Pivot Point"},
    {"motion path", 17, [](PegData& d, AS_PegLevelBase&) { d.m_function3d = PegPath({{0, 1}, {9, 8}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegMotionPath()->GetPointList().size(), 2u); }, 18, "Change Motion"},
    {"restore motion path", 18, [](PegData& d, AS_PegLevelBase&) { d.m_function3d = PegPath({{0, 1}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegMotionPath()->GetPointList().size(), 1u); }, 18, "Change Motion"},
    {"transform", 19,
     [](PegData& d, AS_PegLevelBase&) {
         d.m_flag1 = true;
         // Skew and scale NS are left null in this record. A null function means "keep what the
         // peg has", not "remove it".
         d.m_rotation = PegSpline({{0, 11}});
         d.m_scaleEW = PegSpline({{0, 2}});
         d.m_motionPath = PegPath({{0, 4}, {9, 4}});
     },
     [](AS_PegLevelBase& p) {
         EXPECT_TRUE(p.GetProportionalScaling());
         EXPECT_EQ(KeyValues(p.GetPegRotationAngle()), (std::vector<double>{11}));
         EXPECT_EQ(KeyValues(p.GetPegSkewingAngle()), (std::vector<double>{0, 10})) << "no skew given keeps the skew";
     },
     20, "Transform"},
    {"restore transform", 20, [](PegData& d, AS_PegLevelBase&) { d.m_skew = PegSpline({{0, 1}}); d.m_velocity = PegSpline({{0, 0}, {9, 3}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegVelocity()), (std::vector<double>{0, 3})); }, 20, "Transform"},
    {"static scale EW", 21, [](PegData& d, AS_PegLevelBase&) { d.m_value = 3; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegStaticScaleEW(), 3); EXPECT_EQ(p.GetPegStaticScaleNS(), 0.75); }, 21, "Scale Peg"},
    {"static scale NS", 22, [](PegData& d, AS_PegLevelBase&) { d.m_value = 3; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegStaticScaleNS(), 3); }, 22, "Scale Peg"},
    {"static rotation", 23, [](PegData& d, AS_PegLevelBase&) { d.m_value = 45; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegStaticRotation(), 45); }, 23, "Rotate Peg"},
    {"static skew", 24, [](PegData& d, AS_PegLevelBase&) { d.m_value = 12; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegStaticSkewing(), 12); }, 24, "Shear Peg"},
    {"proportions", 25, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) {
         EXPECT_TRUE(p.GetProportionalScaling());
         // The two halves of the scale are matched in opposite directions. The static EW takes the
         // value of NS, going from 1.25 to 0.75, while the NS function is replaced by one with the
         // keys of EW.
         EXPECT_EQ(p.GetPegStaticScaleEW(), 0.75);
         EXPECT_EQ(KeyValues(p.GetPegScaleNS()), KeyValues(p.GetPegScaleEW()));
     },
     25, "Keep Proportions"},
    {"change timing", 26, [](PegData& d, AS_PegLevelBase&) { d.m_start = 4; d.m_duration = 20; d.m_value = 20; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetFirstKeyframe(), 4); EXPECT_EQ(p.GetKeyframeDuration(), 20); }, 27, ""},
    {"restore timing", 27,
     [](PegData& d, AS_PegLevelBase& p) { d.m_start = 6; d.m_duration = 8; d.m_value = 8; PegCmd::BackupAllFunctions(d, &p); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetFirstKeyframe(), 6); EXPECT_EQ(p.GetKeyframeDuration(), 8); }, 26, ""},
    {"start and duration", 28, [](PegData& d, AS_PegLevelBase&) { d.m_start = 1; d.m_duration = 3; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetFirstKeyframe(), 1); EXPECT_EQ(p.GetKeyframeDuration(), 3); }, 28, ""},
    {"start, duration and loop", 29,
     [](PegData& d, AS_PegLevelBase&) { d.m_start = 1; d.m_duration = 3; d.m_flag3 = true; d.m_value = 12; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.GetLoopFlag()); EXPECT_EQ(p.GetLoopValue(), 12); }, 29, ""},
    {"no change", 30, NoPrep, NoCheck, 30, ""},
    {"pivot applies to scaling", 31, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.GetPivotAppliesToScaling()); }, 31, "Change Pivot Type"},
    {"reset", 32, NoPrep,
     [](AS_PegLevelBase& p) {
         // A reset leads to neutral values, which means 0 for rotation, offset and first key frame
         // but 1 for a scale.
         EXPECT_EQ(p.GetPegStaticRotation(), 0);
         EXPECT_EQ(p.GetOffsetEW(), 0);
         EXPECT_EQ(p.GetPegStaticScaleNS(), 1.0);
         EXPECT_EQ(p.GetFirstKeyframe(), 0);
     },
     33, ""},
    {"restore reset", 33, [](PegData& d, AS_PegLevelBase& p) { d.m_start = 4; d.m_frame = 1; d.m_value = 8; PegCmd::BackupAllFunctions(d, &p); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetPegStaticRotation(), 8); EXPECT_EQ(p.GetFirstKeyframe(), 1); }, 32, "",
     false},
    {"remove all key frames", 34, NoPrep,
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetKeyframeDuration(), 0); EXPECT_EQ(p.GetPegStaticRotation(), 5); }, 35, ""},
    {"restore all key frames", 35,
     [](PegData& d, AS_PegLevelBase& p) { d.m_start = 4; d.m_frame = 3; PegCmd::BackupAllFunctions(d, &p); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetKeyframeDuration(), 4); EXPECT_EQ(p.GetFirstKeyframe(), 3); }, 34, "",
     false},
    {"delete key frame", 36, [](PegData& d, AS_PegLevelBase&) { d.m_frame = 5; d.m_flag2 = true; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyFrames(p.GetPegRotationAngle()), (std::vector<double>{0, 9})); }, 37, ""},
    {"restore deleted key frame", 37,
     [](PegData& d, AS_PegLevelBase& p) { PegCmd::BackupAllFunctions(d, &p); delete d.m_rotation; d.m_rotation = PegSpline({{0, 1}}); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(KeyValues(p.GetPegRotationAngle()), (std::vector<double>{1})); }, 36, "",
     false},
    {"group on export", 38, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.GetGroupOnExport()); }, 38, "Group on export"},
    {"composite for the group", 39, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = false; },
     [](AS_PegLevelBase& p) { EXPECT_FALSE(p.GetAddCompositeForGroup()); }, 39, "Add composite for export group"},
    {"add exposure", 40, [](PegData& d, AS_PegLevelBase&) { d.m_frame = 4; d.m_duration = 2; },
     [](AS_PegLevelBase& p) {
         // Two frames are added at scene frame 4, which is position 2 in a span that starts at 2.
         // The length grows from 10 to 12, the keys at 3 and 9 lie after that position and move to
         // 5 and 11, and the key at 0 stays.
         EXPECT_EQ(p.GetKeyframeDuration(), 12);
         EXPECT_EQ(KeyFrames(p.GetPegRotationAngle()), (std::vector<double>{0, 5, 11}));
     },
     41, "Add/Remove Exposure"},
    {"restore exposure", 41,
     [](PegData& d, AS_PegLevelBase& p) { PegCmd::BackupAllFunctions(d, &p); d.m_duration = 3; d.m_start = 7; },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetFirstKeyframe(), 3); EXPECT_EQ(p.GetKeyframeDuration(), 7); }, 41,
     "Add/Remove Exposure"},
    {"constant Z", 42, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(dynamic_cast<CCatmullCurve*>(p.GetPegMotionPath())->IsConstantZ()); }, 42,
     "Peg Constant Z"},
    {"stretch", 43, [](PegData& d, AS_PegLevelBase& p) { d.m_value = 2; d.m_start = p.GetFirstKeyframe(); },
     [](AS_PegLevelBase& p) {
         // The distance between first and last frame is stretched, not the number of frames: 2 *
         // (10 - 1) + 1 = 19. The keys at 0, 3 and 9 go to 0, 6 and 18, so the last key remains on
         // the last frame.
         EXPECT_EQ(p.GetKeyframeDuration(), 19);
         EXPECT_EQ(KeyFrames(p.GetPegRotationAngle()), (std::vector<double>{0, 6, 18}));
     },
     44, ""},
    {"restore stretched timing", 44,
     [](PegData& d, AS_PegLevelBase& p) { d.m_start = 6; d.m_duration = 8; PegCmd::BackupAllFunctions(d, &p); },
     [](AS_PegLevelBase& p) { EXPECT_EQ(p.GetFirstKeyframe(), 6); }, 44, ""},
    {"rotation oriented to path", 45, [](PegData& d, AS_PegLevelBase&) { d.m_flag1 = true; },
     [](AS_PegLevelBase& p) { EXPECT_TRUE(p.IsRotationOrientedToPath()); }, 45, "Rotation oriented to path"},
    {"unknown kind", 46, NoPrep, NoCheck, 46, ""},
};

} // namespace

// Takes each row through four executions, each one run on the command that the previous one
// returned. The states must alternate between "after" and "undone", which shows that a command can
// be undone and redone repeatedly without drifting.
TEST_F(UpdatePegTest, every_kind_changes_its_values_reverses_along_its_chain_and_undoes_to_the_digest)
{
    for (const PegKindRow& row : kPegKindRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        PegData data;
        row.prepare(data, *peg);
        // Taken after prepare, because a row may set up the peg there, and that setup is not part
        // of what undo takes back.
        const std::string before = PegState(*project, *peg);
        PegCmd command = Make(PegCmd::enPegDataType(row.kind), data);
        EXPECT_EQ(command.GetLabel(), UT_String(row.label));

        std::unique_ptr<UT_Command> undo(command.Execute());
        ASSERT_TRUE(AsPeg(undo.get()));
        EXPECT_EQ(int(AsPeg(undo.get())->GetKind()), row.reverse);
        // The recorder is new for each row, so this proves that one execution sends one notice,
        // neither none nor several.
        ASSERT_EQ(recorder->Seen().size(), 1u);
        EXPECT_EQ(recorder->Seen()[0].subject, AS_DopeSheetUpdateData::eSceneElementSubject);
        EXPECT_EQ(int(recorder->Seen()[0].kind), PegNoticeOf(row.kind));
        EXPECT_EQ(recorder->Seen()[0].level, "Move");
        row.check(*peg);
        const std::string after = PegState(*project, *peg);

        // Executing the undo command performs the undo, and what it returns is the redo.
        std::unique_ptr<UT_Command> redo(undo->Execute());
        // A stretch's undo redoes by stretching again, as a timing change's does.
        EXPECT_EQ(int(AsPeg(redo.get())->GetKind()),
                  row.kind == PegCmd::eStretchTiming ? row.kind : PegReverseOf(row.reverse));
        const std::string undone = PegState(*project, *peg);
        if (row.undoesToBefore) {
            EXPECT_EQ(undone, before);
        }
        std::unique_ptr<UT_Command> undoAgain(redo->Execute());
        EXPECT_EQ(PegState(*project, *peg), after);
        // Compared with the first undone state and not with "before", so the check also holds for
        // the rows whose undo does not lead back to the state before them.
        std::unique_ptr<UT_Command> last(undoAgain->Execute());
        EXPECT_EQ(PegState(*project, *peg), undone);
    }
}

// Compares pointers rather than keys. Undo and redo of these kinds have to move the function
// objects between peg and command, so a copy with equal keys would fail.
TEST_F(UpdatePegTest, restoring_kinds_give_back_the_very_function_objects)
{
    // The pointer stays valid after the peg has let go of the function, because the reverse
    // command then holds it.
    CFunctionBase* oldRotation = peg->GetPegRotationAngle();
    CFunctionBase* newRotation = PegSpline({{0, 1}});
    PegData data;
    data.m_function = newRotation;
    PegCmd rotate = Make(PegCmd::eRotation, data);
    UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
    // The command is a local object of this test, so it is passed as borrowed and not handed over
    // to the manager.
    ASSERT_TRUE(undo.ExecuteBorrowed(rotate, rotate.GetLabel()));
    EXPECT_EQ(peg->GetPegRotationAngle(), newRotation);
    EXPECT_EQ(undo.GetUndoLabel(), UT_String("Rotate Peg"));
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(peg->GetPegRotationAngle(), oldRotation);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(peg->GetPegRotationAngle(), newRotation);

    C3DFunction* oldPath = peg->GetPegMotionPath();
    PegData pathData;
    pathData.m_function3d = PegPath({{0, 1}});
    PegCmd move = Make(PegCmd::eMotionPath, pathData);
    std::unique_ptr<UT_Command> reverse(move.Execute());
    // While the new path is installed, the reverse command's record holds the old path itself.
    // Executing that command puts the same object back into the peg.
    EXPECT_EQ(AsPeg(reverse.get())->GetData().m_function3d, oldPath);
    std::unique_ptr<UT_Command> again(reverse->Execute());
    EXPECT_EQ(peg->GetPegMotionPath(), oldPath);
}

TEST_F(UpdatePegTest, ten_rounds_of_rotation_undo_keep_exactly_two_functions_alive)
{
    CountedPegSpline::s_alive = 0;
    // The peg gets a counted spline first, so the count covers the function that is replaced as
    // well as the one that replaces it.
    peg->SetPegRotationAngle(std::unique_ptr<CFunctionBase>(PegSpline<CountedPegSpline>({{0, 0}, {9, 1}})));
    {
        // The block ends the life of the executed command. The count must still be 2 further down,
        // so the command may not free a function that it has already passed to the peg.
        PegData data;
        data.m_function = PegSpline<CountedPegSpline>({{0, 5}});
        PegCmd rotate = Make(PegCmd::eRotation, data);
        UT_UndoRedoManager& undo = *project->GetUndoRedoManager();
        ASSERT_TRUE(undo.ExecuteBorrowed(rotate, rotate.GetLabel()));
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(undo.Undo());
            ASSERT_TRUE(undo.Redo());
            // One function is in the peg and the other in the command waiting to be undone or
            // redone. A higher count would mean a copy or a leak, a lower one that a function was
            // freed while still needed.
            EXPECT_EQ(CountedPegSpline::s_alive, 2);
        }
    }
    {
        PegData data;
        data.m_function = PegSpline<CountedPegSpline>({{0, 5}});
        // The third function belongs to the record of a command that is never executed. Nothing
        // but that command's destructor can free it, at the end of this block.
        EXPECT_EQ(CountedPegSpline::s_alive, 3);
        PegCmd never = Make(PegCmd::eRotation, data);
    }
    EXPECT_EQ(CountedPegSpline::s_alive, 2) << "an unexecuted command frees its record's functions";
}

// Fills all eight function pointers of a record, one by hand and seven through BackupAllFunctions,
// and expects the size to count each of them once on top of the object itself.
TEST_F(UpdatePegTest, the_size_is_the_object_and_its_functions)
{
    PegData data;
    data.m_function = PegSpline({{0, 1}, {3, 4}});
    PegCmd::BackupAllFunctions(data, peg);
    PegCmd command = Make(PegCmd::eRestoreTransform, data);
    // Reading through data is still valid here, since the command holds the same functions and has
    // not been executed, so none has been passed on or freed.
    int functions = data.m_function->GetSize() + data.m_rotation->GetSize() + data.m_skew->GetSize()
                    + data.m_scaleEW->GetSize() + data.m_scaleNS->GetSize() + data.m_velocity->GetSize()
                    + data.m_motionPath->GetSize() + data.m_pivot->GetSize();
    EXPECT_EQ(command.GetSize(), int(sizeof(PegCmd)) + functions);
}

// Snapping sets the last key of the new function to the value of the key before it. It needs three
// things at once: the preference on, an old function whose last two keys are level, and no
// m_noSnap in the record. The cases take each of these away in turn.
TEST_F(UpdatePegTest, installed_functions_snap_their_last_key_only_when_asked_and_the_old_one_ended_flat)
{
    struct Case
    {
        const char* name;
        bool preference;
        bool oldEndsFlat;
        bool noSnap;
        bool snaps;
    };
    // The new keys are 1, 2 and 3 in every case, so the last value reads 2 when it snapped and 3
    // when it did not.
    const Case cases[] = {
        {"preference off", false, true, false, false},
        {"flat end, preference on", true, true, false, true},
        {"sloped end", true, false, false, false},
        {"no snap asked", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Must be alive while the command executes. It goes out of scope with each case, so the
        // next one starts with the previous preferences back in place.
        PegSnapPrefs prefs(c.preference);
        // Old values of 4 and 4.00005 count as a flat end, so the comparison has a tolerance. 4
        // and 6 do not.
        peg->SetPegSkewingAngle(std::unique_ptr<CFunctionBase>(
            c.oldEndsFlat ? PegSpline({{0, 0}, {5, 4}, {9, 4.00005}}) : PegSpline({{0, 0}, {5, 4}, {9, 6}})));
        PegData data;
        data.m_function = PegSpline({{0, 1}, {4, 2}, {9, 3}});
        data.m_noSnap = c.noSnap;
        PegCmd shear = Make(PegCmd::eSkew, data);
        std::unique_ptr<UT_Command> reverse(shear.Execute());
        EXPECT_EQ(KeyValues(peg->GetPegSkewingAngle()).back(), c.snaps ? 2.0 : 3.0);
        // The flag travels into the reverse, so undo treats the last key by the same choice as the
        // command did.
        EXPECT_EQ(AsPeg(reverse.get())->GetData().m_noSnap, c.noSnap);
    }
}

TEST_F(UpdatePegTest, scale_ew_with_the_flag_copies_into_scale_ns_and_proportional_statics_move_together)
{
    PegData data;
    data.m_function = PegSpline({{0, 2}, {9, 3}});
    data.m_flag1 = true;
    PegCmd scale = Make(PegCmd::eScaleEW, data);
    std::unique_ptr<UT_Command> reverse(scale.Execute());
    EXPECT_EQ(KeyValues(peg->GetPegScaleNS()), (std::vector<double>{2, 3}));
    // The keys are equal but the objects must differ. The peg holds the two scales separately, and
    // one shared function would end up with two owners.
    EXPECT_NE(peg->GetPegScaleNS(), peg->GetPegScaleEW());

    // From here on one static value stands for both directions. Setting EW to 2.5 sets NS as well,
    // and the reverse writes the old EW value of 1.25 to both.
    peg->SetProportionalScaling(true);
    PegData statics;
    statics.m_value = 2.5;
    PegCmd staticScale = Make(PegCmd::eStaticScaleEW, statics);
    std::unique_ptr<UT_Command> undo(staticScale.Execute());
    EXPECT_EQ(peg->GetPegStaticScaleEW(), 2.5);
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 2.5);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(peg->GetPegStaticScaleEW(), 1.25);
    EXPECT_EQ(peg->GetPegStaticScaleNS(), 1.25);
}

TEST_F(UpdatePegTest, proportions_on_and_off_restore_the_scale_ns_function)
{
    CFunctionBase* oldNS = peg->GetPegScaleNS();
    PegData on;
    on.m_flag1 = true;
    PegCmd keep = Make(PegCmd::eProportionalScaling, on);
    std::unique_ptr<UT_Command> undo(keep.Execute());
    // Turning proportions on replaces the NS function, so the reverse has to keep the old object
    // itself, and undo puts that same object back.
    EXPECT_EQ(AsPeg(undo.get())->GetData().m_scaleNS, oldNS);
    // The old static EW. It is saved because turning proportions on overwrites EW with the NS
    // value of 0.75.
    EXPECT_EQ(AsPeg(undo.get())->GetData().m_value, 1.25);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_FALSE(peg->GetProportionalScaling());
    EXPECT_EQ(peg->GetPegScaleNS(), oldNS);
    EXPECT_EQ(peg->GetPegStaticScaleEW(), 1.25);

    // Turning off a peg that is off replaces nothing, and its reverse holds nothing.
    PegData off;
    PegCmd again = Make(PegCmd::eProportionalScaling, off);
    std::unique_ptr<UT_Command> none(again.Execute());
    EXPECT_EQ(AsPeg(none.get())->GetData().m_scaleNS, nullptr);
    EXPECT_EQ(peg->GetPegScaleNS(), oldNS);
}

// Constant Z is a property of the Catmull curve, so on another kind of path the command still
// returns a reverse, but one with the flag off.
TEST_F(UpdatePegTest, constant_z_on_a_path_that_is_not_catmull_changes_nothing)
{
    peg->SetPegMotionPath(std::unique_ptr<C3DFunction>(PegPath({{0, 1}}, false)));
    PegData data;
    data.m_flag1 = true;
    PegCmd command = Make(PegCmd::eConstantZ, data);
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    EXPECT_FALSE(AsPeg(reverse.get())->GetData().m_flag1);
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(UpdatePegTest, deleting_no_key_changes_nothing_and_its_undo_still_reinstalls_copies)
{
    CFunctionBase* rotation = peg->GetPegRotationAngle();
    const std::string before = Digest(*project);
    // This record names no key. In the table, by contrast, frame 5 in a span that starts at 2
    // means position 3, and the rotation key found there is removed.
    PegCmd command = Make(PegCmd::eDeleteKeyframe, PegData{});
    std::unique_ptr<UT_Command> reverse(command.Execute());
    EXPECT_EQ(Digest(*project), before);
    std::unique_ptr<UT_Command> redo(reverse->Execute());
    EXPECT_EQ(Digest(*project), before);
    // The digest cannot tell a function from its copy, but the pointers can. The reverse of a
    // deletion holds copies of the functions and installs them even when no key was deleted, so
    // pointers taken from the peg earlier do not survive this undo.
    EXPECT_NE(peg->GetPegRotationAngle(), rotation) << "a copy went in";
}

TEST_F(UpdatePegTest, a_missing_level_changes_nothing_announces_nothing_and_frees_the_functions)
{
    CountedPegSpline::s_alive = 0;
    PegData data;
    data.m_function = PegSpline<CountedPegSpline>({{0, 1}});
    PegCmd command(project.get(), 999, PegCmd::eRotation, data, scene->GetId());
    const std::string before = Digest(*project);
    std::unique_ptr<UT_Command> reverse(command.Execute());
    ASSERT_TRUE(AsPeg(reverse.get()));
    // The result is a command that does nothing rather than null, so a caller can store and
    // execute it like any other.
    EXPECT_EQ(AsPeg(reverse.get())->GetKind(), PegCmd::eNoChange);
    EXPECT_TRUE(recorder->Seen().empty());
    EXPECT_EQ(Digest(*project), before);
    // Both the command and its reverse are still alive here, so the function was freed during
    // Execute and not by a destructor at the end of the test.
    EXPECT_EQ(CountedPegSpline::s_alive, 0);
}

TEST_F(UpdatePegTest, values_that_are_no_int_change_nothing)
{
    // None of these can be converted to an int. In C++ such a conversion has no defined result, so
    // the value has to be checked before it is cast.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12};
    for (double value : bad) {
        PegData data;
        data.m_value = value;
        PegCmd loop = Make(PegCmd::eLoopValue, data);
        const std::string before = Digest(*project);
        std::unique_ptr<UT_Command> reverse(loop.Execute());
        EXPECT_TRUE(reverse);
        EXPECT_EQ(Digest(*project), before);

        // The same values as a stretch factor would give frame numbers and lengths that do not fit
        // an int. The peg must stay untouched, and a reverse command is still returned.
        PegData stretch;
        stretch.m_value = value;
        PegCmd stretching = Make(PegCmd::eStretchTiming, stretch);
        std::unique_ptr<UT_Command> back(stretching.Execute());
        EXPECT_TRUE(back);
        EXPECT_EQ(Digest(*project), before);
    }
}

// Re-timing.

TEST_F(UpdatePegTest, fixing_the_span_around_a_frame)
{
    // Inside the span: nothing.
    EXPECT_EQ(PegCmd::fixPegStartNDuration(peg, 4, project.get()), nullptr);
    // Nothing had to change, so no notice may go out either. The null result is the sign that
    // there is nothing to undo.
    EXPECT_TRUE(recorder->Seen().empty());
    EXPECT_EQ(PegCmd::fixPegStartNDuration(nullptr, 4, project.get()), nullptr);

    // Three frames before a span of (10, 5): (7, 8), keys keep their frames.
    peg->SetFirstkeyframe(10);
    peg->SetKeyframeDuration(5);
    const std::string before = Digest(*project);
    // The frame is counted from the first key frame, so -3 with a span starting at 10 means scene
    // frame 7. The span then begins there and grows by the same three frames, from 5 to 8.
    std::unique_ptr<UT_Command> undo(PegCmd::fixPegStartNDuration(peg, -3, project.get()));
    ASSERT_TRUE(undo);
    EXPECT_EQ(peg->GetFirstKeyframe(), 7);
    EXPECT_EQ(peg->GetKeyframeDuration(), 8);
    // The positions count from the start of the span, which moved three frames earlier, so each
    // one grows by 3. The key at 3 was on scene frame 13 (10 + 3) and still is at 6 (7 + 6).
    EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()), (std::vector<double>{3, 6, 12}));
    EXPECT_FALSE(peg->GetLoopFlag());
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(peg->GetFirstKeyframe(), 10);
    EXPECT_EQ(peg->GetKeyframeDuration(), 5);
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(UpdatePegTest, fixing_the_span_after_a_loop_and_on_an_empty_peg)
{
    peg->SetLoopFlag(true);
    peg->SetLoopType(Keyframe::eLoopCycles);
    peg->SetLoopValue(3);
    // Position 11 lies past the ten frames of the span, which run from 0 to 9. The span grows to
    // 12 frames so that it covers that position, and the loop is switched off and turned into a
    // fixed length.
    std::unique_ptr<UT_Command> undo(PegCmd::fixPegStartNDuration(peg, 11, project.get()));
    ASSERT_TRUE(undo);
    EXPECT_EQ(peg->GetKeyframeDuration(), 12);
    EXPECT_EQ(peg->GetFirstKeyframe(), 2);
    EXPECT_FALSE(peg->GetLoopFlag());
    EXPECT_EQ(peg->GetLoopType(), Keyframe::eLoopFixedLength);
    EXPECT_EQ(peg->GetLoopValue(), 10);

    // An empty span has no start to count from. Here the given frame 4 itself becomes the first
    // key frame, with a length of one.
    peg->SetKeyframeDuration(0);
    std::unique_ptr<UT_Command> undoEmpty(PegCmd::fixPegStartNDuration(peg, 4, project.get()));
    ASSERT_TRUE(undoEmpty);
    EXPECT_EQ(peg->GetFirstKeyframe(), 4);
    EXPECT_EQ(peg->GetKeyframeDuration(), 1);
}

TEST_F(UpdatePegTest, adding_and_removing_exposure_moves_the_keys_after_the_frame)
{
    struct Case
    {
        const char* name;
        int frame;
        int frames;
        int first;
        int duration;
        std::vector<double> rotation;
    };
    // Span (2, 10); rotation keys at 0, 3 and 9.
    const Case cases[] = {
        {"adding at the last frame moves no key", 11, 2, 2, 12, {0, 3, 9}},
        {"removing at an inner key keeps it", 5, -2, 2, 8, {0, 3, 7}},
        {"removing from before the span", 0, -4, 0, 8, {0, 1, 7}},
        {"adding before the span shifts it", 0, 3, 5, 10, {0, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const std::string before = Digest(*project);
        PegData data;
        data.m_frame = c.frame;
        data.m_duration = c.frames;
        PegCmd command = Make(PegCmd::eAddRemoveExposure, data);
        std::unique_ptr<UT_Command> undo(command.Execute());
        EXPECT_EQ(peg->GetFirstKeyframe(), c.first);
        EXPECT_EQ(peg->GetKeyframeDuration(), c.duration);
        EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()), c.rotation);
        // Despite its name, this line performs the undo. The variable keeps the command that the
        // undo returns.
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(Digest(*project), before);
    }
}

TEST_F(UpdatePegTest, undoing_exposure_taken_from_an_empty_peg_keeps_its_first_key_frame)
{
    // An empty span starting at frame 4, a frame taken out at frame 10.
    peg->SetKeyframeDuration(0);
    peg->SetFirstkeyframe(4);
    const std::string before = Digest(*project);
    PegData data;
    data.m_frame = 10;
    // A negative count takes frames out, a positive one adds them.
    data.m_duration = -1;
    PegCmd command = Make(PegCmd::eAddRemoveExposure, data);
    std::unique_ptr<UT_Command> undo(command.Execute());
    ASSERT_TRUE(undo);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    // With no length to go by, the reverse must still bring back the first key frame that the peg
    // had, not one worked out from frame 10.
    EXPECT_EQ(peg->GetFirstKeyframe(), 4);
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(UpdatePegTest, exposure_past_the_span_changes_only_the_loop_and_past_the_loop_nothing)
{
    peg->SetLoopFlag(true);
    peg->SetLoopType(Keyframe::eLoopCycles);
    peg->SetLoopValue(2); // range 19: frames 2 to 20
    PegData inside;
    // Frame 15 is behind the key span, which ends at frame 11, but within the loop, which ends at
    // 20. The keys and the span stay as they are, and the loop becomes a fixed length of 19 + 3 =
    // 22 frames.
    inside.m_frame = 15;
    inside.m_duration = 3;
    PegCmd loopOnly = Make(PegCmd::eAddRemoveExposure, inside);
    std::unique_ptr<UT_Command> undo(loopOnly.Execute());
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);
    EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()), (std::vector<double>{0, 3, 9}));
    EXPECT_EQ(peg->GetLoopType(), Keyframe::eLoopFixedLength);
    EXPECT_EQ(peg->GetLoopValue(), 22);

    const std::string before = Digest(*project);
    PegData past;
    // After the first command the loop runs from frame 2 to 23, so frame 40 is outside it and
    // there is nothing to lengthen.
    past.m_frame = 40;
    past.m_duration = 3;
    PegCmd nothing = Make(PegCmd::eAddRemoveExposure, past);
    std::unique_ptr<UT_Command> none(nothing.Execute());
    EXPECT_EQ(Digest(*project), before);
}

TEST_F(UpdatePegTest, undoing_exposure_that_turned_a_loop_to_a_fixed_length_gives_back_the_loop_type_and_value)
{
    // Two cycles of the ten-frame span; exposure added inside the span and
    // past it, each turning the loop to a fixed length.
    struct Case
    {
        const char* name;
        int frame;
    };
    for (const Case& c : {Case{"inside the span", 15}, Case{"past the span, inside the loop", 17}}) {
        // The project is not rebuilt between the two cases, so the loop settings are written again
        // at the start of each.
        peg->SetLoopFlag(true);
        peg->SetLoopType(Keyframe::eLoopCycles);
        peg->SetLoopValue(2);
        const std::string before = Digest(*project);
        PegData data;
        data.m_frame = c.frame;
        data.m_duration = 3;
        PegCmd add = Make(PegCmd::eAddRemoveExposure, data);
        std::unique_ptr<UT_Command> undo(add.Execute());
        ASSERT_TRUE(undo) << c.name;
        // Stops the test if the loop was not converted, because the undo checks below would then
        // prove nothing.
        ASSERT_EQ(peg->GetLoopType(), Keyframe::eLoopFixedLength) << c.name;
        const std::string after = Digest(*project);
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(peg->GetLoopType(), Keyframe::eLoopCycles) << c.name;
        EXPECT_EQ(peg->GetLoopValue(), 2) << c.name;
        EXPECT_EQ(Digest(*project), before) << c.name;
        std::unique_ptr<UT_Command> again(redo->Execute());
        EXPECT_EQ(Digest(*project), after) << c.name << ": redo";
        // Undoes the redo, so the next case starts from the peg as it was. The temporary
        // unique_ptr frees the command that comes back.
        std::unique_ptr<UT_Command>(again->Execute());
    }
}

TEST_F(UpdatePegTest, stretching_by_one_changes_nothing_and_by_two_doubles_the_span)
{
    peg->SetLoopType(Keyframe::eLoopFixedLength);
    peg->SetLoopValue(10);
    const std::string before = Digest(*project);
    PegData one;
    one.m_value = 1.0;
    // The stretch is taken from the first key frame itself, so the start of the span has no
    // distance to scale and stays at 2.
    one.m_start = 2;
    PegCmd same = Make(PegCmd::eStretchTiming, one);
    std::unique_ptr<UT_Command> undoSame(same.Execute());
    EXPECT_EQ(Digest(*project), before);

    PegData two;
    two.m_value = 2.0;
    two.m_start = 2;
    PegCmd doubled = Make(PegCmd::eStretchTiming, two);
    std::unique_ptr<UT_Command> undo(doubled.Execute());
    EXPECT_EQ(peg->GetFirstKeyframe(), 2);
    EXPECT_EQ(peg->GetKeyframeDuration(), 2 * (10 - 1) + 1);
    EXPECT_EQ(KeyFrames(peg->GetPegRotationAngle()), (std::vector<double>{0, 6, 18}));
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(Digest(*project), before);
}

// Undo puts the times back in place (or a copy of a function whose keys
// merged); redo stretches again.
TEST_F(UpdatePegTest, undoing_a_stretch_gives_back_the_saved_bytes_and_redo_the_stretch)
{
    struct Case
    {
        const char* name;
        double factor;
        bool shift;
    };
    // At a factor of 0.1 the rotation keys at 0 and 3 come to lie at 0 and 0.3, within one frame,
    // and merge. Scaling back cannot separate them again, which is why undo needs a saved copy of
    // such a function. The last case adds a shift to the stretch.
    const Case cases[] = {
        {"doubled", 2.0, false},
        {"shrunk until rotation keys merge", 0.1, false},
        {"stretched and shifted", 1.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        peg->SetLoopFlag(true);
        peg->SetLoopType(Keyframe::eLoopCycles);
        peg->SetLoopValue(2);
        const std::vector<unsigned char> before = SavedBytes(*project);
        const std::string beforeState = PegState(*project, *peg);
        PegData data;
        data.m_value = c.factor;
        // The start given here is not the peg's first key frame of 2, so the start of the span
        // takes part in the stretch as well.
        data.m_start = 1;
        data.m_flag2 = c.shift;
        data.m_value2 = 3;
        PegCmd stretch = Make(PegCmd::eStretchTiming, data);
        std::unique_ptr<UT_Command> undo(stretch.Execute());
        ASSERT_TRUE(AsPeg(undo.get()));
        EXPECT_EQ(AsPeg(undo.get())->GetKind(), PegCmd::eRestoreStretchedTiming);
        // The saved bytes are compared in addition to the digest and loop settings, so a
        // difference that appears only in the stored project is found too.
        const std::vector<unsigned char> after = SavedBytes(*project);
        const std::string afterState = PegState(*project, *peg);
        // Makes sure that the stretch had an effect, as undoing a command that did nothing would
        // pass the checks below.
        ASSERT_NE(afterState, beforeState);
        std::unique_ptr<UT_Command> redo(undo->Execute());
        EXPECT_EQ(AsPeg(redo.get())->GetKind(), PegCmd::eStretchTiming);
        EXPECT_EQ(PegState(*project, *peg), beforeState);
        EXPECT_EQ(SavedBytes(*project), before);
        std::unique_ptr<UT_Command> undoAgain(redo->Execute());
        EXPECT_EQ(PegState(*project, *peg), afterState);
        EXPECT_EQ(SavedBytes(*project), after);
        std::unique_ptr<UT_Command> redoAgain(undoAgain->Execute());
        EXPECT_EQ(SavedBytes(*project), before);
    }
}

TEST_F(UpdatePegTest, change_timing_turns_the_loop_on_only_when_it_means_something)
{
    // One cycle plays the span just once, the same as no loop, so the flag stays off. Three cycles
    // turn it on.
    for (auto [value, loops] : {std::pair{1.0, false}, std::pair{3.0, true}}) {
        SetUp();
        PegData data;
        data.m_loopType = Keyframe::eLoopCycles;
        data.m_value = value;
        data.m_start = 2;
        data.m_duration = 10;
        PegCmd command = Make(PegCmd::eChangeTiming, data);
        std::unique_ptr<UT_Command> undo(command.Execute());
        EXPECT_EQ(peg->GetLoopFlag(), loops) << value;
    }
}

TEST_F(UpdatePegTest, extending_a_looping_peg_changes_only_the_loop_and_undo_keeps_the_fixed_length)
{
    peg->SetLoopFlag(true);
    peg->SetLoopType(Keyframe::eLoopCycles);
    peg->SetLoopValue(2);
    PegData data;
    data.m_duration = 14;
    PegCmd extend = Make(PegCmd::eExtendDuration, data);
    std::unique_ptr<UT_Command> undo(extend.Execute());
    // Two cycles of ten frames cover 19 frames, and the peg is asked to last 14. A looping peg
    // keeps its key span and gets that number as a fixed loop length instead.
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);
    EXPECT_EQ(peg->GetLoopType(), Keyframe::eLoopFixedLength);
    EXPECT_EQ(peg->GetLoopValue(), 14);
    std::unique_ptr<UT_Command> redo(undo->Execute());
    EXPECT_EQ(peg->GetKeyframeDuration(), 10);
    // The loop does not go back to cycles when this is undone. The key span is unchanged, and the
    // type remains a fixed length.
    EXPECT_EQ(peg->GetLoopType(), Keyframe::eLoopFixedLength);
}
