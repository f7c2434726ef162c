#pragma once

// Projects for the tests of the document commands: a builder that reads a
// short description, a canonical text of a project to compare states by,
// and recorders of what the model announces.
//
// A description has one statement a line ('#' starts a comment):
//   scene Main                         a new scene, current if first
//   vector Walk: A A B _ C             a vector level; one drawing name a
//                                      frame, '_' an empty cell
//   image Back: A                      a bitmap level
//   page Story: P P Q                  a page level (its pages empty)
//   sound Voice:                       an empty sound level (clips are
//                                      placed by the test)
//   peg Move: rot 0=0 3=30 9=0         a peg with rotation keys frame=value
//   vector Arm < Move: A | sns 0=1 4=2 a level under Move; after '|' the
//                                      element peg's keys
//   clone Walk: B _ A                  a clone sharing Walk's drawings (and
//                                      its name; found as "Walk(1)")
// Function names: vel, rot, sns, sew, skew. Drawings of vector levels
// hold one stroke, so their stored content differs by name.

#include "Service/Persistence/AS_DopeSheetUpdateData.h"
#include "Service/Scene/AS_CellIteratorObserverInterface.h"
#include "Service/Scene/AS_DopeSheetObservable.h"

#include <memory>
#include <string>
#include <vector>

class CAnimationSetObj;
class UT_Command;
class CDopeSheetObj;
class AS_DrawingLevelObj;
class AS_DopeSheetLevelObj;

namespace SceneTests {

// The project the description gives. A malformed line fails the calling
// test (a gtest failure) and is skipped.
std::unique_ptr<CAnimationSetObj> BuildProject(const std::string& description);
// Adds the description's scenes and levels to an existing project; a
// description without a scene line adds to the current scene.
void AddToProject(CAnimationSetObj& project, const std::string& description);
// The levels of a description without scene lines into a scene of no
// project (a media object's, say).
void AddToScene(CDopeSheetObj& scene, const std::string& description);

// The level of the scene with that name, its clone number included
// ("Walk(1)") or not (the first of the clones), or null.
AS_DopeSheetLevelObj* LevelNamed(CDopeSheetObj& scene, const std::string& name);
AS_DrawingLevelObj* DrawingLevelNamed(CDopeSheetObj& scene, const std::string& name);
CDopeSheetObj* SceneNamed(CAnimationSetObj& project, const std::string& name);

// One level's cells in the description's form ("A A B _ C").
std::string CellsOf(const AS_DrawingLevelObj& level);

// The canonical text of a project: scenes in order, each composition order
// with its flags, every live level (kind, name, annotation, locks, peg keys,
// cells) and every drawing (name, lock, stored content). Levels and drawings
// are named by their order, never by id, so an undone creation that left
// the counters advanced still gives the same text.
std::string Digest(const CAnimationSetObj& project);

// The project stored and loaded back into a new project, its drawings'
// content inside the stream.
std::unique_ptr<CAnimationSetObj> StoredAndLoaded(const CAnimationSetObj& project);

// The round trip every command passes: digest D0; executed through the
// project's undo manager gives D1 (which must differ); undo gives D0, redo
// D1, undo D0 again; storing and loading then still gives D0. Failures are
// reported under the name.
void ExpectRoundTrip(CAnimationSetObj& project, UT_Command& command, const std::string& name);

// Records every scene notification of a project, in order.
class NotificationRecorder : public AS_DopeSheetObserverInterface
{
public:
    explicit NotificationRecorder(CAnimationSetObj& project);
    ~NotificationRecorder() override;
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    void OnUpdateDopeSheetObj(const AS_DopeSheetUpdateData& data) override;

    struct Heard
    {
        AS_DopeSheetUpdateData::enSubject subject;
        AS_DopeSheetUpdateData::enNotifKind kind;
        std::string level; // the level's name, empty without one
        std::string scene; // the scene's name, empty without one
    };
    const std::vector<Heard>& Seen() const { return m_seen; }
    std::vector<int> Kinds() const;
    void Clear() { m_seen.clear(); }

private:
    CAnimationSetObj& m_project;
    std::vector<Heard> m_seen;
};

// Records the notifications of the application's current cell iterator.
class CellIteratorRecorder : public AS_CellIteratorObserverInterface
{
public:
    CellIteratorRecorder();
    ~CellIteratorRecorder() override;
    CellIteratorRecorder(const CellIteratorRecorder&) = delete;
    CellIteratorRecorder& operator=(const CellIteratorRecorder&) = delete;

    void OnUpdateCellIterator(const AS_CellIteratorObserverData& data) override;

    const std::vector<AS_CellIteratorObserverData>& Seen() const { return m_seen; }
    void Clear() { m_seen.clear(); }

private:
    std::vector<AS_CellIteratorObserverData> m_seen;
};

} // namespace SceneTests
