#pragma once

// The kind of scene animators make and play: a score of drawing elements
// over a few hundred frames at 12 frames a second, each element cycling
// through its drawings on twos, the cycle's cells exposed again and again,
// and some drawings copies of others as Duplicate Drawing makes them (the
// object stream's deep copy). Every element moves over the shot on its
// own peg. The same scene on every call with the same shape.

#include <vector>

class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class GR_VectorDrawingObj;

namespace SceneTests {

struct BigSceneShape
{
    int levels = 20;
    int frames = 300;
    int rate = 12;
    // Drawings of each element drawn anew, and copies of the first ones.
    int drawn = 8, copies = 4;
    int strokes = 150, regions = 8; // in each drawing
    // Frames each cell is held.
    int hold = 2;
    int width = 1280, height = 720;
};

struct BigScene
{
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_VectorGraphicLevelObj*> levels;    // back to front
    std::vector<GR_VectorDrawingObj*> drawings;       // each drawing once
    long long strokes = 0;                            // over all drawings
};

// Fills the scene (a camera added when it has none) of the project, whose
// frame rate and size the shape sets; colours go into its first palette.
BigScene BuildBigScene(CAnimationSetObj& project, CDopeSheetObj& scene, BigSceneShape const& shape = BigSceneShape());

} // namespace SceneTests
