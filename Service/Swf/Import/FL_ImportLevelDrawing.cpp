/*
 * Turns the frames of a movie into cells of drawing levels and feeds the pegs and colour effects
 * that belong to them. The constructor counts the objects of each frame, makes the levels, chooses
 * the stacking order and only then makes the peg and colour importers. ImportFrame walks a frame
 * once into m_placed and m_tags, which the later steps share. After the last frame the caller
 * still has to finish the drawings and update the pegs and the colour transforms, as these gather
 * their values during the frames.
 */
#include "Service/Swf/Import/FL_ImportLevelDrawing.h"

#include "Service/Commands/DC_Level.h"
#include "Service/Drawing/GR_VectorDrawingObj.h"
#include "Service/Scene/AS_CommonDrawingLevel.h"
#include "Service/Scene/AS_DrawingLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"
#include "Service/Swf/Import/FL_ImportColourTrans.h"
#include "Service/Swf/Import/FL_ImportPeg.h"
#include "Service/Swf/Model/FL_Geometry.h"
#include "Service/Swf/Model/FL_Movie.h"
#include "Service/Swf/Model/FL_Text.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>

namespace {

// The id from the placement: a walk over every frame never visits the
// characters for it.
unsigned IdOf(const flaCharacterInfo& info)
{
    return info.GetCharacter() ? unsigned(info.GetCharacterId()) : 0u;
}

} // namespace

// Uses the tags kept from the constructor's count when there are any, and walks the frame again
// otherwise. Both ways give the same ids and positions in the same order, so the stacking order
// does not depend on which was taken.
void FL_FrameDepthDrawing::ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const
{
    if (m_importer.GetKeptObjects(frame, out))
        return;
    out.reserve(std::size_t(frame.GetCharacterCount()));
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next())
        out.push_back({IdOf(walk.Get()), walk.GetIndex()});
}

unsigned FL_FrameDepthDrawing::ObjectCount(const flaFrame& frame) const
{
    return m_importer.GetFrameDrawingCount(frame);
}

// The frame depth gets m_levels while it is still empty and holds it by reference, so the levels
// have to be in place before it is used. Each early return below leaves m_pegs and m_colours null,
// which the other methods check for.
FL_ImportLevelDrawing::FL_ImportLevelDrawing(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie,
                                             FL_FlashImportPalette& palette, const VS_Matrix& matrix)
    : m_scene(scene)
    , m_type(std::make_unique<FL_DrawingCharacterType>(palette, matrix))
    , m_builders(std::make_unique<FL_DrawingBuilders>(palette, FL_DrawingBuilders::DefaultThreads()))
    , m_depth(std::make_unique<FL_FrameDepth>(m_levels))
    , m_objects(std::make_unique<FL_FrameDepthDrawing>(*this))
    , m_movie(movie)
{
    unsigned most = 0;
    m_frameCounts.reserve(std::size_t(std::max(0, movie.GetFrameCount())));
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame* frame = movie.GetFrame(f);
        FrameObjects objects;
        // The limit is tested before a frame is added, so the last kept frame may run past it. A
        // frame that comes later keeps kNotKept, passes a null list and is only counted.
        if (m_kept.size() < kMostKept)
            objects.first = m_kept.size();
        objects.count = CountFrameDrawings(*frame, objects.first == kNotKept ? nullptr : &m_kept);
        m_frameCounts.emplace(frame, objects);
        most = std::max(most, objects.count);
    }
    // Kept only for the stacking order, chosen below when levels are made.
    const auto forget = [this] {
        m_kept = {};
        // The starts are reset together with the list, or they would point into tags that are
        // gone.
        for (auto& [frame, objects] : m_frameCounts)
            objects.first = kNotKept;
    };
    if (most == 0 || most > kMaxLevels)
        forget();
    if (most == 0)
        return;
    if (most > kMaxLevels) {
        m_problem = UT_String(QCoreApplication::translate(
            "QObject", "A frame of the movie shows more objects than can be made levels; its shapes were not imported."));
        return;
    }
    m_levels.reserve(most);
    CreateMainLevel(name, unsigned(movie.GetFrameCount()));
    if (m_levels.empty()) {
        forget();
        m_problem = UT_String(QCoreApplication::translate(
            "QObject", "The drawing level of the movie could not be made; its shapes were not imported."));
        return;
    }
    // The main level serves one object itself: a busiest frame of 5 objects needs 4 clones.
    CreateClonedLevels(most - 1);
    // Found once: every object of every frame is set on one of them.
    m_levelPtrs.reserve(m_levels.size());
    for (DopeSheetLevelId id : m_levels) {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_scene.GetLevelPtr(id));
        if (level)
            level->ReserveCells(std::size_t(movie.GetFrameCount()));
        // A level that is not a drawing level is stored as null rather than left out, so that the
        // indices stay in step with m_levels.
        m_levelPtrs.push_back(level);
    }
    // Has to come before forget, as it lists the objects of the frames through the kept tags.
    m_depth->BuildMasterDepth(movie, m_objects.get());
    forget();
    m_pegs = std::make_unique<FL_ImportPeg>(scene, name, movie, m_levels, *m_depth);
    m_colours = std::make_unique<FL_ImportColourTrans>(scene, name, movie, most, m_levels, *m_depth);
}

// The builders go first; left to the order of the members, they would outlive the colours and
// pegs. The colour importer holds a reference to m_depth, which is still alive here.
FL_ImportLevelDrawing::~FL_ImportLevelDrawing()
{
    m_builders.reset();
    m_colours.reset();
    m_pegs.reset();
}

// A frame that the constructor did not count is walked on the spot, and the result is not
// remembered.
unsigned FL_ImportLevelDrawing::GetFrameDrawingCount(const flaFrame& frame) const
{
    const auto known = m_frameCounts.find(&frame);
    return known != m_frameCounts.end() ? known->second.count : CountFrameDrawings(frame);
}

bool FL_ImportLevelDrawing::GetKeptObjects(const flaFrame& frame,
                                           std::vector<FL_FrameDepthObjects::ObjectDepthTag>& out) const
{
    const auto known = m_frameCounts.find(&frame);
    // kNotKept is tested before the sum, because it is the largest size_t: adding a count of 1
    // would wrap to 0 and pass the size test.
    if (known == m_frameCounts.end() || known->second.first == kNotKept
        || known->second.first + known->second.count > m_kept.size())
        return false;
    const auto from = m_kept.begin() + std::ptrdiff_t(known->second.first);
    out.insert(out.end(), from, from + std::ptrdiff_t(known->second.count));
    return true;
}

unsigned FL_ImportLevelDrawing::CountFrameDrawings(const flaFrame& frame,
                                                   std::vector<FL_FrameDepthObjects::ObjectDepthTag>* kept) const
{
    // Every object a walk of the frame meets is one of the movie's placed
    // characters, which the drawing levels take.
    unsigned count = 0;
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next()) {
        if (kept)
            kept->push_back({IdOf(walk.Get()), walk.GetIndex()});
        ++count;
    }
    return count;
}

void FL_ImportLevelDrawing::CreateMainLevel(const UT_String& name, unsigned)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    DC_Level::DC_CreateLevel(&m_scene, 1, m_scene.UniqLevelName(name), eVectorDrawingLevel, 0, ids, commons);
    // On failure m_levels stays empty, which the constructor reports as a problem.
    if (ids.size() == 1)
        m_levels.push_back(ids.front());
}

void FL_ImportLevelDrawing::CreateClonedLevels(unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        DopeSheetLevelId clone = AS_NoLevelId;
        // A clone that fails is skipped, so there may be fewer levels than the busiest frame has
        // objects.
        if (DC_Level::DC_CloneLevel(&m_scene, m_levels.front(), clone, true) && clone != AS_NoLevelId)
            m_levels.push_back(clone);
    }
}

// Takes over the drawing: it goes to the new entry, or is deleted here when no entry can be made.
DopeSheetDrawingId FL_ImportLevelDrawing::AddDrawing(unsigned position, GR_DrawingObj* drawing, unsigned frame)
{
    AS_DopeSheetDrawingObj* entry = AddEntry(position, frame);
    if (!entry) {
        delete drawing;
        return AS_NoDrawingId;
    }
    entry->SetDrawingObj(drawing);
    return entry->GetDrawingId();
}

AS_DopeSheetDrawingObj* FL_ImportLevelDrawing::AddEntry(unsigned position, unsigned frame)
{
    AS_DrawingLevelObj* level = LevelAt(position);
    if (!level)
        return nullptr;
    auto next = m_nextName.find(level->GetLevelId());
    if (next == m_nextName.end()) {
        AS_CommonDrawingLevel* common = level->GetCommon();
        // The counter starts at the level's own next name, or at 1 without a common level. If that
        // name is 7, the drawings made here are called 7, 8, 9 and so on.
        next = m_nextName.emplace(level->GetLevelId(), common ? UT_W2Int(common->GetNextDrawingName()) : 1).first;
    }
    AS_DopeSheetDrawingObj* entry = level->CreateDopeSheetDrawingObj(UT_String(std::to_string(next->second++)));
    if (entry)
        level->SetCellDrawingId(entry->GetDrawingId(), frame);
    return entry;
}

// The order of the steps matters: the depths decide which level each drawing goes to, and
// ImportDrawing fills m_shown, which decides which objects pass on a matrix and a colour.
void FL_ImportLevelDrawing::ImportFrame(const flaFrame& frame, unsigned index, unsigned, FL_ValueCompactor& compactor,
                                        const VS_Matrix& frameMatrix, FL_GeometryToDrawing& map)
{
    if (m_levels.empty())
        return;
    // One walk of the frame serves its depths, drawings, pegs and colours.
    m_placed.clear();
    m_tags.clear();
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next()) {
        Placed& placed = m_placed.emplace_back();
        placed.character = walk.Get().GetCharacter();
        placed.id = walk.Get().GetCharacterId();
        map.Prefetch(placed.id);
        placed.position = walk.GetIndex();
        // The matrix and the colour are read only if there is an importer to take them.
        if (m_pegs)
            walk.GetMatrix(placed.matrix);
        if (m_colours)
            walk.GetColorTransform(placed.colour);
        m_tags.push_back({IdOf(walk.Get()), placed.position});
    }
    // This sorts m_tags by position, while m_placed keeps the order of the walk.
    m_depth->PrepareFrameDepth(m_tags);
    ImportDrawing(index, map);
    ImportPegAndColour(index, compactor, frameMatrix);
}

// Answers for the frame last given to PrepareFrameDepth. The result is null for a position that
// has no level there, and for a level the constructor could not find as a drawing level.
AS_DrawingLevelObj* FL_ImportLevelDrawing::LevelAt(unsigned position) const
{
    const int k = m_depth->FindLevelIndex(position);
    return k < 0 || std::size_t(k) >= m_levelPtrs.size() ? nullptr : m_levelPtrs[std::size_t(k)];
}

bool FL_ImportLevelDrawing::Shown(unsigned position) const
{
    // The binary search needs m_shown in ascending order, which ImportDrawing ensures at its end.
    return std::binary_search(m_shown.begin(), m_shown.end(), position);
}

void FL_ImportLevelDrawing::ImportPegAndColour(unsigned index, FL_ValueCompactor& compactor,
                                               const VS_Matrix& frameMatrix)
{
    if (!m_pegs && !m_colours)
        return;
    // The pegs take the matrices and the colour levels the transforms of
    // the objects given a drawing.
    std::vector<FL_ImportPeg::ObjectTag>& places = m_placeTags;
    std::vector<FL_ImportColourTrans::ObjectTag>& colours = m_colourTags;
    places.clear();
    colours.clear();
    places.reserve(m_placed.size());
    for (const Placed& placed : m_placed) {
        // An object without a drawing has no cell on its level in this frame, so its matrix and
        // colour must not move or tint that level.
        if (!Shown(unsigned(placed.position)))
            continue;
        if (m_pegs)
            places.push_back({placed.matrix.Get(), placed.position});
        if (!m_colours)
            continue;
        const flaColorXForm& c = placed.colour.Get();
        if (!c.HasMultiply() && !c.HasAdd())
            continue;
        FL_ImportColourTrans::ObjectTag tag(placed.position);
        if (c.HasMultiply()) {
            // The factor is 1/256, so a stored multiplier of 256 becomes 1.0 and 128 becomes 0.5.
            // The offsets further down are passed on unscaled.
            tag.m_mul[0] = c.m_mulR * 0.00390625;
            tag.m_mul[1] = c.m_mulG * 0.00390625;
            tag.m_mul[2] = c.m_mulB * 0.00390625;
            tag.m_mul[3] = c.m_mulA * 0.00390625;
        }
        if (c.HasAdd()) {
            tag.m_add[0] = c.m_addR;
            tag.m_add[1] = c.m_addG;
            tag.m_add[2] = c.m_addB;
            tag.m_add[3] = c.m_addA;
        }
        // A transform may be present and still change nothing, such as multipliers of 256 with no
        // offsets; it is dropped here.
        if (!tag.IsIdentity())
            colours.push_back(tag);
    }
    if (m_pegs)
        m_pegs->ImportFrame(places, index, compactor, frameMatrix);
    if (m_colours)
        m_colours->ImportFrame(colours, index);
}

void FL_ImportLevelDrawing::FinishDrawings()
{
    m_builders->Collect(true);
}

bool FL_ImportLevelDrawing::UpdatePegs()
{
    // There are no pegs when the constructor made no levels. That counts as success here, and
    // GetProblem tells whether something went wrong.
    return m_pegs ? m_pegs->UpdatePegs() : true;
}

void FL_ImportLevelDrawing::UpdateColourTransforms()
{
    if (m_colours)
        m_colours->UpdateTransform();
}

// Gives each placed object a cell at the frame: a known character reuses its drawing, a new one is
// made into a drawing and remembered in the map. Positions that got a cell go into m_shown.
void FL_ImportLevelDrawing::ImportDrawing(unsigned index, FL_GeometryToDrawing& map)
{
    m_shown.clear();
    for (const Placed& placed : m_placed) {
        flaCharacter* character = placed.character;
        const auto position = unsigned(placed.position);
        // A character already made a drawing is the common case: found by
        // its id before anything asks what kind of character it is.
        const DopeSheetDrawingId known = map.Find(character, placed.id);
        if (known != FL_GeometryToDrawing::kNone) {
            if (AS_DrawingLevelObj* level = LevelAt(position)) {
                // The drawing is set by id on the level the object has in this frame, which need
                // not be the level it was made on.
                level->SetCellDrawingId(known, index);
                m_shown.push_back(position);
            }
            continue;
        }
        // Other kinds of characters get no cell and are left out of m_shown.
        auto* base = dynamic_cast<flaCharacterBase*>(character);
        if (!base)
            continue;
        GR_VectorDrawingObj* drawing = nullptr;
        if (auto* text = dynamic_cast<flaTextGeometry*>(base)) {
            // The outline is read between BuildBloated and DestroyBloated, so the drawing has to
            // be created before the second call. Unlike a shape, a text is finished on this
            // thread.
            text->BuildBloated(m_movie);
            if (const flaGlyphGeometry* outline = text->getDrawing())
                drawing = m_type->CreateDrawing(*outline);
            text->DestroyBloated();
        } else if (auto* shape = dynamic_cast<flaGeometry*>(base)) {
            // Its strokes and topology are built beside this thread.
            shape->BuildBloated();
            GR_VectorDrawingObj* begun = m_type->BeginDrawing(*shape, m_builders->Next());
            shape->DestroyBloated();
            AS_DopeSheetDrawingObj* entry = AddEntry(position, index);
            if (!entry) {
                // The builders have not been given the drawing yet, so it still has to be deleted
                // here.
                delete begun;
                continue;
            }
            m_builders->Add(begun, *entry);
            // The id is remembered before the drawing is finished, so the same character met
            // again, even later in this frame, shares the entry instead of being built twice.
            map.Add(base, entry->GetDrawingId());
            m_shown.push_back(position);
            continue;
        }
        // A text without an outline is not put in the map, so it is tried again the next time it
        // shows.
        if (!drawing)
            continue;
        const DopeSheetDrawingId id = AddDrawing(position, drawing, index);
        if (id != AS_NoDrawingId) {
            map.Add(base, id);
            m_shown.push_back(position);
        }
    }
    m_builders->Collect(false);
    // The walk's positions rise, so the list is in order already.
    if (!std::is_sorted(m_shown.begin(), m_shown.end()))
        std::sort(m_shown.begin(), m_shown.end());
}

// Appends the drawing levels, then those of the pegs, then those of the colours. The colour levels
// are made in UpdateColourTransforms, so a call before it leaves them out.
void FL_ImportLevelDrawing::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_levels.begin(), m_levels.end());
    if (m_pegs)
        m_pegs->GetCreatedLevels(out);
    if (m_colours)
        m_colours->GetCreatedLevels(out);
}
