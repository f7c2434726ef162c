#pragma once

// Which drawing level receives which object of a SWF frame: a reference
// stacking order (the master depth) is chosen once from the frames that
// fill every level, and each frame's objects are laid on the levels with
// it as a guide, so an object that keeps its place in the stack stays on
// its level from frame to frame.

#include "Service/Scene/AS_DopeSheetLevelType.h"

#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class flaFrame;
class flaMovie;

class FL_FrameDepthObjects
{
public:
    struct ObjectDepthTag
    {
        unsigned m_id = 0;   // the character shown
        int m_position = 0;  // the frame walk's running index at the object
    };
    virtual ~FL_FrameDepthObjects() = default;
    virtual void ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const = 0;
    virtual unsigned ObjectCount(const flaFrame& frame) const = 0;
};

// The character ids of the tags in ascending position (the tags sorted).
void BuildFrameDepth(std::vector<unsigned>& ids, const flaFrame& frame,
                     std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags);

class FL_FrameDepth
{
public:
    explicit FL_FrameDepth(const std::vector<DopeSheetLevelId>& levels) : m_levels(levels) {}

    // The candidate that agrees most, place by place, with all frames that
    // fill every level; ties go to the earliest frame.
    void BuildMasterDepth(const flaMovie& movie, const FL_FrameDepthObjects* objects);
    void PrepareFrameDepth(const flaFrame& frame, const FL_FrameDepthObjects* objects);
    // The same for a frame's objects already listed (sorted here).
    void PrepareFrameDepth(std::vector<FL_FrameDepthObjects::ObjectDepthTag>& tags);
    DopeSheetLevelId FindDepthLevel(unsigned position) const;
    // -1 for a position the last frame did not list.
    int FindLevelIndex(unsigned position) const;
    const std::vector<unsigned>& GetMasterDepth() const { return m_master; }

private:
    void ClearFrame();

    std::vector<unsigned> m_master;
    // Each character's first place in the master depth.
    std::unordered_map<unsigned, std::size_t> m_masterPlace;
    // The frame's positions in ascending order, each with its level's index;
    // and the same by position (-1 where none), as every object asks.
    std::vector<std::pair<unsigned, std::size_t>> m_frameMap;
    std::vector<int> m_levelAt;
    const std::vector<DopeSheetLevelId>& m_levels;
};
