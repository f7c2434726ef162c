/*
 * Turns a short text into a project and a project back into text, so that tests can state scenes
 * in lines and compare whole states as strings. AddStatements reads one statement a line and
 * builds levels, cells and peg keys; Digest walks the scenes and prints levels, keys, sounds and
 * drawings in a fixed form. ExpectRoundTrip compares digests around execute, undo, redo and a
 * store and load. Unknown statements and missing scenes are reported as test failures, and reading
 * goes on with the next line. The two recorders collect notifications while they live.
 */
#include "TestSupport/Scene/ProjectHarness.h"

#include "Service/Functions/C3DFunction.h"
#include "Service/Functions/CFunctionBase.h"
#include "Service/Functions/CSpline.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_DrawingObj.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/Persistence/UT_UndoRedoManager.h"
#include "Service/Scene/AS_BaseLevelElement.h"
#include "Service/Scene/AS_CellIterator.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/AS_PageLevelObj.h"
#include "Service/Scene/AS_PegLevelBase.h"
#include "Service/Scene/AS_PegLevelObj.h"
#include "Service/Scene/AS_SPCompositionOrder.h"
#include "Service/Scene/AS_SoundLevel.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>

namespace SceneTests {

namespace {

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Strips spaces and tabs but no other blanks; a text of nothing else comes back empty.
std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// A drawing of one stroke whose end point depends on the name.
GR_VectorDrawingObj* DrawingFor(const std::string& name)
{
    GR_VectorDrawingObj* drawing = NewDrawing();
    // Works the name into a number by steps of 31: "A" gives 65 and "A1" gives 65 * 31 + 49 =
    // 2064, so the name shows in the stroke and in the digest's content hash. Reading the bytes as
    // unsigned keeps the result the same where plain char is signed.
    double x = 0;
    for (unsigned char c : name)
        x = x * 31 + c;
    const GR_Point2d points[] = {{0.0, 0.0}, {x, 10.0}};
    AddStroke(*drawing, points, 2, CM_ColorId_t(1), 2.0);
    return drawing;
}

// The level's cells from the names; drawings missing from the shared level
// are made on first use.
void SetCells(AS_DrawingLevelObj& level, const std::string& cells)
{
    // "A A _ B" exposes A at frames 0 and 1, empties frame 2 and exposes B at frame 3. Frames past
    // the last name are not written, so an empty text changes nothing.
    AS_CommonDrawingLevel& common = *level.GetCommon();
    const bool vector = level.GetLevelType() == eVectorDrawingLevel;
    const std::vector<std::string> names = Words(cells);
    for (unsigned frame = 0; frame < names.size(); ++frame) {
        const std::string& name = names[frame];
        if (name == "_") {
            level.SetCellDrawingId(AS_NoDrawingId, frame);
            continue;
        }
        AS_DopeSheetDrawingObj* drawing = common.GetDrawing(UT_String(name));
        if (!drawing) {
            drawing = common.CreateDrawing();
            drawing->SetNameSuffix(UT_String(name));
            // Only vector levels get a stroke; a drawing created on another level is left as
            // CreateDrawing made it.
            if (vector)
                drawing->SetDrawingObj(DrawingFor(name));
        }
        level.SetCellDrawingId(drawing->GetDrawingId(), frame);
    }
}

// "rot 0=0 3=30" onto the peg's functions.
bool SetKeys(AS_PegLevelBase& peg, const std::string& keys)
{
    // A word without '=' names a function and starts a new spline; the words after it are
    // frame=value keys. "rot 0=0 3=30 sew 0=1" hands rot over when sew turns up, and sew at the
    // end. On false, functions handed over earlier stay set.
    const std::vector<std::string> words = Words(keys);
    std::unique_ptr<CSpline> spline;
    std::string function;
    // Hands the pending spline to the setter its name picks; true with nothing pending, false for
    // an unknown name.
    auto flush = [&]() {
        if (!spline)
            return true;
        if (function == "vel")
            peg.SetPegVelocity(std::move(spline));
        else if (function == "rot")
            peg.SetPegRotationAngle(std::move(spline));
        else if (function == "sns")
            peg.SetPegScaleNS(std::move(spline));
        else if (function == "sew")
            peg.SetPegScaleEW(std::move(spline));
        else if (function == "skew")
            peg.SetPegSkewingAngle(std::move(spline));
        else
            return false;
        spline.reset();
        return true;
    };
    for (const std::string& w : words) {
        const auto eq = w.find('=');
        if (eq == std::string::npos) {
            if (!flush())
                return false;
            function = w;
            spline = std::make_unique<CSpline>(0.0f);
            continue;
        }
        if (!spline)
            return false;
        // std::stod throws on text that does not start with a number, so such a key leaves by
        // exception and not by false.
        spline->AddPoint(true, false, std::stod(w.substr(0, eq)), std::stod(w.substr(eq + 1)), false);
    }
    return flush();
}

std::string Quoted(const UT_String& s)
{
    return '"' + s.utf8() + '"';
}

std::string Number(double v)
{
    // Nine fixed decimals, so that a value reads the same whatever the stream's settings, and
    // rounding noise below that drops out.
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", v);
    return text;
}

// Describes a drawing by what it stores: the content goes through the object stream into memory,
// and the bytes become their length and a 64-bit hash, as in length:hash. A drawing without a
// loaded object gives "none".
std::string ContentHash(const AS_DopeSheetDrawingObj& drawing, const AS_DrawingLevelObj& level)
{
    const GR_DrawingObj* content = drawing.GetLoadedDrawingObj();
    if (!content)
        return "none";
    DB_MemFile mem;
    CPersistentStore out(&mem, false);
    // Without a colour context, so that the bytes do not follow palette state.
    (void)level;
    out.StoreObject(content);
    std::uint64_t hash = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the order of the bytes counts; unsigned
    // overflow wraps by definition, so the result is well defined.
    for (std::uint32_t i = 0; i < mem.GetLength(); ++i)
        hash = (hash ^ mem.GetBuffer()[i]) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%u:%016llx", mem.GetLength(), static_cast<unsigned long long>(hash));
    return text;
}

// A function that is missing and one without points both print nothing, so the digest does not
// tell them apart.
void DigestKeys(std::ostream& out, AS_PegLevelBase& peg)
{
    const std::pair<const char*, CFunctionBase*> functions[] = {
        {"vel", peg.GetPegVelocity()},   {"rot", peg.GetPegRotationAngle()},  {"sns", peg.GetPegScaleNS()},
        {"sew", peg.GetPegScaleEW()},    {"skew", peg.GetPegSkewingAngle()},
    };
    for (const auto& [name, function] : functions) {
        if (!function || function->GetPointList().empty())
            continue;
        // Keys print as frame=value, the form SetKeys reads: rot at frame 3 with 30 gives
        // "3.000000000=30.000000000".
        out << "    " << name << ':';
        for (const auto& key : function->GetPointList())
            out << ' ' << Number(key->GetFrame()) << '=' << Number(key->GetValue());
        out << '\n';
    }
    const std::pair<const char*, C3DFunction*> paths[] = {
        {"path", peg.GetPegMotionPath()},
        {"pivot", peg.GetPegPivotPoint()},
    };
    for (const auto& [name, path] : paths) {
        if (!path || path->GetPointList().empty())
            continue;
        out << "    " << name << ':';
        for (const auto& point : path->GetPointList())
            out << ' ' << Number(point->GetFrame()) << '=' << Number(point->x) << ',' << Number(point->y) << ','
                << Number(point->z) << (point->GetLockedInTime() ? "T" : "");
        out << '\n';
    }
    // The span, loop, statics, offsets and flags of the peg; the loop's type
    // and value only where they take effect.
    out << "    span=" << peg.GetFirstKeyframe() << '+' << peg.GetKeyframeDuration() << " loop=" << peg.GetLoopFlag();
    if (peg.GetLoopFlag())
        out << ':' << int(peg.GetLoopType()) << ':' << peg.GetLoopValue();
    out << " static=" << Number(peg.GetPegStaticRotation())
        << ',' << Number(peg.GetPegStaticSkewing()) << ',' << Number(peg.GetPegStaticScaleEW()) << ','
        << Number(peg.GetPegStaticScaleNS()) << " offset=" << Number(peg.GetOffsetEW()) << ','
        << Number(peg.GetOffsetNS()) << ',' << Number(peg.GetOffsetFB()) << " flags=" << peg.GetProportionalScaling()
        << peg.GetPivotAppliesToScaling() << peg.IsVelocityScalingLinked() << peg.IsRotationOrientedToPath()
        << peg.GetGroupOnExport() << peg.GetAddCompositeForGroup() << '\n';
}

// Each clip with its sound, description and mouths, and the mapping.
void DigestSound(std::ostream& out, const AS_SoundLevel& level)
{
    for (const AS_DopeSheetSoundCell& clip : level.GetCells()) {
        SE_SoundBufferDesc d;
        clip.GetProperties(&d);
        const UT_SharedPtr<SE_SoundData> data = clip.GetSoundData();
        out << "    clip " << d.m_startFrame << '-' << d.m_stopFrame << " sound="
            << Quoted(data ? data->GetName() : UT_String()) << " time=" << Number(d.m_startTime) << ','
            << Number(d.m_stopTime) << " loops=" << d.m_loopCount << " volume=" << Number(d.m_volume)
            << " envelope=" << d.m_envelope.m_points.size() << " lipsync=" << clip.InLipSyncMode()
            << clip.LipSyncIsValid() << " mouths=";
        // Cast to int because a std::uint8_t would be written as a character.
        for (std::uint8_t code : clip.GetLipSyncCodes())
            out << int(code);
        for (const UT_String& name : clip.GetLipSyncNames())
            out << ' ' << Quoted(name);
        out << '\n';
    }
    for (const auto& [key, names] : level.GetLipSyncMapping()) {
        out << "    mapping " << key << ':';
        for (const UT_String& name : names)
            out << ' ' << Quoted(name);
        out << '\n';
    }
}

// Goes through the composition order, so position, parent and display flags are part of the text
// along with the level's own data.
void DigestScene(std::ostream& out, const CDopeSheetObj& scene)
{
    const AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    // Shared drawing data is named by the first level (in tree order) that uses it.
    std::map<const AS_CommonDrawingLevel*, int> commons;
    for (int i = 0; i < order.GetSize(); ++i) {
        AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
        out << "  L" << i << " parent=" << order.GetParentIdx(i) << " visible=" << order.IsLevelVisible(i)
            << " scene=" << order.IsSceneVisible(i) << " timeline=" << order.IsTimelineVisible(i)
            << " note=" << order.IsNoteLevel(i) << " collapsed=" << order.IsCollapsed(i)
            << " children=" << order.IsShowChildElements(i) << '\n';
        if (!level) {
            out << "    missing\n";
            continue;
        }
        out << "    kind=" << int(level->GetLevelType()) << " name=" << Quoted(level->GetDecoratedLevelName())
            << " annotation=" << Quoted(level->GetAnnotation()) << " lock=" << level->IsScenePlanningLocked()
            << '\n';
        // These casts are tried one after the other, not as alternatives: a level that is several
        // of these kinds adds a block for each.
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level))
            DigestKeys(out, *peg);
        if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level)) {
            out << "    element type=" << int(element->GetElementType()) << " deformable=" << element->IsDeformable();
            for (const C3DPoint* p : {&element->GetRotationPivot(), &element->GetScalePivot(), &element->GetSparePoint()})
                out << ' ' << Number(p->x) << ',' << Number(p->y) << ',' << Number(p->z);
            out << '\n';
        }
        if (auto* sound = dynamic_cast<AS_SoundLevel*>(level))
            DigestSound(out, *sound);
        auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level);
        if (!drawingLevel || !drawingLevel->GetCommon())
            continue;
        const AS_CommonDrawingLevel* common = drawingLevel->GetCommon();
        // emplace keeps the first index: if levels 0 and 2 share drawing data, both print
        // shared=L0, and fresh is false for level 2, so the drawings are listed once.
        const auto [at, fresh] = commons.emplace(common, i);
        out << "    shared=L" << at->second << " cells: " << CellsOf(*drawingLevel) << '\n';
        // Notes sit on the level's own cells, so they are printed before the skip for shared data.
        for (std::size_t f = 0; f < drawingLevel->GetCells().size(); ++f)
            if (!drawingLevel->GetCells()[f].GetAnnotation().empty())
                out << "    note " << f << '=' << Quoted(drawingLevel->GetCells()[f].GetAnnotation()) << '\n';
        if (!fresh)
            continue;
        for (auto d = common->BeginDrawing(); d != common->EndDrawing(); ++d) {
            const AS_DopeSheetDrawingObj& drawing = *d->second;
            out << "    drawing " << Quoted(drawing.GetNameSuffix()) << " lock=" << drawing.IsDrawingLocked()
                << " content=" << ContentHash(drawing, *drawingLevel) << '\n';
        }
    }
}

} // namespace

namespace {

// Each statement works on the scene the last "scene" line made, or on the one passed in. A null
// project refuses "scene" lines, and a null scene refuses the others until one is made.
void AddStatements(CAnimationSetObj* project, CDopeSheetObj* scene, const std::string& description)
{
    std::istringstream lines(description);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the number in a message is that of the line in the
        // text.
        ++number;
        // A '#' cuts the line wherever it stands, so names cannot hold one.
        line = Trim(line.substr(0, line.find('#')));
        if (line.empty())
            continue;
        const auto space = line.find(' ');
        const std::string verb = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
        if (verb == "scene") {
            if (!project) {
                ADD_FAILURE() << "line " << number << ": no project to add a scene to";
                continue;
            }
            scene = project->AddDopeSheet(UT_String(rest));
            continue;
        }
        if (!scene) {
            ADD_FAILURE() << "line " << number << ": no scene yet";
            continue;
        }
        // "Name [< Parent] [= Source]: body [| keys]"
        const auto colon = rest.find(':');
        // "vector B < A: 1 _ 2 | rot 0=0 3=30" gives the head "B < A", the body "1 _ 2" and the
        // keys "rot 0=0 3=30"; without a colon the body is empty.
        std::string head = Trim(rest.substr(0, colon));
        std::string body = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        std::string keys;
        if (const auto bar = body.find('|'); bar != std::string::npos) {
            keys = body.substr(bar + 1);
            body = body.substr(0, bar);
        }
        std::string parent, source;
        // The source is cut off first because it comes last: "C < P = A" gives the source A, then
        // the parent P from what remains, and the head C.
        if (const auto eq = head.find('='); eq != std::string::npos) {
            source = Trim(head.substr(eq + 1));
            head = Trim(head.substr(0, eq));
        }
        if (const auto lt = head.find('<'); lt != std::string::npos) {
            parent = Trim(head.substr(lt + 1));
            head = Trim(head.substr(0, lt));
        }
        const UT_String name(head);
        AS_DopeSheetLevelObj* level = nullptr;
        if (verb == "vector") {
            level = AS_VectorGraphicLevelObj::BuildLevel(name, scene->GetNextLevelId());
        } else if (verb == "image") {
            level = AS_BitmapLevelObj::BuildLevel(name, scene->GetNextLevelId());
        } else if (verb == "sound") {
            level = AS_SoundLevel::BuildLevel(name, scene->GetNextLevelId());
        } else if (verb == "page") {
            level = AS_PageLevelObj::BuildLevel(name, scene->GetNextLevelId());
        } else if (verb == "peg") {
            level = AS_PegLevelObj::BuildPeg(name, scene->GetNextLevelId(), 1);
            // A peg has no cells, so its body holds the keys; a part after '|' is dropped.
            keys = body;
            body.clear();
        } else if (verb == "clone") {
            if (source.empty())
                source = head;
            AS_DopeSheetLevelObj* original = LevelNamed(*scene, source);
            // A missing original is treated like a clone call that returns -1, and both share the
            // failure message below.
            const DopeSheetLevelId id =
                original ? scene->CloneLevel(original->GetLevelId(), scene->GetNextLevelId(), false) : -1;
            level = id == -1 ? nullptr : scene->GetLevelPtr(id);
            if (!level) {
                ADD_FAILURE() << "line " << number << ": cannot clone \"" << source << '"';
                continue;
            }
        } else {
            ADD_FAILURE() << "line " << number << ": unknown statement \"" << verb << '"';
            continue;
        }
        // The clone was fetched from the scene by its id, so it is there already and must not be
        // added again.
        if (verb != "clone")
            scene->AddLevel(level);
        // An empty body writes no cells, so a clone without one keeps the cells it came with.
        if (auto* drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(level))
            SetCells(*drawingLevel, body);
        if (!Trim(keys).empty()) {
            auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
            if (!peg || !SetKeys(*peg, keys))
                ADD_FAILURE() << "line " << number << ": bad keys \"" << keys << '"';
        }
        // Left to right in the order of the lines: the scene puts a new level
        // first, so it moves to the end of the tree or of its parent's children.
        AS_SPCompositionOrder& order = *scene->GetSPCompositionOrder();
        // An unknown parent is reported, and the level then gets the parent index -1, like one
        // written without a parent.
        AS_DopeSheetLevelObj* above = parent.empty() ? nullptr : LevelNamed(*scene, parent);
        if (!parent.empty() && !above)
            ADD_FAILURE() << "line " << number << ": no parent \"" << parent << '"';
        // Indices are looked up here, after the level is in, since its arrival moves the others
        // along.
        order.ChangeParent(order.GetIdxFromLevelId(level->GetLevelId()),
                           above ? order.GetIdxFromLevelId(above->GetLevelId()) : -1);
    }
}

} // namespace

// Goes on in the project's current scene, if it has one; otherwise the text must begin with a
// "scene" line.
void AddToProject(CAnimationSetObj& project, const std::string& description)
{
    AddStatements(&project, project.GetCurrentDopeSheet(), description);
}

void AddToScene(CDopeSheetObj& scene, const std::string& description)
{
    AddStatements(nullptr, &scene, description);
}

std::unique_ptr<CAnimationSetObj> BuildProject(const std::string& description)
{
    auto project = std::make_unique<CAnimationSetObj>();
    AddToProject(*project, description);
    return project;
}

AS_DopeSheetLevelObj* LevelNamed(CDopeSheetObj& scene, const std::string& name)
{
    // Two passes, so that a decorated name anywhere in the tree wins over a plain one; within a
    // pass the first in tree order wins. A test can thus pick one of several levels with the same
    // plain name by its decorated name.
    const AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    for (int i = 0; i < order.GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i));
            level && level->GetDecoratedLevelName().utf8() == name)
            return level;
    for (int i = 0; i < order.GetSize(); ++i)
        if (AS_DopeSheetLevelObj* level = order.GetLevelPtr(unsigned(i)); level && level->GetLevelName().utf8() == name)
            return level;
    return nullptr;
}

AS_DrawingLevelObj* DrawingLevelNamed(CDopeSheetObj& scene, const std::string& name)
{
    return dynamic_cast<AS_DrawingLevelObj*>(LevelNamed(scene, name));
}

CDopeSheetObj* SceneNamed(CAnimationSetObj& project, const std::string& name)
{
    for (std::size_t i = 0; i < project.GetDopeSheetCount(); ++i)
        if (project.GetDopeSheetAt(i)->GetName().utf8() == name)
            return project.GetDopeSheetAt(i);
    return nullptr;
}

// The inverse of SetCells: "A A _ B" comes back as written. A cell whose id has no drawing gives
// "?".
std::string CellsOf(const AS_DrawingLevelObj& level)
{
    std::string text;
    for (const CDopeSheetCellObj& cell : level.GetCells()) {
        if (!text.empty())
            text += ' ';
        if (cell.IsEmpty()) {
            text += '_';
            continue;
        }
        const AS_DopeSheetDrawingObj* drawing = level.GetCommon()->GetDrawing(cell.GetDrawingId());
        text += drawing ? drawing->GetNameSuffix().utf8() : std::string("?");
    }
    return text;
}

std::string Digest(const CAnimationSetObj& project)
{
    std::ostringstream out;
    out << "project rate=" << project.GetFrameRate() << " camera=" << project.GetCameraWidth() << 'x'
        << project.GetCameraHeight() << '\n';
    for (std::size_t i = 0; i < project.GetDopeSheetCount(); ++i) {
        const CDopeSheetObj& scene = *project.GetDopeSheetAt(i);
        out << "scene " << i << ' ' << Quoted(scene.GetName()) << " visible=" << scene.IsVisible()
            << (project.GetCurrentDopeSheet() == &scene ? " current" : "") << '\n';
        DigestScene(out, scene);
    }
    return out.str();
}

std::unique_ptr<CAnimationSetObj> StoredAndLoaded(const CAnimationSetObj& project)
{
    // Drawings travel inside the stream, so nothing is written to disk.
    DB_MemFile mem;
    {
        // The writer is gone at the end of this block, before the buffer is rewound for reading.
        CPersistentStore out(&mem, true);
        project.Store(out);
    }
    mem.Reset();
    auto loaded = std::make_unique<CAnimationSetObj>();
    CPersistentStore in(&mem, true);
    loaded->Load(in);
    return loaded;
}

// A passing run leaves the project in the state it came in. The digests before (d0) and after (d1)
// must differ, or a command that does nothing would pass. The second undo checks that redo left
// the command able to undo again. The ASSERT macros leave this function only, so a caller goes on
// after a fatal failure.
void ExpectRoundTrip(CAnimationSetObj& project, UT_Command& command, const std::string& name)
{
    UT_UndoRedoManager& undo = *project.GetUndoRedoManager();
    const std::string d0 = Digest(project);
    ASSERT_TRUE(undo.ExecuteBorrowed(command, UT_String(name))) << name << ": no reverse";
    const std::string d1 = Digest(project);
    EXPECT_NE(d1, d0) << name << ": executing changed nothing";
    ASSERT_TRUE(undo.Undo()) << name;
    EXPECT_EQ(Digest(project), d0) << name << ": first undo";
    ASSERT_TRUE(undo.Redo()) << name;
    EXPECT_EQ(Digest(project), d1) << name << ": redo";
    ASSERT_TRUE(undo.Undo()) << name;
    EXPECT_EQ(Digest(project), d0) << name << ": second undo";
    EXPECT_EQ(Digest(*StoredAndLoaded(project)), d0) << name << ": stored and loaded after undo";
}

// The project must outlive the recorder, which takes itself off the project's proxy when
// destroyed.
NotificationRecorder::NotificationRecorder(CAnimationSetObj& project)
    : m_project(project)
{
    m_project.GetDopeSheetNotifProxy()->AddObserver(this);
}

NotificationRecorder::~NotificationRecorder()
{
    m_project.GetDopeSheetNotifProxy()->RemoveObserver(this);
}

void NotificationRecorder::OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data)
{
    // Names are copied out as text, so an entry stays readable after its level or scene is gone; a
    // missing one gives an empty name.
    m_seen.push_back(Heard{static_cast<AS_DopeSheetUpdateData::enSubject>(data.subject), data.kind, data.level ? data.level->GetLevelName().utf8() : std::string(),
                           data.scene ? data.scene->GetName().utf8() : std::string()});
}

std::vector<int> NotificationRecorder::Kinds() const
{
    std::vector<int> kinds;
    for (const Heard& heard : m_seen)
        kinds.push_back(int(heard.kind));
    return kinds;
}

CellIteratorRecorder::CellIteratorRecorder()
{
    // Registers with one shared observable instead of a project's proxy, so the recorder needs no
    // project.
    AS_GlobalCellIteratorObservable::GetInstance().AddObserver(this);
}

CellIteratorRecorder::~CellIteratorRecorder()
{
    AS_GlobalCellIteratorObservable::GetInstance().RemoveObserver(this);
}

void CellIteratorRecorder::OnUpdateCellIterator(const AS_CellIteratorObserverData& data)
{
    m_seen.push_back(data);
}

} // namespace SceneTests
