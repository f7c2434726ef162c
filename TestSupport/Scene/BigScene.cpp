/*
 * Builds a large scene from a shape. BuildBigScene sets the project up, fills the palette, then
 * makes each level in turn: its drawings, their deep copies, the cell exposure and the peg
 * animation. A single seeded Dice feeds the colours, centres and drawings in one sequence, so an
 * added or removed draw changes whatever comes after it. Sizes are given in pixels and turned into
 * model units by modelPerPixel.
 */
#include "TestSupport/Scene/BigScene.h"

#include "Service/Drawing/GR_Layer.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Functions/C3DInterpolation.h"
#include "Service/Functions/CSpline.h"
#include "Service/Persistence/DB_CopyObject.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_CommonPegLevel.h"
#include "Service/Scene/AS_DopeSheetDrawingObj.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CAnimationSetObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "TestSupport/Scene/SceneTestSupport.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace SceneTests {

namespace {

// A fixed generator mapped to ranges by hand, so that every library gives
// the same scene.
class Dice
{
public:
    explicit Dice(unsigned seed)
        : m_engine(seed)
    {}
    double In(double lo, double hi) { return lo + (hi - lo) * (double(m_engine()) / 4294967296.0); }
    // Both ends can come up: Count(6, 14) adds a remainder of 0 to 8 to 6. hi must not be below
    // lo.
    int Count(int lo, int hi) { return lo + int(m_engine() % unsigned(hi - lo + 1)); }

private:
    std::mt19937 m_engine;
};

constexpr int kColours = 40;

// One drawing of an element: its regions first, then its lines, all
// wandering a little from the element's centre so that the drawings of a
// cycle look alike.
GR_VectorDrawingObj* Drawing(Dice& dice, BigSceneShape const& shape, GR_Point2d centre, double modelPerPixel,
                             std::vector<CM_ColorId_t> const& colours, CM_ColorId_t gradient, long long& strokes)
{
    GR_VectorDrawingObj* drawing = NewDrawing();
    auto colour = [&] { return colours[std::size_t(dice.Count(0, int(colours.size()) - 1))]; };
    const double spread = 260 * modelPerPixel;
    for (int k = 0; k < shape.regions; ++k) {
        const GR_Point2d at(centre.x + dice.In(-spread, spread), centre.y + dice.In(-spread, spread));
        const double radius = dice.In(20, 90) * modelPerPixel;
        const int corners = dice.Count(6, 14);
        std::vector<GR_Point2d> outline;
        for (int c = 0; c < corners; ++c) {
            // Each corner stays in the first 0.6 of its own sector, so the angles rise from corner
            // to corner and the outline goes round the centre once without crossing itself.
            const double angle = 2 * std::numbers::pi * (c + dice.In(0, 0.6)) / corners;
            const double r = radius * dice.In(0.6, 1.0);
            outline.emplace_back(at.x + r * std::cos(angle), at.y + r * std::sin(angle));
        }
        // The first region of each drawing carries the gradient, its axis running across the
        // region from left to right; the others take a colour picked from the list.
        if (k == 0) {
            const GR_Point2d axis[] = {{at.x - radius, at.y}, {at.x + radius, at.y}};
            AddFilledOutline(*drawing, outline.data(), int(outline.size()), gradient, axis);
        } else {
            AddFilledOutline(*drawing, outline.data(), int(outline.size()), colour());
        }
        ++strokes;
    }
    for (int k = 0; k < shape.strokes; ++k) {
        std::vector<GR_Point2d> points;
        GR_Point2d at(centre.x + dice.In(-spread, spread), centre.y + dice.In(-spread, spread));
        double heading = dice.In(0, 2 * std::numbers::pi);
        const int count = dice.Count(6, 24);
        for (int p = 0; p < count; ++p) {
            points.push_back(at);
            heading += dice.In(-0.5, 0.5);
            const double step = dice.In(4, 14) * modelPerPixel;
            at = GR_Point2d(at.x + step * std::cos(heading), at.y + step * std::sin(heading));
        }
        AddStroke(*drawing, points.data(), int(points.size()), colour(), dice.In(0.5, 3) * modelPerPixel);
        ++strokes;
    }
    return drawing;
}

void Animate(AS_VectorGraphicLevelObj& level, int n, int frames, double modelPerPixel)
{
    AS_CommonPegLevel* peg = level.GetCommonPegLevel();
    const short last = short(frames - 1);
    // Movement follows from the level's number and uses no dice. Level 1 gets 37 % 11 - 5 = -1 and
    // 53 % 9 - 4 = 4, so dx is -14 and dy 36 pixels; the offsets stay within 70 and 36 pixels
    // either way.
    const double dx = ((n * 37) % 11 - 5) * 14.0, dy = ((n * 53) % 9 - 4) * 9.0;
    peg->SetPegMotionPath(std::make_unique<C3DInterpolation>(
        C3DPoint(), 0, C3DPoint(0, 0, 0), last, C3DPoint(float(dx * modelPerPixel), float(-dy * modelPerPixel), 0),
        false));
    // Level 1 turns by (29 % 13 - 6) * 1.5 = -4.5 at the last frame and scales to 1 - 0.04 = 0.96.
    peg->SetPegRotationAngle(std::make_unique<CSpline>(0.0f, 0, 0.0, last, ((n * 29) % 13 - 6) * 1.5, true));
    peg->SetPegScaleEW(std::make_unique<CSpline>(1.0f, 0, 1.0, last, 1.0 + ((n % 5) - 2) * 0.04, true));
}

} // namespace

BigScene BuildBigScene(CAnimationSetObj& project, CDopeSheetObj& scene, BigSceneShape const& shape)
{
    project.SettingsChanged(shape.rate, shape.width, shape.height);
    scene.AddDefaultCamera(shape.width, shape.height);
    // The scene camera's frame at depth 0 spans 5000 model units across.
    const double modelPerPixel = 5000.0 / shape.width;

    BigScene made;
    made.scene = &scene;
    Dice dice(153);
    CM_Palette& palette = PaletteOf(project);
    // The colours take ids 15300 to 15339 and the gradient 15340.
    long long nextId = 15300;
    std::vector<CM_ColorId_t> colours;
    for (int k = 0; k < kColours; ++k)
        colours.push_back(AddColour(palette, nextId++,
                                    CM_Rgba(dice.Count(0, 255), dice.Count(0, 255), dice.Count(0, 255), 255)));
    const CM_ColorId_t gradient = AddColour(palette, nextId++, CM_Rgba(250, 200, 40, 255), CM_Color::eLinearGradient,
                                            CM_Rgba(40, 90, 220, 255));

    const int perLevel = shape.drawn + shape.copies;
    for (int n = 0; n < shape.levels; ++n) {
        AS_VectorGraphicLevelObj* level =
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Element " + std::to_string(n + 1)), scene.GetNextLevelId());
        const GR_Point2d centre(dice.In(-0.35, 0.35) * shape.width * modelPerPixel,
                                dice.In(-0.3, 0.3) * shape.height * modelPerPixel);
        std::vector<GR_VectorDrawingObj*> drawings;
        for (int d = 0; d < perLevel; ++d) {
            GR_VectorDrawingObj* drawing = nullptr;
            // With 8 drawn and 4 copies, drawings 8 to 11 copy 0 to 3. With more copies than
            // originals the index runs on into earlier copies, as the list has grown by then. At
            // least one drawing must be drawn anew.
            if (d < shape.drawn) {
                drawing = Drawing(dice, shape, centre, modelPerPixel, colours, gradient, made.strokes);
            } else {
                // As Duplicate Drawing does: the object stream's deep copy.
                DB_CopyObject(drawings[std::size_t(d - shape.drawn) % drawings.size()], drawing,
                              project.GetMainPaletteList(), scene.GetId());
                if (!drawing)
                    continue;
                // Copies bypass the counter in Drawing, so their strokes are counted from the
                // first layer.
                made.strokes += drawing->GetLayerAt(0u) ? drawing->GetLayerAt(0u)->GetStrokeCount() : 0;
            }
            // Ids start at 1 and follow the loop, which the exposure below relies on when it turns
            // a list index into an id.
            AS_DopeSheetDrawingObj* cell = level->GetCommon()->InsertDrawing(DopeSheetDrawingId(d + 1));
            // Named as the exposure sheet names new drawings: each has a file.
            cell->SetNameSuffix(UT_String(std::to_string(d + 1)));
            cell->SetDrawingObj(drawing);
            drawings.push_back(drawing);
            made.drawings.push_back(drawing);
        }
        // The cycle's cells over and over, each element a little later in
        // its cycle than the one behind it.
        const int hold = std::max(shape.hold, 1);
        // Level 3 with 12 drawings held for 2 frames shows index 3 at frame 0, 11 at frame 16 and
        // 0 again at frame 18. A hold below 1 was raised to 1, or the loop would not advance.
        for (int frame = 0; frame < shape.frames; frame += hold) {
            const int cell = (frame / hold + n) % int(drawings.size());
            // The last hold is cut at the scene's end: 5 frames held by 2 leave 1 frame for the
            // third cell.
            level->SetCellDrawingId(DopeSheetDrawingId(cell + 1), unsigned(frame),
                                    unsigned(std::min(hold, shape.frames - frame)));
        }
        level->SetElementOffsetFB(0.01 * n);
        scene.AddLevel(level);
        Animate(*level, n, shape.frames, modelPerPixel);
        made.levels.push_back(level);
    }
    return made;
}

} // namespace SceneTests
