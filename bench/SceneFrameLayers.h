#pragma once

// The scene of the scene-frame benchmark: 20 drawn layers, each of 200
// strokes over 40 filled regions (two of them gradient-filled), laid out
// in pixels of a 1280 x 720 frame. One description feeds both the scene
// model and the .sif file the peer renderer reads, so both draw the same
// shapes.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class GR_VectorDrawingObj;

namespace SceneFrame {

constexpr unsigned kWidth = 1280, kHeight = 720;
constexpr int kLayers = 20, kStrokes = 200, kRegions = 40, kGradientRegions = 2;
// Every level shows its drawing over this many frames.
constexpr int kFrames = 48;

struct Rgba
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// In pixels: x to the right, y down, (0, 0) the top-left corner.
struct Point
{
    double x = 0, y = 0;
};

struct Stroke
{
    std::vector<Point> points;
    Rgba colour;
    double width = 1; // full width in pixels
};

struct Region
{
    std::vector<Point> outline; // closed: the last point joins the first
    Rgba colour;
    bool gradient = false;
    Rgba to;             // the gradient's end colour
    Point from, towards; // the gradient's axis
};

struct Layer
{
    std::vector<Region> regions; // drawn first
    std::vector<Stroke> strokes; // over the regions
};

// What a scene holds: every layer has the same number of each shape.
struct Shape
{
    int strokes = kStrokes, regions = kRegions, gradientRegions = kGradientRegions, layers = kLayers;
};
// The anchor-sized scene: one region and one stroke a layer.
constexpr Shape kSparse{1, 1, 0};

// The same layers on every call with the same shape.
std::vector<Layer> MakeLayers(Shape shape = Shape());

// A project of one scene at kWidth x kHeight whose levels show the layers,
// the first layer at the back. Every level moves over the kFrames frames
// as a shot does: its position, rotation, both scales, skew and rotation
// pivot change from the first frame to the last.
struct Project
{
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<GR_VectorDrawingObj*> drawings;  // the levels', back to front
    std::vector<AS_VectorGraphicLevelObj*> levels; // in the same order
    Project();
    ~Project();
};
// `frames` stands for kFrames where a longer shot is wanted (the .sif file
// is always written over kFrames).
void Build(Project& into, std::vector<Layer> const& layers, int frames = kFrames);
// How many of a level's placing parameters change over the frames.
constexpr int kAnimatedParameters = 7;

// The layers as a .sif canvas of kWidth x kHeight, kFrames frames at 24
// frames a second, each layer a group placed frame by frame as the
// project's level is.
void WriteSif(std::ostream& out, std::vector<Layer> const& layers, Project& project);

} // namespace SceneFrame
