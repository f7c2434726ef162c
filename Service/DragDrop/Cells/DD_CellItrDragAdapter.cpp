/*
 * Packs a block of cells into a drag object, decides whether target columns accept it, and
 * forwards the accepted drop to the installed handler. Building adds one descriptor and one
 * dragged level for each usable column, in step. Matching works on strings holding one
 * three-letter code per level, the dragged levels' codes against the target's. The options CanDrop
 * returns are meant to be passed on to DropToDopsheetObject, which makes no kind test of its own.
 */
#include "Service/DragDrop/Cells/DD_CellItrDragAdapter.h"

#include "Service/DragDrop/DD_DragData.h"
#include "Service/DragDrop/DD_DragDescriptor.h"
#include "Service/DragDrop/DD_DragLevel.h"
#include "Service/Persistence/DB_RegisterObjList.h"
#include "Service/Scene/AS_DopeSheetLevelObj.h"
#include "Service/Scene/CDopeSheetObj.h"

#include <map>
#include <memory>

DD_CellDropHandler* DD_CellDropHandler::s_handler = nullptr;

namespace {

// The result is new and belongs to the caller. A level type not listed gives null, and
// BuildDragObject then leaves that column out of the drag. Only the vector descriptor takes the
// note flag.
DD_DragLevelDescriptor* NewDescriptor(const AS_DopeSheetLevelObj& level, int depth, bool visible, bool note)
{
    switch (level.GetLevelType()) {
    case eVectorDrawingLevel: return new DD_DragVectorLevelDescriptor(depth, visible, note);
    case eBitmapLevel: return new DD_DragBitmapLevelDescriptor(depth, visible);
    case eSoundLevel: return new DD_DragSoundLevelDescriptor(depth, visible);
    case ePegLevel: return new DD_DragPegLevelDescriptor(depth, visible);
    case eCameraLevel: return new DD_DragCameraLevelDescriptor(depth, visible);
    case eMediaLinkLevel: return new DD_DragMediaLinkLevelDescriptor(depth, visible);
    case eEffectLevel: return new DD_DragEffectLevelDescriptor(depth, visible);
    case eParameterGroupLevel: return new DD_DragParamGroupLevelDescriptor(depth, visible);
    case ePageLevel: return new DD_DragPageLevelDescriptor(depth, visible);
    case eSkeletonLevel: return new DD_DragSkeletonLevelDescriptor(depth, visible);
    case eBoneLevel: return new DD_DragBoneLevelDescriptor(depth, visible);
    }
    return nullptr;
}

// Clears drop kinds 0, 1 and 2, so callers detect a refusal with IsDrop() and need no separate
// result flag.
DD_DropMode Refused()
{
    DD_DropMode refused;
    for (int k = 0; k < 3; ++k)
        refused.SetDrop(k, false);
    return refused;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // compare cuts its range at the end of the text, so a text shorter than the prefix is simply
    // unequal. An empty prefix matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

AS_COVisIdxCol DD_SelectedColumns(const AS_CellIterator& it)
{
    AS_COVisIdxCol columns;
    if (it.IsEmptySelection())
        return columns;
    // The bounds may enclose columns that are not selected, so each one is asked for: a selection
    // of 2 and 4 gives those two and skips 3. The whole result uses the left bound's group.
    const AS_COVisIdx left = it.GetLeftIdx();
    const AS_COVisIdx right = it.GetRightIdx();
    for (int i = left.index; i <= right.index; ++i)
        if (it.IsLevelSelected(AS_COVisIdx(left.group, i)))
            columns.emplace_back(left.group, i);
    return columns;
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter() = default;

DD_CellItrDragAdapter::DD_CellItrDragAdapter(CDopeSheetObj* scene, AS_SPCompositionOrder* order,
                                             const AS_COVisIdxCol& columns, int first, int last,
                                             const DD_DragMode& mode)
{
    BuildDragObject(scene, order, columns, first, last, mode);
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter(const AS_CellIterator& it, const DD_DragMode& mode)
{
    BuildDragObject(it.GetDopeSheet(), it.GetCompositionOrder(), DD_SelectedColumns(it), it.GetTopFrame(),
                    it.GetBottomFrame(), mode);
}

DD_CellItrDragAdapter::DD_CellItrDragAdapter(DD_DragLevelList* levels, DD_DragLevelDescriptorList* descriptors,
                                             DD_DragBmpList* bitmaps)
{
    SetParts(levels, descriptors, bitmaps);
}

DD_DragLevelList* DD_CellItrDragAdapter::GetLevelList() const
{
    // The cast gives null when there is no data object or it is of another type.
    // DropToDopsheetObject relies on this to turn away a drag that carries no cells.
    return dynamic_cast<DD_DragLevelList*>(GetDragDataObject());
}

DD_DragLevelDescriptorList* DD_CellItrDragAdapter::GetDescriptorList() const
{
    return dynamic_cast<DD_DragLevelDescriptorList*>(GetDragObjectDescriptor());
}

// Collects the parts in local owners and hands them to the object only at the end. Without a
// scene, an order or columns it returns before SetParts, so the object gets no parts.
void DD_CellItrDragAdapter::BuildDragObject(CDopeSheetObj* scene, AS_SPCompositionOrder* order,
                                            const AS_COVisIdxCol& columns, int first, int last,
                                            const DD_DragMode& mode)
{
    if (!scene || !order || columns.empty())
        return;
    auto descriptors = std::make_unique<DD_DragLevelDescriptorList>();
    auto bitmaps = std::make_unique<DD_DragBmpList>();
    // Both ends count: frames 5 to 9 give 5. A last frame before the first gives zero or less, and
    // the levels are then dragged with their properties but no sequence.
    const long length = long(last) - long(first) + 1;
    AS_DopeSheetLevelObj* firstLevel = order->GetLevelVisiblePtr(columns.front());
    auto levels = std::make_unique<DD_DragLevelList>(firstLevel ? firstLevel->GetLevelName() : UT_String(),
                                                     scene->GetId());
    // Shared by all the CreateSequence calls of this build, so it must stay outside the loop.
    DB_RegisterObjList registered;
    std::map<DopeSheetLevelId, int> depths;
    long gap = 0;
    long run = 0;
    for (const AS_COVisIdx& column : columns) {
        AS_DopeSheetLevelObj* level = order->GetLevelVisiblePtr(column);
        if (!level)
            continue;
        const int node = order->GetIdxFromVisIdx(column);
        // Depth counts only ancestors already met in the columns, so a parent has to come before
        // its children. A dragged peg gets 1, its child 2 and a grandchild 3; if the peg is not
        // among the columns, the child starts at 1.
        int depth = 1;
        if (const AS_DopeSheetLevelObj* parent = order->GetParent(level))
            if (auto found = depths.find(parent->GetLevelId()); found != depths.end())
                depth = found->second + 1;
        // Stored before the descriptor is tested, so a level that is itself left out still adds to
        // the depth of its children.
        depths[level->GetLevelId()] = depth;
        DD_DragLevelDescriptor* descriptor =
            NewDescriptor(*level, depth, order->IsSceneVisible(node), order->IsNoteLevel(node));
        if (!descriptor)
            continue;
        auto dragged = std::make_unique<DD_DragLevel>();
        dragged->SetProperties(level->CreateLevelProperties(), true);
        bool carries = false;
        if (length > 0) {
            descriptor->AddSequence(first, length);
            dragged->AddSequence(first,
                                 level->CreateSequence(first, length, registered, mode, scene->GetId(),
                                                       bitmaps.get()),
                                 true);
            carries = true;
        }
        // Both lists grow together, which keeps entry i of the descriptors and entry i of the
        // levels on the same column.
        descriptors->AddObjectDescriptor(descriptor, true);
        levels->AddLevel(dragged.release(), true);
        // run counts neighbouring levels that carry frames, gap those without frames before them.
        // The length is the same for all columns: three levels over five frames end as
        // AddSequence(0, 3), while a length of 0 adds no sequence.
        if (carries) {
            ++run;
        } else {
            if (run > 0) {
                descriptors->AddSequence(gap, run);
                gap = 0;
                run = 0;
            }
            ++gap;
        }
    }
    // The last run has no gap after it to close it, so it is written here.
    if (run > 0)
        descriptors->AddSequence(gap, run);
    SetParts(levels.release(), descriptors.release(), bitmaps.release());
}

// Codes must stay exactly three letters long, because CanDrop finds column n at character 3 * n.
// Skeletons share the code of pegs, so either can be dropped where the other is expected.
std::string DD_CellItrDragAdapter::CompareCode(const AS_DopeSheetLevelObj* level)
{
    if (!level)
        return "UNK";
    switch (level->GetLevelType()) {
    case eVectorDrawingLevel: return "VEC";
    case eBitmapLevel: return "BMP";
    case eSoundLevel: return "SND";
    case ePegLevel: return "PEG";
    case eCameraLevel: return "CAM";
    case eMediaLinkLevel: return "MML";
    case eEffectLevel: return "EFF";
    case eParameterGroupLevel: return "PRM";
    case ePageLevel: return "PAG";
    case eSkeletonLevel: return "PEG";
    case eBoneLevel: return "BON";
    }
    return "UNK";
}

std::string DD_CellItrDragAdapter::CreateCellItrCompareInfo(const AS_CellIterator& it)
{
    if (!it.GetCompositionOrder())
        return std::string();
    return CreateCompareInfo(*it.GetCompositionOrder(), DD_SelectedColumns(it));
}

std::string DD_CellItrDragAdapter::CreateCompareInfo(const AS_SPCompositionOrder& order,
                                                     const AS_COVisIdxCol& columns)
{
    // Codes follow the order of the columns, and a column without a level adds nothing. For use as
    // a CanDrop target, the columns must be the whole group from index 0, or the positions no
    // longer match the indexes.
    std::string codes;
    for (const AS_COVisIdx& column : columns)
        if (const AS_DopeSheetLevelObj* level = order.GetLevelVisiblePtr(column))
            codes += CompareCode(level);
    return codes;
}

// Tests the dragged codes from one column onwards. With target "PEGVECVEC" and column 1, p is 3:
// the source "VECVEC" fits, but "VECVECVEC" is refused because it runs past the last column.
// Options with drop kind 2 are always refused.
DD_DropMode DD_CellItrDragAdapter::CanDrop(const DD_DropMode& mode, const std::string& source,
                                           const std::string& target, AS_COVisIdx column)
{
    if (mode.IsDrop(2) || target.size() < 3 || column.index < 0)
        return Refused();
    const std::size_t p = 3 * std::size_t(column.index);
    if (p >= target.size())
        return Refused();
    // The peg and vector exchanges need both strings to be one code long, that is one dragged
    // level and a single target column. "PEG" on "VECVEC" fails here and then fails the prefix
    // test too. The returned options carry the flag that tells the handler which exchange to make.
    if (source == "PEG" && target == "VEC") {
        DD_DropMode pegToVec = mode;
        pegToVec.SetPegToVec(true);
        pegToVec.SetFunction(DD_DropMode::eCells, false);
        return pegToVec;
    }
    if (source == "VEC" && target == "PEG") {
        DD_DropMode vecToPeg = mode;
        vecToPeg.SetVecToPeg(true);
        return vecToPeg;
    }
    // A single bitmap level also goes onto a vector column: with target "PEGVEC", column 1 takes
    // it and column 0 does not.
    if (source == "BMP" && (target == "VEC" || target.compare(p, 3, "VEC") == 0))
        return mode;
    // substr throws when its start is past the end; the test of p above rules that out.
    if (StartsWith(target.substr(p), source))
        return mode;
    return Refused();
}

// Tests the dragged codes against chosen columns, which need not be neighbours. With target
// "PEGVECPEG", columns 0 and 2 join to "PEGPEG" and take a source of the same codes. Accepted
// options come back unchanged.
DD_DropMode DD_CellItrDragAdapter::CanDrop(const DD_DropMode& mode, const std::string& source,
                                           const std::string& target, const AS_COVisIdxCol& columns)
{
    if (mode.IsDrop(2) || target.size() < 3)
        return Refused();
    std::string joined;
    for (const AS_COVisIdx& column : columns) {
        const std::size_t p = 3 * std::size_t(column.index < 0 ? 0 : column.index);
        // A column outside the target adds no code, which leaves the joined string shorter.
        if (column.index >= 0 && p + 3 <= target.size())
            joined += target.substr(p, 3);
    }
    // Too few columns for the dragged levels: "PEGVEC" over one peg column compares 3 letters with
    // 6.
    if (joined.size() < source.size())
        return Refused();
    if ((source == "PEG" && joined == "VEC") || (source == "VEC" && joined == "PEG")
        || (source == "BMP" && target == "VEC") || StartsWith(joined, source))
        return mode;
    return Refused();
}

DD_DropMode DD_CellItrDragAdapter::CanDrop(const DD_DropMode& mode, const std::string& source,
                                           const std::string& target)
{
    // Only the index of the column is read by the test, so the group given here has no effect.
    return CanDrop(mode, source, target, AS_COVisIdx(AS_COVisIdx::eGroup1, 0));
}

DD_DropMode DD_CellItrDragAdapter::AsCellDrop(const DD_DropMode& mode)
{
    // The options' defaults allow every kind; a drop of cells copies them.
    DD_DropMode drop = mode;
    // No kind set and all three set both count as no choice, and only kind 0 is kept. Left alone,
    // the full set would include kind 2, which both CanDrop tests refuse. Any other combination
    // passes through as it is.
    if (!drop.IsDrop() || (drop.IsDrop(0) && drop.IsDrop(1) && drop.IsDrop(2))) {
        drop.SetDrop(0, true);
        drop.SetDrop(1, false);
        drop.SetDrop(2, false);
    }
    return drop;
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CAnimationSetObj* set, CDopeSheetObj* scene,
                                                        AS_SPCompositionOrder* order, const DD_DropMode& mode,
                                                        const AS_COVisIdxCol& columns, int frame,
                                                        bool passThrough, bool record, bool select) const
{
    DD_CellDropHandler* handler = DD_CellDropHandler::Get();
    // The handler takes the scene and the order by reference, so null must be stopped here.
    if (!handler || !scene || !order || columns.empty() || !GetLevelList() || !GetDescriptorList())
        return nullptr;
    return handler->DropToColumns(*this, set, *scene, *order, mode, columns, frame, passThrough, record, select);
}

UT_Command* DD_CellItrDragAdapter::DropToDopsheetObject(CAnimationSetObj* set, const AS_CellIterator& at,
                                                        const DD_DropMode& mode, bool passThrough, bool record,
                                                        bool select) const
{
    return DropToDopsheetObject(set, at.GetDopeSheet(), at.GetCompositionOrder(), mode, DD_SelectedColumns(at),
                                at.GetTopFrame(), passThrough, record, select);
}
