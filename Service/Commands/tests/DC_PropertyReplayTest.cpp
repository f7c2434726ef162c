// Seeded runs of the property and timing commands mixed with undos and
// redos: after every step the project must equal a fresh copy of the
// starting project on which only the commands now on the undo list were
// executed, in order.

#include "Service/Commands/DC_CameraCommands.h"
#include "Service/Commands/DC_EffectCommands.h"
#include "Service/Commands/DC_ElementCommands.h"
#include "Service/Commands/DC_SkeletonCommands.h"
#include "Service/Commands/DC_SplineCommands.h"
#include "Service/Commands/DC_UpdateBoneCommand.h"
#include "Service/Commands/DC_UpdatePegCommand.h"
#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/C3DPoint.h"
#include "Service/Effects/FX_Effects.h"
#include "Service/Functions/CCatmullCurve.h"
#include "Service/Functions/CInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_BoneLevelObj.h"
#include "Service/Scene/AS_CameraLevelObj.h"
#include "Service/Scene/AS_CommonBoneLevel.h"
#include "Service/Scene/AS_EffectLevel.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_SkeletonLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/ProjectHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Two scenes: a peg chain with an element under it and a motion path on the
// outer peg, a skeleton of three bones, a camera and a colour transform in
// the first; a peg and an element in the second.
std::unique_ptr<CAnimationSetObj> PropertyReplayProject()
{
    // Scene Two has no camera, skeleton, bone, effect or motion path. Steps of those kinds find
    // nothing to act on there, and BuildProperty() returns null for them.
    std::unique_ptr<CAnimationSetObj> project = SceneTests::BuildProject(
        "scene One\npeg Move: rot 0=0 9=30 sns 0=1 9=2\npeg Inner < Move: rot 0=0 5=10\nvector Arm < Inner: A B\n"
        "scene Two\npeg Lift: rot 0=0 4=8\nvector Run: R R S\n");
    CDopeSheetObj* one = SceneTests::SceneNamed(*project, "One");
    auto* move = dynamic_cast<AS_PegLevelBase*>(SceneTests::LevelNamed(*one, "Move"));
    // Ten frames run from 0 to 9, which takes in the last rotation and scale keys at frame 9.
    move->SetKeyframeDuration(10);
    auto path = std::make_unique<CCatmullCurve>(C3DPoint(), move->GetPegVelocityBox());
    // Three points, at frames 0, 4 and 9, so there is one inner point that a delete step can
    // remove while the two ends stay.
    for (const auto& [frame, x] : {std::pair{0.0, 0.0f}, std::pair{4.0, 10.0f}, std::pair{9.0, 20.0f}}) {
        short number = 0;
        path->AddPoint(false, C3DPoint(x, 0, 0), frame, number, true, false, 0.0);
    }
    move->SetPegMotionPath(std::move(path));
    // A skeleton of three bones, each under the one before.
    AS_SkeletonLevelObj* rig = AS_SkeletonLevelObj::BuildSkeleton(UT_String("Rig"), one->GetNextLevelId(), 10);
    // The level has to be in the scene before its id can be turned into an index in the
    // composition order.
    one->AddLevel(rig);
    AS_SPCompositionOrder* order = one->GetSPCompositionOrder();
    DopeSheetLevelId parent = rig->GetLevelId();
    for (const char* name : {"Shoulder", "Elbow", "Wrist"}) {
        AS_BoneLevelObj* bone = AS_BoneLevelObj::BuildBone(UT_String(name), one->GetNextLevelId(), 10);
        one->AddLevel(bone);
        // Indices are looked up from the ids on each pass, as adding and reparenting levels can
        // shift them. The result is Rig, with Shoulder under it, Elbow under Shoulder and Wrist
        // under Elbow.
        order->ChangeParent(order->GetIdxFromLevelId(bone->GetLevelId()), order->GetIdxFromLevelId(parent));
        parent = bone->GetLevelId();
    }
    one->AddLevel(AS_CameraLevelObj::BuildCamera(UT_String("Camera"), one->GetNextLevelId(), 10, 640, 480));
    AS_EffectLevel* tint = AS_EffectLevel::BuildLevel(UT_String("Tint"), one->GetNextLevelId(), new FX_ColorTransform());
    // A start other than 0 keeps scene frames and curve frames apart: the curve's frame 0 is frame
    // 2 of the scene. Mixing up the two would show in the effect steps.
    tint->SetStartFrame(2);
    one->AddLevel(tint);
    project->SetCurrentDopeSheet(one);
    return project;
}

// The order matters, because BuildProperty() tells the groups apart by comparing ranges. A new
// kind belongs inside the range of its group, and its name at the same place in
// kPropertyKindNames. Any change to the count also changes which steps a seed produces.
enum PropertyKind {
    eReplayPegOffsets,
    eReplayPegStaticRotation,
    eReplayPegStaticScale,
    eReplayPegLoop,
    eReplayPegRotationKeys,
    eReplayElementMove,
    eReplayElementScale,
    eReplayElementFlip,
    eReplayElementPivot,
    eReplayElementProportions,
    eReplayElementBothScales,
    eReplayElementRename,
    eReplayCameraMove,
    eReplayCameraWidth,
    eReplayCameraRename,
    eReplayBonePosition,
    eReplayBoneRotation,
    eReplayBoneLoop,
    eReplaySplineMove,
    eReplaySplineAdd,
    eReplaySplineDelete,
    eReplaySkeletonColour,
    eReplaySkeletonFlags,
    eReplayEffectKeyAdd,
    eReplayEffectKeyDelete,
    eReplayEffectTiming,
    eReplayEffectColour,
    eReplayPropertyKindCount
};

// Indexed by PropertyKind. The array has a fixed size, so a forgotten name would leave a null
// pointer at its end and shift the names behind the gap.
const char* const kPropertyKindNames[eReplayPropertyKindCount] = {
    "peg offsets", "peg static rotation", "peg static scale", "peg loop", "peg rotation keys",
    "element move", "element scale", "element flip", "element pivot", "element proportions",
    "element both scales", "element rename", "camera move", "camera width", "camera rename",
    "bone position", "bone rotation", "bone loop", "spline move", "spline add", "spline delete",
    "skeleton colour", "skeleton flags", "effect key add", "effect key delete", "effect timing", "effect colour"};

// Holds plain numbers and no pointers, so the same step can be turned into a command over the live
// project and again over each replay. Numbers too large for the project are reduced by modulo,
// which gives the same target as long as both projects are in the same state.
struct PropertyStep
{
    int kind = 0;
    int scene = 0;
    int level = 0; // among the scene's levels of the kind's class
    int value = 0;
    // The number of the loop pass that made the step. It makes names unique, such as "E17" for an
    // element renamed in pass 17.
    int serial = 0;
};

// Collects the levels in composition order. The cast also accepts derived classes, so asking for a
// base class returns every level built on it.
template <class T>
std::vector<T*> PropertyLevelsOf(CDopeSheetObj& scene)
{
    std::vector<T*> levels;
    const AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<T*>(order->GetLevelPtr(unsigned(i))))
            levels.push_back(level);
    return levels;
}

// The step's command over the project as it is now; null where the scene
// has no level it could act on.
std::unique_ptr<UT_Command> BuildProperty(CAnimationSetObj& project, const PropertyStep& step)
{
    CDopeSheetObj* scene = project.GetDopeSheetAt(std::size_t(step.scene) % project.GetDopeSheetCount());
    // Changes the project even when no command comes out of the call. PropertyCompared() makes the
    // first scene current again before it reads anything.
    project.SetCurrentDopeSheet(scene);
    const AS_DopeSheetId id = scene->GetId();
    CAnimationSetObj* set = &project;
    const double v = step.value;
    const UT_String serial(std::to_string(step.serial));
    // Wraps around instead of failing: level 2 in a scene with one matching level picks that one.
    // An empty list gives null, which each caller checks.
    auto pick = [&](auto levels) { return levels.empty() ? nullptr : levels[std::size_t(step.level) % levels.size()]; };

    // The groups are tested from both ends of the enumeration, and each one returns. Every test
    // below therefore relies on the ranges above it being gone already.
    if (step.kind >= eReplayEffectKeyAdd) {
        AS_EffectLevel* level = pick(PropertyLevelsOf<AS_EffectLevel>(*scene));
        auto* transform = level ? dynamic_cast<FX_ColorTransform*>(level->GetEffect()) : nullptr;
        if (!transform)
            return nullptr;
        const DopeSheetLevelId id3 = level->GetLevelId();
        CInterpolation* red = transform->GetChannel(FX_ColorTransform::eRedMultiplier);
        const auto& keys = red->GetPointList();
        switch (step.kind) {
        case eReplayEffectKeyAdd:
            // Values 0 to 11 give frames 1 to 12.
            return std::make_unique<DC_AddColorTransformPointCommand>(set, nullptr, id3, 1 + step.value, id);
        case eReplayEffectKeyDelete:
            // An inner key; the ends stay.
            if (keys.size() <= 2)
                return nullptr;
            // Picks among the inner keys. With four keys and value 5, 1 + 5 % 2 is 2, the third
            // key; the first and the last cannot be reached.
            return std::make_unique<DC_DeleteColorTransformPointCommand>(
                set, nullptr, id3, int(keys[1 + std::size_t(step.value) % (keys.size() - 2)]->GetFrame()), id);
        case eReplayEffectTiming: {
            DC_GeneralEffectCommand::stCTData_t data;
            // Value 4 gives start 2.5, duration 19 and range 24. The start is often not a whole
            // number, and the range is at least as long as the duration.
            data.m_startFrame = v / 2 + 0.5;
            data.m_functionDuration = 15 + step.value;
            data.m_range = data.m_functionDuration + (step.value % 3) * 5;
            return std::make_unique<DC_GeneralEffectCommand>(set, id3, DC_GeneralEffectCommand::eTiming, data, id);
        }
        default: {
            // Eight channels for twelve values, so 8 to 11 come round to the first four.
            const auto channel = DC_UpdateColorTransformCommand::enCTDataType(step.value % 8);
            CInterpolation* curve = transform->GetChannel(channel);
            const auto& points = curve->GetPointList();
            // The curve counts its frames from the start of the effect, while the command is given
            // scene frames. With start 2, a point at curve frame 0 is addressed as frame 2. The
            // frame is that of an existing point, so the step changes a value and adds no key.
            const int frame = level->GetStartFrame() + int(points[std::size_t(step.serial) % points.size()]->GetFrame());
            return std::make_unique<DC_UpdateColorTransformCommand>(
                set, id3, channel, DC_UpdateColorTransformCommand::FunctionWithInfo(frame, v / 12, *curve), id);
        }
        }
    }
    if (step.kind >= eReplaySkeletonColour) {
        AS_SkeletonLevelObj* skeleton = pick(PropertyLevelsOf<AS_SkeletonLevelObj>(*scene));
        if (!skeleton)
            return nullptr;
        DC_UpdateSkeletonCommand::stSkeletonData_t data;
        data.m_color[0] = std::uint8_t(step.value * 20);
        // Serials run up to 299 and wrap at 256, so 299 becomes 43. The other components stay
        // within a byte without wrapping.
        data.m_color[1] = std::uint8_t(step.serial);
        data.m_color[2] = 7;
        data.m_color[3] = std::uint8_t(255 - step.value);
        data.m_skeletonFlag = step.value % 2 == 0;
        data.m_showRoot = step.value % 3 == 0;
        const auto kind = step.kind == eReplaySkeletonColour ? DC_UpdateSkeletonCommand::eColor
                          : step.value % 2                   ? DC_UpdateSkeletonCommand::eShowSkeleton
                                                             : DC_UpdateSkeletonCommand::eShowRoot;
        return std::make_unique<DC_UpdateSkeletonCommand>(set, skeleton->GetLevelId(), kind, data, id);
    }
    // Skeleton and effect kinds have returned by now, so the second half of the condition covers
    // just the three spline kinds.
    if (step.kind <= eReplayPegRotationKeys || step.kind >= eReplaySplineMove) {
        // Pegs proper (not elements), for the peg and motion-path kinds.
        std::vector<AS_PegLevelBase*> pegs;
        // Elements and bones pass the cast to AS_PegLevelBase as well, but they have step kinds of
        // their own.
        for (AS_PegLevelBase* peg : PropertyLevelsOf<AS_PegLevelBase>(*scene))
            if (!dynamic_cast<AS_BaseLevelElement*>(peg) && !dynamic_cast<AS_BoneLevelObj*>(peg))
                pegs.push_back(peg);
        AS_PegLevelBase* peg = pick(pegs);
        if (!peg)
            return nullptr;
        const DopeSheetLevelId level = peg->GetLevelId();
        DC_UpdatePegCommand::stPegData_t data;
        switch (step.kind) {
        case eReplayPegOffsets:
            // Three different numbers, so that swapped axes would show: value 8 gives 8, -4 and 2.
            data.m_offsetEW = v;
            data.m_offsetNS = -v / 2;
            data.m_offsetFB = v / 4;
            return std::make_unique<DC_UpdatePegCommand>(set, level, DC_UpdatePegCommand::eOffsets, data, id);
        case eReplayPegStaticRotation:
            data.m_value = v * 15;
            return std::make_unique<DC_UpdatePegCommand>(set, level, DC_UpdatePegCommand::eStaticRotation, data, id);
        case eReplayPegStaticScale:
            // Runs from 0.5 to 3.25, so this scale does not reach zero.
            data.m_value = 0.5 + v / 4;
            return std::make_unique<DC_UpdatePegCommand>(set, level, DC_UpdatePegCommand::eStaticScaleNS, data, id);
        case eReplayPegLoop:
            data.m_flag1 = step.value % 2 == 0;
            return std::make_unique<DC_UpdatePegCommand>(set, level, DC_UpdatePegCommand::eLoopFlag, data, id);
        case eReplayPegRotationKeys: {
            auto* keys = new CSpline(0.0f);
            keys->AddPoint(true, false, 0, v, false);
            // The second key lands on frames 3 to 7 and so comes after the one at 0. Value 7 gives
            // 7 at frame 0 and -7 at frame 5.
            keys->AddPoint(true, false, 3 + step.value % 5, -v, false);
            data.m_function = keys; // the command owns it
            return std::make_unique<DC_UpdatePegCommand>(set, level, DC_UpdatePegCommand::eRotation, data, id);
        }
        // The spline kinds leave the switch here and go on to the motion path below.
        default: break;
        }
        C3DFunction* path = peg->GetPegMotionPath();
        // The path is laid out as the scene view draws it before the user
        // picks on it: the frames of points free in time are brought up to date.
        if (path)
            path->DiscretizeCurve(false);
        // A peg without a path counts as having no points, which turns all three spline kinds into
        // a null command.
        const int points = path ? int(path->GetPointList().size()) : 0;
        switch (step.kind) {
        case eReplaySplineMove: {
            if (points == 0)
                return nullptr;
            DC_UpdateSplinePointCommand::splinePointData_t point;
            point.m_pointNumber = short(step.value % points);
            point.m_position = C3DPoint(float(v * 3), float(-v), 0);
            // Passes the point's present frame, moved from path time to scene time by the peg's
            // first keyframe, so the step asks for a new position and no new time.
            point.m_frame = peg->GetFirstKeyframe() + path->GetPointList()[std::size_t(point.m_pointNumber)]->GetFrame();
            return std::make_unique<DC_UpdateSplinePointCommand>(set, level, DC_UpdateSplinePointCommand::eMovePoint,
                                                                 false, point, id);
        }
        case eReplaySplineAdd: {
            if (points == 0)
                return nullptr;
            C3DPoint position(float(v), float(v * 2), 0);
            return std::make_unique<DC_AddSplinePointCommand>(set, level, position,
                                                              peg->GetFirstKeyframe() + 1 + step.value % 8, false, id,
                                                              false, false, false);
        }
        case eReplaySplineDelete:
            // A path keeps two points.
            if (points <= 2)
                return nullptr;
            // Chooses an inner point. With three points the result is 1 for every value; with four
            // it is 1 or 2.
            return std::make_unique<DC_DeleteSplinePointCommand>(set, level, short(1 + step.value % (points - 2)), id,
                                                                 false);
        default: return nullptr;
        }
    }
    // Peg kinds come earlier in the enumeration but have returned above, so what passes this test
    // is an element kind.
    if (step.kind <= eReplayElementRename) {
        AS_BaseLevelElement* element = pick(PropertyLevelsOf<AS_BaseLevelElement>(*scene));
        if (!element)
            return nullptr;
        const DopeSheetLevelId level = element->GetLevelId();
        if (step.kind == eReplayElementBothScales)
            return std::make_unique<DC_UpdateElementProportionalScaling>(set, level, v / 3 - 1, 2 - v / 5, id);
        // One record is filled for all the kinds, and the kind chosen below decides what the
        // command takes from it.
        DC_UpdateElementCommand::stElementData_t data;
        data.x = v;
        data.y = -v * 1.5;
        data.z = v / 8;
        data.value = v / 2 - 2;
        data.flag = step.value % 2 == 0;
        UT_String name = UT_String("E") + serial;
        // Points at a local that ends with this function, while the command is executed later. The
        // pointer is therefore good only as long as the constructor runs; the camera name below
        // follows the same rule.
        data.name = &name;
        DC_UpdateElementCommand::enElementDataType kind = DC_UpdateElementCommand::eOffset;
        switch (step.kind) {
        case eReplayElementMove: kind = DC_UpdateElementCommand::eOffset; break;
        case eReplayElementScale:
            // Odd and even values choose between two variants of one step, here the axis: 5 scales
            // north-south, 4 scales east-west. Flip and pivot are split the same way.
            kind = step.value % 2 ? DC_UpdateElementCommand::eScaleNS : DC_UpdateElementCommand::eScaleEW;
            break;
        case eReplayElementFlip:
            kind = step.value % 2 ? DC_UpdateElementCommand::eFlipVertical : DC_UpdateElementCommand::eFlipHorizontal;
            break;
        case eReplayElementPivot:
            kind = step.value % 2 ? DC_UpdateElementCommand::eRotationPivot : DC_UpdateElementCommand::eScalingPivotX;
            break;
        case eReplayElementProportions: kind = DC_UpdateElementCommand::eProportionalScaling; break;
        case eReplayElementRename: kind = DC_UpdateElementCommand::eName; break;
        default: break;
        }
        return std::make_unique<DC_UpdateElementCommand>(set, level, kind, data, id);
    }
    if (step.kind <= eReplayCameraRename) {
        AS_CameraLevelObj* camera = pick(PropertyLevelsOf<AS_CameraLevelObj>(*scene));
        if (!camera)
            return nullptr;
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        data.m_value1 = v;
        data.m_value2 = -v;
        data.m_value3 = v * 2;
        // The width lies between 100 and 210 and is positive for every value.
        data.m_value4 = 100 + v * 10;
        UT_String name = UT_String("C") + serial;
        data.m_name = &name;
        const auto kind = step.kind == eReplayCameraMove    ? DC_UpdateCameraCommand::eMove
                          : step.kind == eReplayCameraWidth ? DC_UpdateCameraCommand::eWidth
                                                      : DC_UpdateCameraCommand::eRename;
        return std::make_unique<DC_UpdateCameraCommand>(set, camera->GetLevelId(), kind, data, id);
    }
    // What is left are the three bone kinds. With the three bones of scene One, level picks each
    // of them directly.
    AS_BoneLevelObj* bone = pick(PropertyLevelsOf<AS_BoneLevelObj>(*scene));
    if (!bone)
        return nullptr;
    DC_UpdateBoneCommand::stBoneData_t data;
    data.m_restingX = v;
    data.m_restingY = v / 2;
    data.m_restingValue = v * 7;
    data.m_loopFlag = step.value % 2 == 0;
    const auto kind = step.kind == eReplayBonePosition   ? DC_UpdateBoneCommand::eRestingPosition
                      : step.kind == eReplayBoneRotation ? DC_UpdateBoneCommand::eRestingRotation
                                                   : DC_UpdateBoneCommand::eLoopFlag;
    return std::make_unique<DC_UpdateBoneCommand>(set, bone->GetLevelId(), kind, data, id);
}

// The digest with the first scene current, and what it leaves out of
// cameras and bones.
std::string PropertyCompared(CAnimationSetObj& project)
{
    // Executed steps and BuildProperty() leave different scenes current. Without this line two
    // equal projects could give different texts.
    project.SetCurrentDopeSheet(project.GetDopeSheetAt(0));
    std::ostringstream out;
    // A path point free in time takes its frame from the velocity, worked
    // out again only when the path is next laid out: such frames are not
    // compared.
    std::istringstream lines(SceneTests::Digest(project));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("    path:", 0) == 0 || line.rfind("    pivot:", 0) == 0) {
            std::istringstream points(line);
            std::string point;
            points >> point;
            // The first word is the label and is kept as it is. Of the rest, a point ending in T
            // keeps its frame; another one loses it, so 4=10 becomes ~=10. Every point needs an
            // equals sign, since substr() throws when find() comes back empty-handed.
            line = "    " + point;
            while (points >> point)
                line += ' ' + (point.back() == 'T' ? point : '~' + point.substr(point.find('=')));
        }
        out << line << '\n';
    }
    // Goes through all the scenes, not just the current one, so a step that changed the wrong
    // scene is noticed.
    for (std::size_t s = 0; s < project.GetDopeSheetCount(); ++s) {
        CDopeSheetObj& scene = *project.GetDopeSheetAt(s);
        for (AS_CameraLevelObj* c : PropertyLevelsOf<AS_CameraLevelObj>(scene))
            out << "camera " << c->GetLevelName().utf8() << ' ' << c->GetPositionEW() << ',' << c->GetPositionNS()
                << ',' << c->GetPositionFB() << ' ' << c->GetWidth() << 'x' << c->GetHeight() << '\n';
        for (AS_SkeletonLevelObj* k : PropertyLevelsOf<AS_SkeletonLevelObj>(scene)) {
            const AS_SkeletonLevelObj::Attributes& a = k->GetAttributes();
            out << "skeleton " << k->GetLevelName().utf8() << ' ' << int(a.red) << ',' << int(a.green) << ','
                << int(a.blue) << ',' << int(a.alpha) << " hidden=" << a.skeletonHidden << a.rootHidden << '\n';
        }
        for (AS_EffectLevel* e : PropertyLevelsOf<AS_EffectLevel>(scene)) {
            out << "effect " << e->GetLevelName().utf8() << " start=" << e->GetStartFrame() << " range=" << e->Range()
                << " duration=" << e->GetFunctionDuration();
            if (auto* transform = dynamic_cast<FX_ColorTransform*>(e->GetEffect()))
                for (CInterpolation* curve : transform->GetFunctions()) {
                    // Writes every key of every channel as frame=value, which makes an added, lost
                    // or shifted key visible as a difference in the text.
                    out << " |";
                    for (const auto& point : curve->GetPointList())
                        out << ' ' << point->GetFrame() << '=' << point->GetValue();
                }
            out << '\n';
        }
        for (AS_BoneLevelObj* b : PropertyLevelsOf<AS_BoneLevelObj>(scene)) {
            // These are the resting values, the ones the bone position and rotation steps set.
            const AS_CommonBoneLevel::AttributeData r = b->GetRestingData();
            out << "bone " << b->GetLevelName().utf8() << ' ' << r.positionX << ',' << r.positionY << ' '
                << r.rotation << ' ' << r.length << " loop=" << b->GetLoopFlag() << '\n';
        }
    }
    return out.str();
}

class PropertyReplayTest : public ::testing::TestWithParam<unsigned>
{
protected:
    // A failed assertion leaves the test body early, when the global pointer may still hold a
    // replay or a live project that has just been destroyed.
    void TearDown() override { CAnimationSetObj::s_pAS = nullptr; }
};

} // namespace

// Keeps its own lists beside those of the undo manager: done mirrors the undo list and undone the
// redo list, each with the latest entry at the back. Each executed, undone or redone step is
// checked against a stored text first, and then against a replay built from nothing. The first
// check finds a wrong reverse, the second finds state that drifted without a trace in the stored
// texts.
TEST_P(PropertyReplayTest, the_project_is_its_start_plus_the_commands_on_the_undo_list)
{
    std::mt19937 random(GetParam());
    // The generator's raw output is the same with every standard library, which does not hold for
    // the library's distributions. Reducing it by modulo keeps a seed's run repeatable.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };

    std::unique_ptr<CAnimationSetObj> live = PropertyReplayProject();
    UT_UndoRedoManager& undo = *live->GetUndoRedoManager();
    // before is what an undo of the step must give back, and after is what a redo must give back.
    struct Done
    {
        PropertyStep step;
        std::string before;
        std::string after;
    };
    std::deque<Done> done;
    std::vector<Done> undone;
    // Commands that cleared the history (a refused rename) start the
    // replay afresh from the project as it was then.
    std::vector<PropertyStep> prefix;
    std::string trail;

    for (int number = 0; number < 300; ++number) {
        CAnimationSetObj::s_pAS = live.get();
        const int roll = pick(100);
        // About one pass in five undoes and one in ten redoes. With nothing to undo, a low roll
        // falls through to the redo branch if it can, and otherwise to a new command.
        if (roll < 20 && !done.empty()) {
            ASSERT_TRUE(undo.Undo()) << trail;
            trail += "undo\n";
            ASSERT_EQ(PropertyCompared(*live), done.back().before) << "undo gave back another project:\n" << trail;
            undone.push_back(done.back());
            done.pop_back();
        } else if (roll < 30 && !undone.empty()) {
            ASSERT_TRUE(undo.Redo()) << trail;
            trail += "redo\n";
            ASSERT_EQ(PropertyCompared(*live), undone.back().after) << "redo did not do it again:\n" << trail;
            done.push_back(undone.back());
            undone.pop_back();
        } else {
            // One draw per statement fixes the order in which the generator is used. Reordering
            // these lines would give every seed a different run.
            PropertyStep step;
            step.kind = pick(eReplayPropertyKindCount);
            step.scene = pick(2);
            step.level = pick(3);
            step.value = pick(12);
            step.serial = number;
            const std::string before = PropertyCompared(*live);
            // Building can already lay out a motion path in the live project, even if no command
            // results. The replay builds only the steps that count, so the frames this affects are
            // the ones PropertyCompared() masks.
            std::unique_ptr<UT_Command> command = BuildProperty(*live, step);
            if (!command)
                continue;
            trail += std::string(kPropertyKindNames[step.kind]) + " scene " + std::to_string(step.scene) + " level "
                     + std::to_string(step.level) + " value " + std::to_string(step.value) + "\n";
            // The command is owned by this pass and destroyed at its end, while its undo entry
            // lives on. What the manager keeps must therefore not refer back to it.
            if (!undo.ExecuteBorrowed(*command, UT_String(kPropertyKindNames[step.kind]))) {
                ASSERT_EQ(PropertyCompared(*live), before) << "a refused command changed the project:\n" << trail;
                // No reverse: the history is gone, and what it held stays done.
                for (const Done& entry : done)
                    prefix.push_back(entry.step);
                done.clear();
                undone.clear();
                trail += "(refused, history cleared)\n";
                continue;
            }
            done.push_back(Done{step, before, PropertyCompared(*live)});
            // A new command ends the chance to redo, in the manager as well as here.
            undone.clear();
        }
        // Catches a manager that drops, merges or adds entries, even if the project itself still
        // looks right.
        ASSERT_EQ(undo.GetUndoCount(), done.size()) << trail;

        std::unique_ptr<CAnimationSetObj> replay = PropertyReplayProject();
        // The global pointer has to name the project being worked on, so it moves to the replay
        // here and back to the live project before that is read again.
        CAnimationSetObj::s_pAS = replay.get();
        std::vector<PropertyStep> steps = prefix;
        for (const Done& entry : done)
            steps.push_back(entry.step);
        for (const PropertyStep& entry : steps) {
            // Commands are built afresh for the replay, each one just before it runs, because the
            // choice of level, key or point depends on what the earlier steps left. A null here
            // means that the replay has come apart from the live run.
            std::unique_ptr<UT_Command> command = BuildProperty(*replay, entry);
            ASSERT_NE(command, nullptr) << trail;
            // A step that was accepted in the live run must be accepted again; a refusal is a
            // difference in itself.
            ASSERT_TRUE(replay->GetUndoRedoManager()->ExecuteBorrowed(*command, UT_String("replay"))) << trail;
        }
        const std::string replayed = PropertyCompared(*replay);
        // The text is taken first, as it is all that the comparison needs from the replay.
        replay.reset();
        CAnimationSetObj::s_pAS = live.get();
        ASSERT_EQ(PropertyCompared(*live), replayed) << "after step " << number << ":\n" << trail;
    }
}

// The end of the range is exclusive, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, PropertyReplayTest, ::testing::Range(1u, 9u));
