// Writes the built-in sprites of particle effects into a resource folder:
// the drawings "Sprites/<prefix><n>.qvd", the two skies, the walls with the
// cutters that break them, and the palettes of all of them. Built with the program's own drawing
// model and written with its own writers; colour, palette and style ids are
// fixed, so a run always writes the same bytes.
//
//   make_particle_sprites <resource folder>

#include "Service/Color/CM_Color.h"
#include "Service/Color/CM_GradientData.h"
#include "Service/Color/CM_Palette.h"
#include "Service/Color/CM_PaletteFile.h"
#include "Service/Color/CM_PaletteList.h"
#include "Service/Color/Values/CM_Rgba.h"
#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_StrokeData.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Geometry/GR_Color.h"
#include "Service/Persistence/AS_DopeSheetId.h"
#include "Service/Persistence/CPersistentStore.h"
#include "Service/Persistence/DB_File.h"
#include "Service/Persistence/DB_FileIO.h"
#include "Service/Persistence/DB_MemFile.h"
#include "Service/UtilitiesSrv/PL_FileSpec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One palette entry. Drawings store just the id, and the palette holding the same id supplies the
// channels, so both sides must agree on it.
struct Colour
{
    long long id;
    int r, g, b, a;
    // A second stop makes a linear gradient.
    bool gradient = false;
    // Read only when gradient is set. The first colour then sits at position 0.0 and this one at
    // 1.0.
    int r2 = 0, g2 = 0, b2 = 0, a2 = 0;
};

// Ids of the sprite colours: 0x5350 ("SP") then a number.
constexpr long long Id(int n)
{
    // Ids follow on from each other, so Id(76) + 1 is Id(77). Draw relies on this when it reaches
    // a sprite's second colour by adding to the first.
    return 0x53500000LL + n;
}

enum Shape { eStreak, eFlake, eBall, eRing, eBlob, eStar, eCrown, eSky, eTail, eWall, eBolt, eFlame, eBurst };

// One row yields count drawings of the same shape. Draw varies them by their number, though rings,
// and stars with a colour of their own, come out alike for every number.
struct Sprite
{
    const char* prefix;
    int count;
    Shape shape;
    // With 0 the shape chooses for itself: stars alternate between the two glitter colours, and
    // skies take the dark or the light gradient.
    long long colour;
    // The basic radius or half extent, from which Draw scales all parts of the shape.
    double size;
    // Walls: the kind (0 brick, 1 bottle, 2 glass) and the pieces a side.
    int kind = 0;
    // The cutter's grid has this many cells along each side.
    int pieces = 0;
};

const Colour kSprites[] = {
    {Id(1), 200, 215, 235, 200},  // rain
    {Id(2), 255, 255, 255, 255},  // snow
    {Id(3), 225, 240, 255, 255},  // hail
    {Id(4), 220, 225, 230, 90},   // fog
    {Id(5), 250, 250, 252, 235},  // cloud
    {Id(6), 255, 110, 30, 255},   // lava
    {Id(7), 120, 190, 255, 220},  // bubbles and drops
    {Id(8), 255, 210, 60, 255},   // gold
    {Id(9), 90, 140, 60, 255},    // leaves, bushes
    {Id(10), 110, 110, 110, 200}, // ash, smoke
    {Id(11), 255, 150, 200, 255}, // candy
    {Id(12), 255, 250, 200, 160}, // light
    {Id(13), 40, 60, 130, 255, true, 110, 150, 220, 255},  // dark sky
    {Id(14), 140, 190, 240, 255, true, 235, 245, 255, 255}, // light sky
};
const Colour kSprites2[] = {
    {Id(30), 255, 240, 140, 255}, // glitter gold
    {Id(31), 255, 255, 255, 255}, // glitter white
    {Id(32), 160, 220, 255, 180}, // bubble
    {Id(33), 120, 120, 125, 170}, // smoke
    {Id(34), 255, 140, 40, 255},  // meteor
};
const Colour kSplash[] = {
    {Id(50), 90, 160, 255, 220}, // water
    {Id(51), 110, 210, 70, 230}, // goo
    {Id(52), 120, 80, 40, 240},  // mud
};

// The Blockbuster palettes, by name, with the colours of their sprites.
const Colour kBottle[] = {{Id(60), 70, 150, 80, 200}, {Id(61), 255, 0, 255, 255}};
// The order of ids is fixed by Draw: 62 is the wall, 63 the bricks on it and 64 the cutter. Bottle
// and glass have no brick colour, so their cutter follows the wall directly.
const Colour kBrickwall[] = {{Id(62), 170, 70, 45, 255}, {Id(63), 120, 45, 30, 255}, {Id(64), 255, 0, 255, 255}};
const Colour kGlass[] = {{Id(65), 190, 225, 245, 150}, {Id(66), 255, 0, 255, 255}};
const Colour kMagic[] = {{Id(67), 255, 235, 120, 255}, {Id(68), 200, 160, 255, 255}};
const Colour kCelestial[] = {{Id(69), 255, 255, 230, 255}};
const Colour kExplosion[] = {{Id(70), 255, 230, 180, 255}, {Id(71), 255, 90, 60, 255}};
const Colour kElectric[] = {{Id(72), 170, 220, 255, 255}};
const Colour kSmoke[] = {{Id(73), 90, 90, 95, 190}};
const Colour kSupernovaFire[] = {{Id(74), 255, 170, 60, 230}};
const Colour kSupernovaFire1[] = {{Id(75), 255, 250, 210, 255}};
// The outer flame uses the first colour and its core the second, which the sparks use too.
const Colour kFire[] = {{Id(76), 255, 120, 20, 230}, {Id(77), 255, 220, 80, 240}};
const Colour kFirework[] = {{Id(78), 255, 80, 160, 255}, {Id(79), 120, 255, 140, 255}};
const Colour kSupernovaLight[] = {{Id(80), 255, 255, 200, 140}};

// The prefix is a path below "Sprites/", and numbering starts at 1: "rain/rain-" with a count of 2
// gives rain-1.qvd and rain-2.qvd. Prefixes must differ, or a later row overwrites an earlier one.
// Each colour id used here or derived in Draw needs an entry in one of the palettes above.
const Sprite kDrawings[] = {
    // Nature types: defaults and presets.
    {"rain/rain-", 2, eStreak, Id(1), 180},
    {"v7.1/Rainstraight-", 1, eStreak, Id(1), 220},
    {"v7.1/Rainbubble-", 2, eRing, Id(7), 40},
    {"v7.1/Raindroplets-", 2, eBall, Id(7), 25},
    {"v7.1/gummybears-", 3, eBlob, Id(11), 50},
    {"v7.1/rays-", 1, eStreak, Id(12), 300},
    {"v7.1/stars-", 2, eStar, Id(8), 45},
    {"snow/snow-", 3, eFlake, Id(2), 40},
    {"v7.1/snowflakes1-", 2, eFlake, Id(2), 50},
    {"v7.1/snowflakes2-", 2, eStar, Id(2), 50},
    {"v7.1/sunrays-", 2, eBall, Id(12), 20},
    {"v7.1/ashes-", 3, eBlob, Id(10), 25},
    {"v7.1/leaves-", 3, eBlob, Id(9), 60},
    {"v7.1/cottoncandy-", 2, eBlob, Id(11), 70},
    {"v7.1/DandelionPuff-", 2, eStar, Id(2), 40},
    {"hail/hail-", 2, eBall, Id(3), 35},
    {"v7.1/Crystallized_hail-", 2, eFlake, Id(3), 40},
    {"v7.1/Baseball_Hail-", 1, eBall, Id(2), 70},
    {"v7.1/diamonds-", 2, eFlake, Id(7), 45},
    {"v7.1/candy-", 3, eBall, Id(11), 40},
    {"v7.1/coins-", 2, eBall, Id(8), 45},
    {"v7.1/gears-", 2, eStar, Id(10), 50},
    {"fog/fog-", 3, eBlob, Id(4), 500},
    {"v7.1/fog1-", 2, eBlob, Id(4), 650},
    {"v7.1/smokefog-", 2, eBlob, Id(10), 500},
    {"v7.1/Sumi-eFog-", 2, eBlob, Id(10), 400},
    {"v7.1/balloons-", 3, eBall, Id(11), 100},
    {"v7.1/LightBugs-", 2, eBall, Id(12), 30},
    {"v7.1/bushes-", 2, eBlob, Id(9), 220},
    {"cloud/cloud-", 3, eBlob, Id(5), 450},
    {"v7.1/2D_Puffy_Clouds-", 2, eBlob, Id(5), 400},
    {"v7.1/2D_Stylized_Clouds-", 2, eBlob, Id(5), 350},
    {"v7.1/Shape_Clouds-", 2, eStar, Id(5), 300},
    {"v7.1/Forest-", 2, eBlob, Id(9), 350},
    {"v7.1/2D_Storm_Clouds-", 2, eBlob, Id(10), 450},
    {"v7.1/Candy_Clouds-", 2, eBlob, Id(11), 350},
    {"fountain/fountain-", 3, eBall, Id(6), 40},
    {"v7.1/Lava-Deformed-", 2, eBlob, Id(6), 50},
    {"v7.1/popcorn-", 3, eBlob, Id(2), 45},
    {"v7.1/petroleum-", 2, eBall, Id(10), 40},
    {"v7.1/Fountain-", 2, eBall, Id(7), 30},
    {"v7.1/Colour_Candy-", 3, eBall, Id(11), 35},
    {"v7.1/Steam-", 2, eBlob, Id(4), 100},
    // Blockbuster sprites of these scripts.
    {"v8.0/glitter-", 8, eStar, 0, 250},
    {"v8.0/bubbles-", 3, eRing, Id(32), 50},
    {"v8.0/smoke-", 4, eBlob, Id(33), 60},
    {"v8.0/meteor-", 6, eTail, Id(34), 50},
    {"v8.0/waterlarge-", 5, eCrown, Id(50), 120},
    {"v8.0/watermedium-", 5, eCrown, Id(50), 80},
    {"v8.0/watersmall-", 5, eCrown, Id(50), 50},
    {"v8.0/goolarge-", 5, eCrown, Id(51), 120},
    {"v8.0/goomedium-", 5, eCrown, Id(51), 80},
    {"v8.0/goosmall-", 5, eCrown, Id(51), 50},
    {"v8.0/mudlarge-", 5, eCrown, Id(52), 120},
    {"v8.0/mudmedium-", 5, eCrown, Id(52), 80},
    {"v8.0/mudsmall-", 5, eCrown, Id(52), 50},
    // Walls (1) and their cutters (2), whose painted regions are the pieces.
    {"v8.0/brick-", 2, eWall, Id(62), 900, 0, 2},
    {"v8.0/brickm-", 2, eWall, Id(62), 900, 0, 3},
    {"v8.0/bricks-", 2, eWall, Id(62), 900, 0, 5},
    {"v8.0/bottle-", 2, eWall, Id(60), 700, 1, 2},
    {"v8.0/bottlem-", 2, eWall, Id(60), 700, 1, 3},
    {"v8.0/bottles-", 2, eWall, Id(60), 700, 1, 5},
    {"v8.0/glass-", 2, eWall, Id(65), 900, 2, 2},
    {"v8.0/glassm-", 2, eWall, Id(65), 900, 2, 3},
    {"v8.0/glasss-", 2, eWall, Id(65), 900, 2, 5},
    // Stars, blasts, flames, sparks and the supernova.
    {"v8.0/omniStars-", 4, eStar, Id(67), 60},
    {"v8.0/dizzyStars-", 4, eStar, Id(68), 50},
    {"v8.0/electric-", 4, eBolt, Id(72), 120},
    {"v8.0/firework-", 6, eBurst, Id(78), 30},
    {"v8.0/fire-", 8, eFlame, Id(76), 120},
    {"v8.0/spark-", 6, eStreak, Id(77), 40},
    {"v8.0/supernovaFire-", 9, eBlob, Id(74), 80},
    {"v8.0/supernovaLight-", 10, eBall, Id(80), 60},
    // The skies fill the camera's 4:3 field.
    {"background/background-", 2, eSky, 0, 2500},
};

using Points = std::vector<GR_Point2d>;

// Points on an ellipse, counterclockwise with y upwards, beginning at the angle turn. The first
// point is not repeated at the end, as Fill closes the outline.
Points Polygon(double cx, double cy, double rx, double ry, int sides, double turn = 0)
{
    Points p;
    for (int k = 0; k < sides; ++k) {
        const double a = turn + 2 * kPi * k / sides;
        p.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    return p;
}

// Outer and inner points alternate, starting with an outer one at the top. Five arms give 10
// points, 36 degrees apart, the odd ones at r * inner.
Points Star(double r, int arms, double inner)
{
    Points p;
    for (int k = 0; k < 2 * arms; ++k) {
        const double a = kPi / 2 + kPi * k / arms;
        const double d = k % 2 ? r * inner : r;
        p.emplace_back(d * std::cos(a), d * std::sin(a));
    }
    return p;
}

// A closed shape painted inside (and outside as well unless insideOnly: a
// wall or a cutter is cut along its regions, so only their insides count).
void Fill(GR_VectorDrawingObj& drawing, const Points& points, long long colour, const GR_Point2d* axis = nullptr,
          bool insideOnly = false)
{
    // The modulo joins the last point to the first: four points give the segments 0-1, 1-2, 2-3
    // and 3-0.
    GR_StrokeData data;
    for (std::size_t k = 0; k < points.size(); ++k)
        data.Append(GR_Segment2d(points[k], points[(k + 1) % points.size()]));
    // Only the id goes into the drawing. An axis adds a matrix that lays a gradient between its
    // two points.
    const CM_ColorId_t id(colour);
    const UT_SharedPtr<GR_Color> c = axis ? GR_Color::CreateWith(id, GR_Color::CalculateMatrixFrom2Point(axis[0], axis[1]))
                                          : GR_Color::CreateWith(id);
    // With insideOnly this is the one side painted, so the direction of the outline matters. The
    // walls, bricks and cutter cells all run left to right along their low edge and then up; a new
    // one must turn the same way. Shapes painted on both sides may turn either way, as the flame
    // and the meteor's tail do.
    data.SetFirstColor(c);
    if (!insideOnly)
        data.SetSecondColor(c);
    // Needs the layer that NewDrawing puts in place.
    drawing.GetLayerAt(0u)->Insert(data);
}

// Sprite number n (from 0) of a row.
void Draw(GR_VectorDrawingObj& d, const Sprite& s, int n)
{
    const double r = s.size;
    switch (s.shape) {
    case eStreak:
        // A thin upright ellipse that gets longer with n. At size 180 the half width is 10.8, and
        // the half height is 90 for the first sprite and 117 for the second.
        Fill(d, Polygon(0, 0, r * 0.06, r * (0.5 + 0.15 * n), 8), s.colour);
        break;
    case eFlake:
        // The inner radius grows with n, from 0.35 to 0.55 of r over three sprites, so the arms
        // get stubbier.
        Fill(d, Star(r, 6, 0.35 + 0.1 * n), s.colour);
        break;
    case eBall:
        Fill(d, Polygon(0, 0, r * (1 + 0.15 * n), r * (1 + 0.15 * n), 16), s.colour);
        break;
    case eRing: {
        Points outer = Polygon(0, 0, r, r, 16);
        Fill(d, outer, s.colour);
        // The highlight takes snow white, Id(2), from the "sprites" palette, even where the ring's
        // own colour is in "sprites2". Such a sprite needs both palettes.
        Fill(d, Polygon(-r * 0.3, r * 0.3, r * 0.25, r * 0.25, 10), Id(2));
        break;
    }
    case eBlob:
        // Even numbers get three lobes, odd ones four, and each number turns them by another 0.4
        // radians. Every lobe covers the centre, so together they form one connected blob.
        for (int k = 0; k < 3 + n % 2; ++k) {
            const double a = 2 * kPi * k / (3 + n % 2) + 0.4 * n;
            Fill(d, Polygon(r * 0.45 * std::cos(a), r * 0.25 * std::sin(a), r * 0.6, r * 0.45, 14), s.colour);
        }
        break;
    case eStar:
        // A row with colour 0 starts with gold and alternates: glitter-1 is gold, glitter-2 white.
        Fill(d, Star(r, 5, 0.45), s.colour ? s.colour : (n % 2 ? Id(31) : Id(30)));
        break;
    case eCrown: {
        // A splash grows, then its drops fly apart.
        const double grow = 0.4 + 0.15 * n;
        // The flat pool widens from 0.4 r at n = 0 to the full r at n = 4.
        Fill(d, Polygon(0, r * 0.1 * grow, r * grow, r * 0.3 * grow, 14), s.colour);
        for (int k = 0; k < 5; ++k) {
            // Five drops fan out from 27 to 153 degrees, symmetric about straight up. At size 120
            // their distance goes from 36 for the first sprite to 156 for the fifth.
            const double a = kPi * (0.15 + 0.7 * k / 4.0);
            const double dist = r * (0.3 + 0.25 * n);
            Fill(d, Polygon(dist * std::cos(a), dist * std::sin(a), r * 0.08, r * 0.08, 8), s.colour);
        }
        break;
    }
    case eTail: {
        Fill(d, Polygon(0, 0, r, r, 12), s.colour);
        // The tail's foot lies within the round body, so the two join without a gap. At size 50
        // the tail reaches 150 for the first meteor and 400 for the sixth.
        const double tail = r * (3 + n);
        Fill(d, Points{{-r * 0.7, 0}, {0, tail}, {r * 0.7, 0}}, s.colour);
        break;
    }
    case eWall:
        // The number decides the role: file 1 is the wall and file 2 its cutter, so a wall row
        // needs a count of 2.
        if (n == 0) {
            // The wall: a brick wall with its bricks, a bottle, or a pane.
            if (s.kind == 1) {
                Fill(d, Points{{-r * 0.3, -r}, {r * 0.3, -r}, {r * 0.3, r * 0.3}, {r * 0.1, r * 0.5},
                               {r * 0.1, r}, {-r * 0.1, r}, {-r * 0.1, r * 0.5}, {-r * 0.3, r * 0.3}},
                     s.colour, nullptr, true);
            } else {
                Fill(d, Points{{-r, -r * 0.6}, {r, -r * 0.6}, {r, r * 0.6}, {-r, r * 0.6}}, s.colour, nullptr, true);
                if (s.kind == 0)
                    for (int row = 0; row < 4; ++row)
                        for (int col = 0; col < 5; ++col) {
                            // Bricks repeat every 0.4 r across and 0.3 r up, but measure 0.34 r by
                            // 0.24 r, which leaves joints of 0.06 r. Odd rows are shifted by half
                            // a step.
                            const double x = -r + (col + (row % 2) * 0.5) * r * 0.4 + r * 0.03;
                            const double y = -r * 0.6 + row * r * 0.3 + r * 0.03;
                            // Drops a brick that would stick out of the wall. In an odd row the
                            // fifth would end at 1.17 r, so that row has four; in an even row it
                            // ends at 0.97 r and stays.
                            if (x + r * 0.34 > r)
                                continue;
                            Fill(d, Points{{x, y}, {x + r * 0.34, y}, {x + r * 0.34, y + r * 0.24}, {x, y + r * 0.24}},
                                 Id(63), nullptr, true);
                        }
            }
        } else {
            // The cutter: a grid of slanted cells, each one piece.
            const double w = s.kind == 1 ? r * 0.3 : r, h = s.kind == 1 ? r : r * 0.6;
            // The grid spans the same box as the wall it belongs to, 0.3 r by r for a bottle and r
            // by 0.6 r otherwise, measured from the centre. Change the wall's outline and these
            // half sizes together.
            const int k = s.pieces;
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) {
                    // Cells are drawn in a chequerboard, so no two of them share an edge. A grid
                    // of 2 gives two cells, one of 3 gives five and one of 5 gives thirteen.
                    if ((i + j) % 2)
                        continue;
                    const double x0 = -w + 2 * w * i / k, x1 = -w + 2 * w * (i + 1) / k;
                    const double y0 = -h + 2 * h * j / k, y1 = -h + 2 * h * (j + 1) / k;
                    // Pulling each corner in by 15 percent of the cell's width slants the sides
                    // and also keeps diagonal neighbours from touching.
                    const double lean = (x1 - x0) * 0.15;
                    // The cutter's colour is the next id after the wall's, or the one after that
                    // for bricks: 60 gives 61, 65 gives 66 and 62 gives 64.
                    Fill(d, Points{{x0 + lean, y0}, {x1, y0 + lean}, {x1 - lean, y1}, {x0, y1 - lean}},
                         s.colour + 1 + (s.kind == 0 ? 1 : 0), nullptr, true);
                }
        }
        break;
    case eBolt: {
        Points p;
        const int zig = 4 + n % 2;
        for (int k = 0; k <= zig; ++k)
            p.emplace_back((k % 2 ? 0.25 : -0.25) * r, r - 2 * r * k / zig);
        // The way back runs upwards over the same zigzag, moved right by 0.12 r. Reversing the
        // order makes a band of even width instead of an outline that crosses itself.
        for (int k = zig; k >= 0; --k)
            p.emplace_back((k % 2 ? 0.25 : -0.25) * r + r * 0.12, r - 2 * r * k / zig);
        Fill(d, p, s.colour);
        break;
    }
    case eFlame: {
        // A flame flickers: its tip sways and its height breathes.
        const double tip = r * (1.2 + 0.15 * std::sin(n * 0.8));
        const double sway = r * 0.2 * std::sin(n * 1.3);
        Fill(d, Points{{-r * 0.5, 0}, {-r * 0.35, r * 0.5}, {sway, tip}, {r * 0.35, r * 0.5}, {r * 0.5, 0},
                       {0, -r * 0.35}},
             s.colour);
        // The core follows the outer flame with half its sway and 0.6 of its height, in the next
        // colour id.
        Fill(d, Points{{-r * 0.25, 0}, {sway * 0.5, tip * 0.6}, {r * 0.25, 0}, {0, -r * 0.15}}, s.colour + 1);
        break;
    }
    case eBurst:
        // Eight sparks on a circle of 1.5 r, turned 0.2 radians further for each number. Odd
        // numbers colour them with the next id, while the centre keeps the first.
        for (int k = 0; k < 8; ++k) {
            const double a = 2 * kPi * k / 8 + 0.2 * n;
            Fill(d, Polygon(r * 1.5 * std::cos(a), r * 1.5 * std::sin(a), r * 0.3, r * 0.3, 6),
                 n % 2 ? s.colour + 1 : s.colour);
        }
        Fill(d, Polygon(0, 0, r * 0.5, r * 0.5, 8), s.colour);
        break;
    case eSky: {
        // Half sizes: 2500 gives a field of 5000 by 3750. The axis runs straight up through the
        // middle, so the gradient changes with height only.
        const double w = r, h = r * 0.75;
        const GR_Point2d axis[] = {{0, -h}, {0, h}};
        Fill(d, Points{{-w, -h}, {w, -h}, {w, h}, {-w, h}}, n == 0 ? Id(13) : Id(14), axis);
        break;
    }
    }
}

// Returns a new drawing, which the caller owns, with the one empty layer that Fill writes to.
GR_VectorDrawingObj* NewDrawing()
{
    auto* drawing = new GR_VectorDrawingObj;
    UT_NodePosition at;
    at.Append(0);
    at.Append(0);
    drawing->InsertNodeAt(at, *new GR_LayerNode(new GR_Layer(drawing)));
    return drawing;
}

bool WriteDrawing(const QString& path, GR_VectorDrawingObj& drawing)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    DB_File out;
    if (!out.CreateForOutput(PL_FileSpec(UT_String::FromUTF8(path.toStdString()))))
        return false;
    DB_FileIO().StoreContentFile(&out, &drawing, DB_FileIO::eVectorDrawing, AS_NoDopeSheetId, nullptr,
                                 DB_FileIO::kLastPlainVersion, true);
    // The result of closing is part of the answer: a file that does not close properly counts as
    // not written.
    return out.Close() == 0;
}

// Replaces every occurrence of the 8 bytes of one id by another's.
void Substitute(std::string& bytes, std::int64_t from, std::int64_t to)
{
    // The ids are compared in the machine's own byte order. The length of 8 is given explicitly
    // because an id may contain zero bytes, which would end a plain C string early.
    char a[8], b[8];
    std::memcpy(a, &from, 8);
    std::memcpy(b, &to, 8);
    // Old and new are equally long, so nothing else in the file moves. The search goes on behind
    // the replaced bytes and cannot match its own result.
    for (std::size_t at = bytes.find(std::string(a, 8)); at != std::string::npos; at = bytes.find(std::string(a, 8), at + 8))
        bytes.replace(at, 8, b, 8);
}

// Builds the palette in memory, exports it to a temporary file, then patches the bytes and writes
// them under the final name. Each palette needs its own number, because its fixed palette and
// style ids are made from it.
bool WritePalette(const QString& path, const char* name, const Colour* colours, std::size_t count, int number)
{
    CM_PaletteList list(false);
    CM_Palette* palette = list.CreateNewPalette(UT_String::FromUTF8(name), UT_String("Normal"));
    for (std::size_t k = 0; k < count; ++k) {
        const Colour& c = colours[k];
        // The colour gets its fixed id here, so only the ids of the palette and its style need
        // replacing later.
        auto* colour = new CM_Color(palette->GetCurrentStyleId(), UT_String("sprite"),
                                    c.gradient ? CM_Color::eLinearGradient : CM_Color::eSolid, c.id, true);
        colour->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(0.0, CM_Rgba(c.r, c.g, c.b, c.a)));
        if (c.gradient)
            colour->AddColorMarker(palette->GetCurrentStyleId(), CM_GradientData(1.0, CM_Rgba(c.r2, c.g2, c.b2, c.a2)));
        palette->AddColor(colour);
    }
    // Both ids are noted as the program assigned them, since they are the byte patterns to look
    // for in the exported file.
    const std::int64_t paletteId = palette->GetId().GetValue();
    const std::int64_t styleId = palette->GetCurrentStyleId().GetValue();
    const QString temp = path + ".tmp";
    CM_PaletteFileWriter writer(&list, {CM_ColorId_t(palette->GetId())}, PL_FileSpec(UT_String::FromUTF8(temp.toStdString())));
    if (!writer.ExportInFile())
        return false;
    QFile in(temp);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    // The string carries its length, so zero bytes in the file survive the round trip.
    std::string bytes = in.readAll().toStdString();
    in.close();
    QFile::remove(temp);
    // The palette's and its style's new ids come from the clock.
    Substitute(bytes, paletteId, 0x5350414C00000000LL + number);
    // For number 1 the style becomes 0x5350535400000001.
    Substitute(bytes, styleId, 0x5350535400000000LL + number);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    out.write(bytes.data(), qint64(bytes.size()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the program's own code runs, so that standard paths lead to Qt's test locations
    // and not to the user's.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_particle_sprites <resource folder>\n");
        return 2;
    }
    const QString root = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath() + "/Sprites/";
    for (const Sprite& s : kDrawings)
        for (int n = 0; n < s.count; ++n) {
            // Each drawing is freed at the end of its pass, before the next is built.
            std::unique_ptr<GR_VectorDrawingObj> drawing(NewDrawing());
            Draw(*drawing, s, n);
            const QString path = root + s.prefix + QString::number(n + 1) + ".qvd";
            if (!WriteDrawing(path, *drawing)) {
                std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
                // The run ends at the first failure, and files already written stay in place.
                return 1;
            }
        }
    // The palettes come after the drawings, because WritePalette creates no folders and relies on
    // "Sprites/" being there. Numbers 1 to 3 are used here.
    const bool palettes = WritePalette(root + "sprites.qvcp", "sprites", kSprites, std::size(kSprites), 1)
                          && WritePalette(root + "sprites2.qvcp", "sprites2", kSprites2, std::size(kSprites2), 2)
                          && WritePalette(root + "splash.qvcp", "splash", kSplash, std::size(kSplash), 3);
    struct Named
    {
        // Serves as both the palette's name and the name of its file.
        const char* name;
        const Colour* colours;
        std::size_t count;
    };
    const Named blockbuster[] = {
        {"bottle", kBottle, std::size(kBottle)},
        {"brickwall", kBrickwall, std::size(kBrickwall)},
        {"glass", kGlass, std::size(kGlass)},
        {"magic", kMagic, std::size(kMagic)},
        {"celestial", kCelestial, std::size(kCelestial)},
        {"explosion", kExplosion, std::size(kExplosion)},
        {"electric", kElectric, std::size(kElectric)},
        {"smoke", kSmoke, std::size(kSmoke)},
        {"supernovaFire", kSupernovaFire, std::size(kSupernovaFire)},
        {"supernovaFire1", kSupernovaFire1, std::size(kSupernovaFire1)},
        {"fire", kFire, std::size(kFire)},
        {"firework", kFirework, std::size(kFirework)},
        {"supernovaLight", kSupernovaLight, std::size(kSupernovaLight)},
    };
    bool more = palettes;
    // Numbers go on from 4 in table order, up to 16. Inserting or moving a row changes the ids of
    // the palettes after it, so add new ones at the end.
    int number = 4;
    for (const Named& p : blockbuster)
        more = more && WritePalette(root + p.name + ".qvcp", p.name, p.colours, p.count, number++);
    // The folder is created even though nothing is written into it here.
    QDir().mkpath(root + "Textures");
    if (!more) {
        std::fprintf(stderr, "cannot write the palettes\n");
        return 1;
    }
    return 0;
}
