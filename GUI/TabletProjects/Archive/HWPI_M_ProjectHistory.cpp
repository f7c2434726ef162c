// Editing the positions of a tablet-app project, and its undo history of
// position snapshots.

#include "GUI/TabletProjects/Archive/HWPI_M_Project.h"

#include <algorithm>
#include <utility>

namespace {

// A content change is one history entry. An insertion, removal or move is two: a kContent entry
// and then one of its own kind, which undo and redo step over together.
enum : std::uint32_t { kContent = 0, kInsertion = 1, kRemoval = 2, kMove = 3 };

} // namespace

void HWPI_M_Project::adopt(HWPI_Position& position)
{
    for (HWPI_DrawingPtr& layer : position)
        layer->setProject(this);
}

// Copies the layers themselves, so later drawing does not alter the history. A position beyond the
// end gives an empty list, as when an insertion at the end is recorded.
HWPI_Position HWPI_M_Project::copyPosition(std::uint32_t position) const
{
    HWPI_Position copy;
    if (position < _drawings.size()) {
        for (const HWPI_DrawingPtr& layer : _drawings[position])
            copy.push_back(layer->copy());
    }
    return copy;
}

void HWPI_M_Project::insertDrawingNoSnapshot(HWPI_Position position, std::uint32_t at)
{
    adopt(position);
    // A place beyond the end is clamped, so inserting at 9 into three positions appends.
    const std::size_t place = std::min<std::size_t>(at, _drawings.size());
    _drawings.insert(_drawings.begin() + std::ptrdiff_t(place), std::move(position));
}

void HWPI_M_Project::removeDrawingAtNoSnapshot(std::uint32_t at)
{
    if (at < _drawings.size())
        _drawings.erase(_drawings.begin() + at);
}

void HWPI_M_Project::moveDrawingAtNoSnapshot(std::uint32_t from, std::uint32_t to)
{
    const std::size_t n = _drawings.size();
    if (from >= n || to >= n || from == to)
        return;
    // Copies the list of shared pointers, so the same drawings move. The insertion shifts what
    // follows, hence the + 1: moving 1 to 3 in A B C D gives A B C D B, then erasing 1 leaves A C
    // D B. Moving 3 to 1 gives A D B C D, then erasing 4 leaves A D B C.
    HWPI_Position moved = _drawings[from];
    if (from < to) {
        _drawings.insert(_drawings.begin() + (to + 1), std::move(moved));
        _drawings.erase(_drawings.begin() + from);
    } else {
        _drawings.insert(_drawings.begin() + to, std::move(moved));
        _drawings.erase(_drawings.begin() + (from + 1));
    }
}

std::uint32_t HWPI_M_Project::addDrawing(HWPI_Position position)
{
    adopt(position);
    _drawings.push_back(std::move(position));
    return std::uint32_t(_drawings.size() - 1);
}

void HWPI_M_Project::setDrawing(HWPI_Position position, std::uint32_t at)
{
    if (at >= _drawings.size())
        return;
    takeSnapshotOnCurrentFrame(kContent, at);
    adopt(position);
    _drawings[at] = std::move(position);
}

void HWPI_M_Project::insertDrawing(HWPI_Position position, std::uint32_t at)
{
    at = std::min<std::uint32_t>(at, nDrawings());
    takeSnapshotOnCurrentFrame(kContent, at);
    insertDrawingNoSnapshot(std::move(position), at);
    // Taken after the insertion, because the entry must hold a copy of the new position for redo
    // to insert again.
    takeSnapshotOnCurrentFrame(kInsertion, at);
}

void HWPI_M_Project::removeDrawingAt(std::uint32_t at)
{
    if (at >= _drawings.size())
        return;
    // Both entries are taken while the position still exists; undo restores it from the first.
    takeSnapshotOnCurrentFrame(kContent, at);
    takeSnapshotOnCurrentFrame(kRemoval, at);
    removeDrawingAtNoSnapshot(at);
}

void HWPI_M_Project::moveDrawingAt(std::uint32_t from, std::uint32_t to)
{
    if (from >= _drawings.size() || to >= _drawings.size())
        return;
    // The first entry records where the position came from, the second where it goes; undo and
    // redo need both places.
    takeSnapshotOnCurrentFrame(kContent, from);
    takeSnapshotOnCurrentFrame(kMove, to);
    moveDrawingAtNoSnapshot(from, to);
}

void HWPI_M_Project::duplicateDrawingAt(std::uint32_t at)
{
    if (at >= _drawings.size())
        return;
    // The pair names the new position itself, so undoing it removes the
    // copy wherever it went (not the last position).
    const std::uint32_t place = at + 1;
    takeSnapshotOnCurrentFrame(kContent, place);
    HWPI_Position copy = copyPosition(at);
    // The copy gets an id of its own, shared by its layers; with the old id drawingModified would
    // stop at the original.
    const std::uint32_t id = nextDrawingId();
    for (HWPI_DrawingPtr& layer : copy) {
        layer->setDrawingId(id);
        layer->clearModifCount();
        layer->updateModified();
    }
    insertDrawingNoSnapshot(std::move(copy), place);
    takeSnapshotOnCurrentFrame(kInsertion, place);
}

// The position is only built here; the caller still has to add or insert it.
HWPI_Position HWPI_M_Project::createNewDrawing()
{
    const std::uint32_t id = nextDrawingId();
    HWPI_Position position;
    for (int i = 0; i < 2; ++i) {
        auto layer = std::make_shared<HWPI_M_Drawing>();
        layer->setDrawingId(id);
        layer->setProject(this);
        position.push_back(std::move(layer));
    }
    return position;
}

void HWPI_M_Project::clearProject()
{
    // The history goes first, since its entries name places in the list that is about to be
    // emptied.
    clearSnapshot();
    while (!_drawings.empty())
        _drawings.pop_back();
    insertDrawingNoSnapshot(createNewDrawing(), 0);
    assignNewProjectId();
    _projectName.clear();
}

// The four lists run in parallel, one element each per entry. _currentSnapshot counts the entries
// in effect; those from that index on have been undone.
void HWPI_M_Project::pushSnapshot(std::uint32_t kind, std::uint32_t position)
{
    _snapshots.push_back(copyPosition(position));
    _snapshotsPositions.push_back(position);
    _snapshotsLayers.push_back(_currentLayer);
    _snapshotsTypes.push_back(kind);
    ++_currentSnapshot;
}

void HWPI_M_Project::popSnapshot()
{
    if (_snapshots.empty())
        return;
    // A move is dropped with the entry before it, which holds its starting place.
    const bool pair = _snapshotsTypes.back() == kMove;
    _snapshots.pop_back();
    _snapshotsPositions.pop_back();
    _snapshotsLayers.pop_back();
    _snapshotsTypes.pop_back();
    if (pair && !_snapshots.empty()) {
        _snapshots.pop_back();
        _snapshotsPositions.pop_back();
        _snapshotsLayers.pop_back();
        _snapshotsTypes.pop_back();
    }
    _currentSnapshot = std::min<std::uint32_t>(_currentSnapshot, snapshotCount());
}

void HWPI_M_Project::shiftSnapshot()
{
    auto dropFront = [this] {
        _snapshots.erase(_snapshots.begin());
        _snapshotsPositions.erase(_snapshotsPositions.begin());
        _snapshotsLayers.erase(_snapshotsLayers.begin());
        _snapshotsTypes.erase(_snapshotsTypes.begin());
        // The indices all drop by one, so the count in effect must follow.
        if (_currentSnapshot > 0)
            --_currentSnapshot;
    };
    if (_snapshots.empty())
        return;
    dropFront();
    // The second half of a pair cannot stay without its first.
    if (!_snapshots.empty() && _snapshotsTypes.front() == kMove)
        dropFront();
}

void HWPI_M_Project::clearSnapshot()
{
    _snapshots.clear();
    _snapshotsPositions.clear();
    _snapshotsLayers.clear();
    _snapshotsTypes.clear();
    _currentSnapshot = 0;
}

void HWPI_M_Project::takeSnapshotOnCurrentFrame(std::uint32_t kind, std::uint32_t position)
{
    // A new edit discards what was undone: with 5 content entries of which 3 are in effect, two
    // are popped and the new one becomes the fourth.
    while (_currentSnapshot < snapshotCount())
        popSnapshot();
    pushSnapshot(kind, position);
    if (_currentSnapshot > kMaxSnapshots)
        shiftSnapshot();
}

void HWPI_M_Project::takeSnapshot() { takeSnapshotOnCurrentFrame(kContent, _currentPosition); }

void HWPI_M_Project::undoEntry(std::uint32_t i)
{
    const std::uint32_t p = _snapshotsPositions[i];
    _currentLayer = _snapshotsLayers[i];
    switch (_snapshotsTypes[i]) {
    case kContent:
        _currentPosition = p;
        if (p < _drawings.size()) {
            // The swap leaves the replaced state in the entry, and redoSnapshot swaps it back from
            // there.
            std::swap(_drawings[p], _snapshots[i]);
            adopt(_drawings[p]);
        }
        break;
    case kInsertion:
        removeDrawingAtNoSnapshot(p);
        break;
    case kRemoval: {
        HWPI_Position back;
        // Inserts copies, so the entry stays intact for another undo after a redo.
        for (const HWPI_DrawingPtr& layer : _snapshots[i - 1])
            back.push_back(layer->copy());
        insertDrawingNoSnapshot(std::move(back), p);
        break;
    }
    case kMove:
        moveDrawingAtNoSnapshot(p, _snapshotsPositions[i - 1]);
        break;
    default:
        break;
    }
}

void HWPI_M_Project::redoEntry(std::uint32_t i)
{
    const std::uint32_t p = _snapshotsPositions[i];
    switch (_snapshotsTypes[i]) {
    case kInsertion: {
        HWPI_Position again;
        for (const HWPI_DrawingPtr& layer : _snapshots[i])
            again.push_back(layer->copy());
        insertDrawingNoSnapshot(std::move(again), p);
        break;
    }
    case kRemoval:
        removeDrawingAtNoSnapshot(p);
        break;
    case kMove:
        moveDrawingAtNoSnapshot(_snapshotsPositions[i - 1], p);
        break;
    default:
        break;
    }
}

void HWPI_M_Project::undoSnapshot()
{
    // Needed only when nothing is undone yet and the newest entry is a content change; a pair
    // already holds what its redo needs.
    if (_currentSnapshot == snapshotCount() && !_snapshots.empty() && _snapshotsTypes.back() == kContent) {
        // Keep the present state, so that a redo can bring it back.
        takeSnapshot();
        // The extra entry is not in effect. With one edit the list grows to 2 and the count goes
        // back to 1, so the edit at index 0 is undone below and redo finds the entry after it that
        // it requires.
        --_currentSnapshot;
    }
    if (_currentSnapshot == 0)
        return;
    const std::uint32_t i = _currentSnapshot - 1;
    if (_snapshotsTypes[i] == kContent) {
        _currentSnapshot = i;
        undoEntry(i);
        return;
    }
    if (i == 0)
        return; // the second half of a pair whose first was shifted out
    // Steps back over both halves: a pair at 0 and 1 takes the count from 2 to 0.
    _currentSnapshot = i - 1;
    undoEntry(i);
}

void HWPI_M_Project::redoSnapshot()
{
    // Redo looks at entry i + 1, so two entries must remain from the current index. Testing for
    // fewer than 2 first keeps the unsigned subtraction from wrapping.
    if (snapshotCount() < 2 || _currentSnapshot > snapshotCount() - 2)
        return;
    const std::uint32_t i = _currentSnapshot;
    // The kind of the following entry decides: kContent there means entry i stands alone, any
    // other kind makes it the first half of a pair.
    if (_snapshotsTypes[i + 1] == kContent) {
        _currentLayer = _snapshotsLayers[i];
        _currentPosition = _snapshotsPositions[i];
        const std::uint32_t p = _snapshotsPositions[i];
        if (p < _drawings.size()) {
            std::swap(_drawings[p], _snapshots[i]);
            adopt(_drawings[p]);
        }
        ++_currentSnapshot;
        return;
    }
    _currentLayer = _snapshotsLayers[i + 1];
    redoEntry(i + 1);
    _currentSnapshot += 2;
}
