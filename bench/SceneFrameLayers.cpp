/*
 * Makes the same animated picture twice: as drawn levels in a scene and as an XML canvas for a
 * peer renderer. MakeLayers draws shapes in frame pixels with y down; Build converts them to model
 * units, adds a level with peg motion for each layer and records the levels in the Project.
 * WriteSif converts the same shapes to the peer's units and reads the motion back from the
 * recorded levels, so Build has to run first for the motion to be written. Layers and levels
 * belong together by position alone.
 */
#include "bench/SceneFrameLayers.h"

#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <ostream>
#include <random>
#include <string>

namespace SceneFrame {

namespace {

// A fixed generator with its own mapping to ranges, so that every library
// gives the same shapes.
class Dice
{
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {}
    // Divides by 2 to the power of 32, so the result starts at lo and stays below hi: a draw of
    // 2147483648 makes In(20, 110) give 65.
    double In(double lo, double hi) { return lo + (hi - lo) * (double(m_engine()) / 4294967296.0); }
    // Both ends are included and hi must not be below lo: Count(5, 10) adds a remainder of 0 to 5
    // to 5.
    int Count(int lo, int hi) { return lo + int(m_engine() % unsigned(hi - lo + 1)); }
    Rgba Colour()
    {
        const std::uint32_t v = m_engine();
        return Rgba{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), 255};
    }

private:
    std::mt19937 m_engine;
};

// Colours come from a small set, as in a drawing's palette.
constexpr int kSolidColours = 48;

} // namespace

// The shapes depend on the order of the dice calls. A call added, dropped or moved changes
// whatever is drawn after it, in this layer and the following ones.
std::vector<Layer> MakeLayers(Shape shape)
{
    Dice dice(2024);
    std::vector<Rgba> solids;
    for (int k = 0; k < kSolidColours; ++k)
        solids.push_back(dice.Colour());
    auto pick = [&] { return solids[std::size_t(dice.Count(0, kSolidColours - 1))]; };

    // A negative count gives an empty result; cast directly to size_t it would ask for a huge
    // vector.
    std::vector<Layer> layers(std::size_t(std::max(shape.layers, 0)));
    for (Layer& layer : layers) {
        for (int k = 0; k < shape.regions; ++k) {
            // A star-shaped blob around a centre.
            Region region;
            // Braces evaluate their items from left to right, so x is drawn before y with every
            // compiler; function arguments carry no such promise.
            const Point centre{dice.In(0, kWidth), dice.In(0, kHeight)};
            const double radius = dice.In(20, 110);
            const int corners = dice.Count(5, 10);
            for (int c = 0; c < corners; ++c) {
                // Corner c lies in the first 0.6 of its own sector, so the angles grow from corner
                // to corner and the outline does not cross itself. With 5 corners a sector is 72
                // degrees: corner 1 falls between 72 and 115.2, corner 2 not before 144.
                const double angle = 2 * std::numbers::pi * (c + dice.In(0, 0.6)) / corners;
                const double r = radius * dice.In(0.6, 1.0);
                region.outline.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
            }
            region.colour = pick();
            if (k < shape.gradientRegions) {
                region.gradient = true;
                // Drawn for gradient regions only, so a different gradientRegions count also
                // shifts the shapes that follow.
                region.to = pick();
                region.from = {centre.x - radius, centre.y};
                region.towards = {centre.x + radius, centre.y};
            }
            layer.regions.push_back(std::move(region));
        }
        for (int k = 0; k < shape.strokes; ++k) {
            // A wandering line of a few segments.
            Stroke stroke;
            Point at{dice.In(0, kWidth), dice.In(0, kHeight)};
            double heading = dice.In(0, 2 * std::numbers::pi);
            const int points = dice.Count(4, 9);
            for (int p = 0; p < points; ++p) {
                // Stored before the step, so the line begins at the drawn start. The walk is not
                // held inside the frame.
                stroke.points.push_back(at);
                heading += dice.In(-0.8, 0.8);
                const double step = dice.In(10, 40);
                at = {at.x + step * std::cos(heading), at.y + step * std::sin(heading)};
            }
            stroke.colour = pick();
            stroke.width = dice.In(1, 6);
            layer.strokes.push_back(std::move(stroke));
        }
    }
    return layers;
}

namespace {

// The scene camera's frame at depth 0 spans this many model units per
// pixel around the origin, y up.
constexpr double kModelPerPixel = 5000.0 / kWidth;

GR_Point2d ModelPoint(Point p)
{
    // The frame's centre becomes the origin and y is turned over. The left edge lands at x = -2500
    // and the right edge at 2500; y uses the same factor, so shapes keep their proportions.
    return GR_Point2d((p.x - kWidth / 2.0) * kModelPerPixel, (kHeight / 2.0 - p.y) * kModelPerPixel);
}

std::vector<GR_Point2d> ModelPoints(std::vector<Point> const& points)
{
    std::vector<GR_Point2d> model;
    for (Point const& p : points)
        model.push_back(ModelPoint(p));
    return model;
}

CM_Rgba ModelColour(Rgba c)
{
    return CM_Rgba(c.r, c.g, c.b, c.a);
}

// Where level n is by the last frame; it starts unmoved.
struct Motion
{
    double dx, dy;          // pixels
    double rotation, skew;  // degrees
    double scaleX, scaleY;
    double pivotX, pivotY;  // pixels from the frame's centre
};

// Worked out from n without the dice, so the motion leaves the shapes alone. For n = 0 it yields
// dx -60, dy -40, rotation -9, skew -4, scales 0.92 and 1.09 and a pivot at (-100, -90). A
// negative n would take the remainders out of their range.
Motion MotionOf(int n)
{
    return Motion{((n * 37) % 11 - 5) * 12.0,
                  ((n * 53) % 9 - 4) * 10.0,
                  ((n * 29) % 13 - 6) * 1.5,
                  ((n % 9) - 4) * 1.0,
                  1.0 + ((n % 5) - 2) * 0.04,
                  1.0 - ((n % 7) - 3) * 0.03,
                  ((n % 3) - 1) * 100.0,
                  ((n % 4) - 1.5) * 60.0};
}

void Animate(AS_VectorGraphicLevelObj& level, int n, int frames)
{
    const Motion m = MotionOf(n);
    const short last = short(frames - 1);
    AS_CommonPegLevel* peg = level.GetCommonPegLevel();
    // Transformation turns the drawing about the pivot but scales it about the origin, so scaling
    // must leave the pivot out here for both pictures to agree.
    peg->SetPivotAppliesToScaling(false);
    // Two keys: rest at frame 0 and the full offset at the last frame. The sign of dy changes
    // because pixels run down and model units up.
    peg->SetPegMotionPath(std::make_unique<C3DInterpolation>(
        C3DPoint(), 0, C3DPoint(0, 0, 0), last,
        C3DPoint(float(m.dx * kModelPerPixel), float(-m.dy * kModelPerPixel), 0), false));
    // The pivot itself travels from the origin to its end place, so Transformation has to read it
    // for each frame rather than once.
    peg->SetPegPivotPoint(std::make_unique<C3DInterpolation>(
        C3DPoint(), 0, C3DPoint(0, 0, 0), last,
        C3DPoint(float(m.pivotX * kModelPerPixel), float(-m.pivotY * kModelPerPixel), 0), false));
    peg->SetPegRotationAngle(std::make_unique<CSpline>(0.0f, 0, 0.0, last, m.rotation, true));
    peg->SetPegSkewingAngle(std::make_unique<CSpline>(0.0f, 0, 0.0, last, m.skew, true));
    peg->SetPegScaleEW(std::make_unique<CSpline>(1.0f, 0, 1.0, last, m.scaleX, true));
    peg->SetPegScaleNS(std::make_unique<CSpline>(1.0f, 0, 1.0, last, m.scaleY, true));
}

} // namespace

Project::Project()
    : project(std::make_unique<CAnimationSetObj>())
{
    project->SettingsChanged(24, int(kWidth), int(kHeight));
    scene = project->GetDopeSheetCount() == 1 ? project->GetDopeSheetAt(0) : project->AddDopeSheet(UT_String("S"));
    scene->AddDefaultCamera(int(kWidth), int(kHeight));
    scene->SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
}

// Defaulted here, where CAnimationSetObj is a complete type, since unique_ptr needs that to delete
// it.
Project::~Project() = default;

// Expects a Project that has not been built into: levels are appended while index restarts at 0,
// and WriteSif pairs layers with levels by position.
void Build(Project& into, std::vector<Layer> const& layers, int frames)
{
    CM_Palette& palette = SceneTests::PaletteOf(*into.project);
    long long nextId = 9000;
    // Gives each use a palette entry of its own, even for a repeated colour, because nextId grows
    // with each call.
    auto colour = [&](Rgba c) { return SceneTests::AddColour(palette, nextId++, ModelColour(c)); };
    int index = 0;
    for (Layer const& layer : layers) {
        GR_VectorDrawingObj* drawing = SceneTests::NewDrawing();
        for (Region const& region : layer.regions) {
            const std::vector<GR_Point2d> outline = ModelPoints(region.outline);
            if (region.gradient) {
                const GR_Point2d axis[] = {ModelPoint(region.from), ModelPoint(region.towards)};
                const CM_ColorId_t id = SceneTests::AddColour(palette, nextId++, ModelColour(region.colour),
                                                              CM_Color::eLinearGradient, ModelColour(region.to));
                SceneTests::AddFilledOutline(*drawing, outline.data(), int(outline.size()), id, axis);
            } else {
                SceneTests::AddFilledOutline(*drawing, outline.data(), int(outline.size()), colour(region.colour));
            }
        }
        for (Stroke const& stroke : layer.strokes) {
            const std::vector<GR_Point2d> points = ModelPoints(stroke.points);
            // The model's thickness is half the line's width.
            SceneTests::AddStroke(*drawing, points.data(), int(points.size()), colour(stroke.colour),
                                  stroke.width * 0.5 * kModelPerPixel);
        }
        into.drawings.push_back(drawing);
        // Later layers lie a little nearer the camera.
        AS_VectorGraphicLevelObj* level = SceneTests::AddDrawnLevel(*into.scene, UT_String("L" + std::to_string(index)),
                                                                    drawing, 0.01 * index, frames);
        Animate(*level, index, frames);
        into.levels.push_back(level);
        ++index;
    }
}

namespace {

// The peer's canvas: 100 pixels a unit, y up, origin in the middle.
constexpr double kPixelsPerUnit = 100.0;

// Fixed notation with six decimals and no exponent: 1/24 becomes 0.041667. snprintf cuts text
// beyond 31 characters instead of overrunning the buffer.
std::string Number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// From pixels to canvas units: a point 150 pixels right of the centre and 50 above it becomes 1.5,
// 0.5.
std::string Vector(Point p)
{
    return "<vector><x>" + Number((p.x - kWidth / 2.0) / kPixelsPerUnit) + "</x><y>"
           + Number((kHeight / 2.0 - p.y) / kPixelsPerUnit) + "</y></vector>";
}

// The attributes land right behind the tag name, so they must begin with a space, as the pos
// values in WriteGradientRegion do.
std::string Colour(Rgba c, char const* attributes = "")
{
    auto unit = [](std::uint8_t v) { return Number(v / 255.0); };
    return std::string("<color") + attributes + "><r>" + unit(c.r) + "</r><g>" + unit(c.g) + "</g><b>" + unit(c.b)
           + "</b><a>" + unit(c.a) + "</a></color>";
}

// The value goes in as it is, with nothing escaped, so callers pass finished markup.
std::string Param(char const* name, std::string const& value)
{
    return std::string("<param name=\"") + name + "\">" + value + "</param>\n";
}

std::string Real(double v)
{
    return "<real value=\"" + Number(v) + "\"/>";
}

std::string Bool(bool v)
{
    return std::string("<bool value=\"") + (v ? "true" : "false") + "\"/>";
}

std::string Integer(int v)
{
    return "<integer value=\"" + std::to_string(v) + "\"/>";
}

// Straight segments: zero tangents at every vertex.
std::string Spline(std::vector<Point> const& points, bool loop)
{
    std::string s = std::string("<bline type=\"bline_point\" loop=\"") + (loop ? "true" : "false") + "\">\n";
    for (Point const& p : points)
        s += "<entry><composite type=\"bline_point\"><point>" + Vector(p)
             + "</point><width><real value=\"1.0\"/></width><origin><real value=\"0.5\"/></origin>"
               "<split><bool value=\"false\"/></split><t1><vector><x>0</x><y>0</y></vector></t1>"
               "<t2><vector><x>0</x><y>0</y></vector></t2><split_radius><bool value=\"true\"/></split_radius>"
               "<split_angle><bool value=\"false\"/></split_angle></composite></entry>\n";
    return s + "</bline>";
}

void WriteRegion(std::ostream& out, Region const& region)
{
    out << "<layer type=\"region\" active=\"true\" version=\"0.1\">\n"
        << Param("amount", Real(1)) << Param("blend_method", Integer(0)) << Param("color", Colour(region.colour))
        << Param("antialias", Bool(true)) << Param("bline", Spline(region.outline, true)) << "</layer>\n";
}

void WriteGradientRegion(std::ostream& out, Region const& region)
{
    // The region, and the gradient painted onto it only.
    out << "<layer type=\"group\" active=\"true\" version=\"0.3\">\n<param name=\"canvas\"><canvas>\n";
    // Written first, hence below the gradient, which carries no outline of its own.
    WriteRegion(out, region);
    out << "<layer type=\"linear_gradient\" active=\"true\" version=\"0.0\">\n"
        << Param("amount", Real(1)) << Param("blend_method", Integer(13)) << Param("p1", Vector(region.from))
        << Param("p2", Vector(region.towards))
        << Param("gradient", "<gradient>" + Colour(region.colour, " pos=\"0.000000\"")
                                 + Colour(region.to, " pos=\"1.000000\"") + "</gradient>")
        << Param("loop", Bool(false)) << Param("zigzag", Bool(false)) << "</layer>\n";
    out << "</canvas></param>\n</layer>\n";
}

// A model length in the peer's units.
double PeerUnits(double model)
{
    // Needs no change of sign, as y runs up on both sides. 5000 model units are kWidth pixels, or
    // kWidth / 100 canvas units.
    return model / kModelPerPixel / kPixelsPerUnit;
}

// Unlike Vector, neither shifts nor flips. It also carries the scale pair, which are plain factors
// and not lengths.
std::string PeerVector(double x, double y)
{
    return "<vector><x>" + Number(x) + "</x><y>" + Number(y) + "</y></vector>";
}

// The level's placing at every frame, as the peer's group transformation:
// the scaled and skewed drawing turned about the pivot and moved, that is
// turned about the origin and moved by the path plus what turning about the
// pivot adds.
std::string Transformation(AS_VectorGraphicLevelObj& level)
{
    std::string offset, angle, skew, scale;
    // Times are in seconds, so frame 12 becomes 0.5. The 24 must match the fps that WriteSif
    // declares.
    auto waypoint = [](int frame, std::string const& value) {
        return "<waypoint time=\"" + Number(frame / 24.0) + "\" before=\"linear\" after=\"linear\">" + value
               + "</waypoint>\n";
    };
    // With one waypoint per frame, each whole frame takes the level's own value, whatever curve
    // lies between its keys.
    for (int f = 0; f < kFrames; ++f) {
        const C3DPoint t = level.GetPegMotionPathValueAt(f);
        const C3DPoint p = level.GetPegPivotPointValueAt(f, false);
        const double a = level.GetPegStaticRotation() + level.GetPegRotationAngleValueAt(f);
        const double r = a * std::numbers::pi / 180.0;
        const double px = p.x, py = p.y;
        // Turning x about a pivot p is R(x - p) + p, which is Rx plus p - Rp; that remainder goes
        // into the offset. With p = (100, 0) and 90 degrees, Rp is (0, 100), the offset gains
        // (100, -100) and the pivot point stays put.
        const double ox = t.x + px - (px * std::cos(r) - py * std::sin(r));
        const double oy = t.y + py - (px * std::sin(r) + py * std::cos(r));
        offset += waypoint(f, PeerVector(PeerUnits(ox), PeerUnits(oy)));
        angle += waypoint(f, "<angle value=\"" + Number(a) + "\"/>");
        skew += waypoint(f, "<angle value=\"" + Number(level.GetPegStaticSkewing() + level.GetPegSkewingAngleValueAt(f))
                                + "\"/>");
        scale += waypoint(f, PeerVector(level.GetPegStaticScaleEW() * level.GetPegScaleEWValueAt(f),
                                        level.GetPegStaticScaleNS() * level.GetPegScaleNSValueAt(f)));
    }
    return "<param name=\"origin\">" + PeerVector(0, 0) + "</param>\n"
           + "<param name=\"transformation\"><composite type=\"transformation\">\n"
           + "<offset><animated type=\"vector\">\n" + offset + "</animated></offset>\n"
           + "<angle><animated type=\"angle\">\n" + angle + "</animated></angle>\n"
           + "<skew_angle><animated type=\"angle\">\n" + skew + "</animated></skew_angle>\n"
           + "<scale><animated type=\"vector\">\n" + scale + "</animated></scale>\n"
           + "</composite></param>\n";
}

void WriteStroke(std::ostream& out, Stroke const& stroke)
{
    // The peer takes the full line width, where Build passes half of it: 5 pixels become 0.05
    // units here.
    out << "<layer type=\"outline\" active=\"true\" version=\"0.2\">\n"
        << Param("amount", Real(1)) << Param("blend_method", Integer(0)) << Param("color", Colour(stroke.colour))
        << Param("antialias", Bool(true)) << Param("bline", Spline(stroke.points, false))
        << Param("width", Real(stroke.width / kPixelsPerUnit)) << Param("sharp_cusps", Bool(true))
        << Param("round_tip[0]", Bool(true)) << Param("round_tip[1]", Bool(true)) << "</layer>\n";
}

} // namespace

void WriteSif(std::ostream& out, std::vector<Layer> const& layers, Project& project)
{
    const double halfW = kWidth / 2.0 / kPixelsPerUnit, halfH = kHeight / 2.0 / kPixelsPerUnit;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<canvas version=\"1.2\" width=\"" << kWidth << "\" height=\"" << kHeight << "\" xres=\"2834.645669\""
        << " yres=\"2834.645669\" view-box=\"" << Number(-halfW) << ' ' << Number(halfH) << ' ' << Number(halfW) << ' '
        << Number(-halfH) << "\" antialias=\"1\" fps=\"24.000\" begin-time=\"0f\" end-time=\"" << (kFrames - 1)
        << "f\" bgcolor=\"1.000000 1.000000 1.000000 1.000000\">\n"
        << "<name>Scene frame</name>\n";
    // A solid white background, as the scene's.
    out << "<layer type=\"SolidColor\" active=\"true\" version=\"0.1\">\n"
        << Param("color", Colour(Rgba{255, 255, 255, 255})) << "</layer>\n";
    // The first layer in the file is the lowest.
    int index = 0;
    // Going from lowest to highest matches Build, which moves each later layer nearer the camera.
    for (Layer const& layer : layers) {
        out << "<layer type=\"group\" active=\"true\" version=\"0.3\" desc=\"L" << index << "\">\n";
        // A layer past the end of project.levels gets no transformation and is written unmoved.
        if (std::size_t(index) < project.levels.size())
            out << Transformation(*project.levels[std::size_t(index)]);
        ++index;
        out << "<param name=\"canvas\"><canvas>\n";
        // Regions come before strokes, as in Build, so the strokes lie on top.
        for (Region const& region : layer.regions)
            region.gradient ? WriteGradientRegion(out, region) : WriteRegion(out, region);
        for (Stroke const& stroke : layer.strokes)
            WriteStroke(out, stroke);
        out << "</canvas></param>\n</layer>\n";
    }
    out << "</canvas>\n";
}

} // namespace SceneFrame
