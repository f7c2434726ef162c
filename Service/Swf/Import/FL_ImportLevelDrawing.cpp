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
#include "Service/UtilitiesSrv/UT_FormatMessage.h"

#include <QCoreApplication>

#include <algorithm>

void FL_FrameDepthDrawing::ListObjects(std::vector<ObjectDepthTag>& out, const flaFrame& frame) const
{
    out.reserve(std::size_t(frame.GetCharacterCount()));
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next())
        if (m_importer.GetCharacterType().CanImport(walk.Get().GetCharacter()))
            out.push_back({unsigned(walk.Get().GetCharacter()->GetId()), walk.GetIndex()});
}

unsigned FL_FrameDepthDrawing::ObjectCount(const flaFrame& frame) const
{
    return m_importer.GetFrameDrawingCount(frame);
}

FL_ImportLevelDrawing::FL_ImportLevelDrawing(CDopeSheetObj& scene, const UT_String& name, const flaMovie& movie,
                                             FL_FlashImportPalette& palette, const VS_Matrix& matrix)
    : m_scene(scene)
    , m_type(std::make_unique<FL_DrawingCharacterType>(movie, palette, matrix))
    , m_depth(std::make_unique<FL_FrameDepth>(m_levels))
    , m_objects(std::make_unique<FL_FrameDepthDrawing>(*this))
    , m_movie(movie)
{
    unsigned most = 0;
    m_frameCounts.reserve(std::size_t(std::max(0, movie.GetFrameCount())));
    for (int f = 0; f < movie.GetFrameCount(); ++f) {
        const flaFrame* frame = movie.GetFrame(f);
        const unsigned count = CountFrameDrawings(*frame);
        m_frameCounts.emplace(frame, count);
        most = std::max(most, count);
    }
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
        m_problem = UT_String(QCoreApplication::translate(
            "QObject", "The drawing level of the movie could not be made; its shapes were not imported."));
        return;
    }
    CreateClonedLevels(most - 1);
    m_depth->BuildMasterDepth(movie, m_objects.get());
    m_pegs = std::make_unique<FL_ImportPeg>(scene, name, movie, m_levels, *m_depth);
    m_colours = std::make_unique<FL_ImportColourTrans>(scene, name, movie, most, m_levels, *m_depth);
}

FL_ImportLevelDrawing::~FL_ImportLevelDrawing()
{
    m_colours.reset();
    m_pegs.reset();
}

unsigned FL_ImportLevelDrawing::GetFrameDrawingCount(const flaFrame& frame) const
{
    const auto known = m_frameCounts.find(&frame);
    return known != m_frameCounts.end() ? known->second : CountFrameDrawings(frame);
}

unsigned FL_ImportLevelDrawing::CountFrameDrawings(const flaFrame& frame) const
{
    unsigned count = 0;
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next())
        if (m_type->CanImport(walk.Get().GetCharacter()))
            ++count;
    return count;
}

void FL_ImportLevelDrawing::CreateMainLevel(const UT_String& name, unsigned)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> commons;
    DC_Level::DC_CreateLevel(&m_scene, 1, m_scene.UniqLevelName(name), eVectorDrawingLevel, 0, ids, commons);
    if (ids.size() == 1)
        m_levels.push_back(ids.front());
}

void FL_ImportLevelDrawing::CreateClonedLevels(unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        DopeSheetLevelId clone = AS_NoLevelId;
        if (DC_Level::DC_CloneLevel(&m_scene, m_levels.front(), clone, true) && clone != AS_NoLevelId)
            m_levels.push_back(clone);
    }
}

DopeSheetDrawingId FL_ImportLevelDrawing::AddDrawing(unsigned position, GR_DrawingObj* drawing, unsigned frame)
{
    auto* level = dynamic_cast<AS_DrawingLevelObj*>(m_scene.GetLevelPtr(m_depth->FindDepthLevel(position)));
    if (!level) {
        delete drawing;
        return AS_NoDrawingId;
    }
    auto next = m_nextName.find(level->GetLevelId());
    if (next == m_nextName.end()) {
        AS_CommonDrawingLevel* common = level->GetCommon();
        next = m_nextName.emplace(level->GetLevelId(), common ? UT_W2Int(common->GetNextDrawingName()) : 1).first;
    }
    AS_DopeSheetDrawingObj* entry = level->CreateDopeSheetDrawingObj(UT_FormatMessage("%d", next->second++));
    if (!entry) {
        delete drawing;
        return AS_NoDrawingId;
    }
    entry->SetDrawingObj(drawing);
    level->SetCellDrawingId(entry->GetDrawingId(), frame);
    return entry->GetDrawingId();
}

void FL_ImportLevelDrawing::ImportFrame(const flaFrame& frame, unsigned index, unsigned, FL_ValueCompactor& compactor,
                                        const VS_Matrix& frameMatrix, FL_GeometryToDrawing& map)
{
    if (m_levels.empty())
        return;
    m_depth->PrepareFrameDepth(frame, m_objects.get());
    ImportDrawing(frame, index, map);
    ImportPegAndColour(frame, index, compactor, frameMatrix);
}

bool FL_ImportLevelDrawing::Shown(unsigned position) const
{
    return std::binary_search(m_shown.begin(), m_shown.end(), position);
}

void FL_ImportLevelDrawing::ImportPegAndColour(const flaFrame& frame, unsigned index, FL_ValueCompactor& compactor,
                                               const VS_Matrix& frameMatrix)
{
    if (!m_pegs && !m_colours)
        return;
    // One walk of the frame gives the pegs their matrices and the colour
    // levels their transforms.
    std::vector<FL_ImportPeg::ObjectTag> places;
    std::vector<FL_ImportColourTrans::ObjectTag> colours;
    places.reserve(std::size_t(frame.GetCharacterCount()));
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next()) {
        if (!m_type->CanImport(walk.Get().GetCharacter()) || !Shown(unsigned(walk.GetIndex())))
            continue;
        if (m_pegs) {
            flaCharacterInfoIterator::Holder<flaMatrix> matrix;
            walk.GetMatrix(matrix);
            places.push_back({matrix.Get(), walk.GetIndex()});
        }
        if (!m_colours)
            continue;
        flaCharacterInfoIterator::Holder<flaColorXForm> cx;
        walk.GetColorTransform(cx);
        const flaColorXForm& c = cx.Get();
        if (!c.HasMultiply() && !c.HasAdd())
            continue;
        FL_ImportColourTrans::ObjectTag tag(walk.GetIndex());
        if (c.HasMultiply()) {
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
        if (!tag.IsIdentity())
            colours.push_back(tag);
    }
    if (m_pegs)
        m_pegs->ImportFrame(places, index, compactor, frameMatrix);
    if (m_colours)
        m_colours->ImportFrame(colours, index);
}

bool FL_ImportLevelDrawing::UpdatePegs()
{
    return m_pegs ? m_pegs->UpdatePegs() : true;
}

void FL_ImportLevelDrawing::UpdateColourTransforms()
{
    if (m_colours)
        m_colours->UpdateTransform();
}

void FL_ImportLevelDrawing::ImportDrawing(const flaFrame& frame, unsigned index, FL_GeometryToDrawing& map)
{
    m_shown.clear();
    for (flaCharacterInfoIterator walk(frame.CharacterBeginIter()); !walk.End(); walk.Next()) {
        flaCharacter* character = walk.Get().GetCharacter();
        if (!m_type->CanImport(character))
            continue;
        const unsigned position = unsigned(walk.GetIndex());
        auto* base = dynamic_cast<flaCharacterBase*>(character);
        if (!base)
            continue;
        const DopeSheetDrawingId known = map.Find(base);
        if (known != FL_GeometryToDrawing::kNone) {
            if (auto* level =
                    dynamic_cast<AS_DrawingLevelObj*>(m_scene.GetLevelPtr(m_depth->FindDepthLevel(position)))) {
                level->SetCellDrawingId(known, index);
                m_shown.push_back(position);
            }
            continue;
        }
        GR_VectorDrawingObj* drawing = nullptr;
        if (auto* text = dynamic_cast<flaTextGeometry*>(base)) {
            text->BuildBloated(m_movie);
            if (const flaGlyphGeometry* outline = text->getDrawing())
                drawing = m_type->CreateDrawing(*outline);
            text->DestroyBloated();
        } else if (auto* shape = dynamic_cast<flaGeometry*>(base)) {
            shape->BuildBloated();
            drawing = m_type->CreateDrawing(*shape);
            shape->DestroyBloated();
        }
        if (!drawing)
            continue;
        const DopeSheetDrawingId id = AddDrawing(position, drawing, index);
        if (id != AS_NoDrawingId) {
            map.Add(base, id);
            m_shown.push_back(position);
        }
    }
    std::sort(m_shown.begin(), m_shown.end());
}

void FL_ImportLevelDrawing::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_levels.begin(), m_levels.end());
    if (m_pegs)
        m_pegs->GetCreatedLevels(out);
    if (m_colours)
        m_colours->GetCreatedLevels(out);
}
