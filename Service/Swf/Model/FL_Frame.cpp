/*
 * Models what a movie shows frame by frame and writes it as SWF tags. A flaFrame holds its
 * placements in m_display, sorted by depth with one entry a depth; the binary searches rely on
 * that order and the placing methods keep it. DumpFrameInFile compares a frame with the one before
 * and writes tags for the differences, defining characters first. Sprites nest frames within
 * frames, so the sound collection, the matrix table and flaCharacterInfoIterator descend into them
 * under a nesting limit. Colour change, name and filters sit in an extras block that entries can
 * share until one changes it.
 */
#include "Service/Swf/Model/FL_Frame.h"

#include "Service/Swf/Model/FL_Action.h"
#include "Service/Swf/Model/FL_Dump.h"
#include "Service/Swf/Model/FL_Sprite.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace {

bool SameFilter(const flaFilter& a, const flaFilter& b)
{
    return a.m_kind == b.m_kind && a.m_blurX == b.m_blurX && a.m_blurY == b.m_blurY && a.m_passes == b.m_passes &&
           a.m_columns == b.m_columns && a.m_rows == b.m_rows && a.m_divisor == b.m_divisor &&
           a.m_bias == b.m_bias && a.m_clamp == b.m_clamp && a.m_preserveAlpha == b.m_preserveAlpha &&
           std::memcmp(a.m_defaultColor, b.m_defaultColor, 4) == 0 && a.m_matrix == b.m_matrix;
}

bool SameFilters(const std::vector<flaFilter>& a, const std::vector<flaFilter>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameFilter(a[i], b[i]))
            return false;
    return true;
}

void WriteRemove(flaDump& writer, int depth)
{
    // RemoveObject2: tag code 28 shifted left by six, plus a length of 2 for the depth.
    writer.DataU16(0x0702);
    writer.DataU16(static_cast<unsigned short>(depth));
}

} // namespace

flaCharacter::~flaCharacter() = default;

void flaCharacter::DumpInFile(flaDump& writer) const
{
    // A character placed in many frames is defined once. The flag belongs to the character and not
    // to the writer, so a second writer gets nothing while it is set.
    if (m_written)
        return;
    writer.m_currentCostCode = m_costCode;
    DumpCharacterInFile(writer);
    writer.m_currentCostCode = 0;
    m_written = true;
}

// Frames hold every placement of a movie once a frame.
static_assert(sizeof(void*) != 8 || sizeof(flaCharacterInfo) <= 56, "a frame entry stays small");

flaCharacterInfo::Extras& flaCharacterInfo::ExtrasRef::Own()
{
    // Copy on write: a block shared with other entries is cloned before the caller may change it,
    // so the others keep their values. A block held by this entry alone is returned as it is.
    if (!m_p) {
        m_p = new Extras;
    } else if (m_p->references > 1) {
        auto* copy = new Extras(*m_p);
        copy->references = 1;
        --m_p->references;
        m_p = copy;
    }
    return *m_p;
}

const flaColorXForm& flaCharacterInfo::NoColorChange()
{
    static const flaColorXForm none;
    return none;
}

void flaCharacterInfo::SetColorTransform(const flaColorXForm& cx)
{
    // With extras present even a neutral transform has to be stored, since it replaces the one
    // held there.
    const flaColorXForm& none = NoColorChange();
    // Most placements change no colour: they keep no extras for it.
    if (!m_extras && !cx.m_hasMultiply && !cx.m_hasAdd && cx.m_mulR == none.m_mulR && cx.m_mulG == none.m_mulG
        && cx.m_mulB == none.m_mulB && cx.m_mulA == none.m_mulA && cx.m_addR == none.m_addR
        && cx.m_addG == none.m_addG && cx.m_addB == none.m_addB && cx.m_addA == none.m_addA)
        return;
    m_extras.Own().cx = cx;
}

const UT_String& flaCharacterInfo::GetName() const
{
    static const UT_String none;
    return m_extras ? m_extras->name : none;
}

void flaCharacterInfo::SetName(const UT_String& name)
{
    m_extras.Own().name = name;
}

const std::vector<flaFilter>& flaCharacterInfo::FilterList() const
{
    static const std::vector<flaFilter> none;
    return m_extras ? m_extras->filters : none;
}

void flaCharacterInfo::SetFilterList(const std::vector<flaFilter>& filters)
{
    // Adds to the filters already held: two calls with one filter each leave two.
    std::vector<flaFilter>& list = m_extras.Own().filters;
    list.insert(list.end(), filters.begin(), filters.end());
}

void flaCharacterInfo::DumpfilterListInFile(flaDump& writer) const
{
    const std::vector<flaFilter>& filters = FilterList();
    // The count is one byte, so filters past the 255th are not written.
    const std::size_t count = filters.size() > 255 ? 255 : filters.size();
    writer.DataU8(static_cast<unsigned char>(count));
    for (std::size_t i = 0; i < count; ++i)
        filters[i].DumpInFile(writer);
}

flaCharacterInfo* flaDisplayList::Get(int depth)
{
    // Files mostly update their objects in the order they were placed: the
    // search starts after the last one found.
    const std::size_t n = m_list.size();
    if (n == 0)
        return nullptr;
    // m_next may lie at or past the end, after a hit on the last entry or after Remove: with 3
    // entries, 3 becomes 0 and 5 becomes 2. The second loop covers the entries before the start.
    const std::size_t from = m_next < n ? m_next : m_next % n;
    for (std::size_t i = from; i < n; ++i)
        if (m_list[i].GetDepth() == depth) {
            m_next = i + 1;
            return &m_list[i];
        }
    for (std::size_t i = 0; i < from; ++i)
        if (m_list[i].GetDepth() == depth) {
            m_next = i + 1;
            return &m_list[i];
        }
    return nullptr;
}

void flaDisplayList::Remove(int depth)
{
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->GetDepth() == depth) {
            m_list.erase(it);
            return;
        }
    }
}

flaCharacterMatrices::Placements* flaCharacterMatrices::Insert(flaCharacter* character, int level)
{
    // A sprite's own placements go in when it is first met.
    const auto [it, fresh] = m_placements.try_emplace(character);
    // Held by address: the sprite's own entries may rehash the table.
    Placements* placements = &it->second;
    // The table entry exists before the sprite is walked, so a sprite that contains itself is no
    // longer fresh when met again and the recursion ends.
    if (fresh && character->IsSprite() && level < flaMovie::kMaxSpriteNesting) {
        auto* sprite = static_cast<flaSprite*>(character);
        m_walked.push_back(sprite);
        sprite->AssociateCharacterMatrices(*this, level + 1);
    }
    return placements;
}

void flaCharacterMatrices::Add(flaCharacter* character, const flaMatrix* matrix, int level)
{
    if (character)
        Note(*Insert(character, level), matrix);
}

flaCharacterMatrices::Placements* flaCharacterMatrices::Find(const flaCharacter* character)
{
    const auto it = m_placements.find(character);
    return it == m_placements.end() ? nullptr : &it->second;
}

flaCharacterMatrices::Placements* flaCharacterMatrices::Remember(std::size_t place, const flaCharacter* character,
                                                                Placements* placements)
{
    if (place >= m_places.size())
        m_places.resize(place + 1, {nullptr, nullptr});
    m_places[place] = {character, placements};
    return placements;
}

flaFrame::flaFrame(int, double)
{
}

flaFrame::~flaFrame() = default;

void flaFrame::SetBackGroundColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    m_background[0] = r;
    m_background[1] = g;
    m_background[2] = b;
    m_background[3] = a;
}

void flaFrame::PlaceStreamedSoundInFrame(const flaBuffer* block)
{
    m_stream.reset(block);
}

namespace {

bool DepthLess(const std::pair<int, flaCharacterInfo>& entry, int depth)
{
    return entry.first < depth;
}

} // namespace

const flaCharacterInfo* flaFrame::GetAt(int depth) const
{
    const auto it = std::lower_bound(m_display.begin(), m_display.end(), depth, DepthLess);
    return it == m_display.end() || it->first != depth ? nullptr : &it->second;
}

void flaFrame::DumpActionsToBuffer(flaDump& writer) const
{
    for (const auto& record : m_actions)
        record->DumpActionRecordInFile(writer);
}

void flaFrame::PlaceNewCharacterInFrame(const flaCharacterInfo& info)
{
    const int depth = info.GetDepth();
    // Placements arriving in depth order are appended without a search. Otherwise, with 1, 3 and 5
    // held, 4 goes between 3 and 5, and another 3 is ignored.
    if (m_display.empty() || m_display.back().first < depth) {
        m_display.emplace_back(depth, info);
        return;
    }
    const auto it = std::lower_bound(m_display.begin(), m_display.end(), depth, DepthLess);
    if (it == m_display.end() || it->first != depth)
        m_display.emplace(it, depth, info);
}

void flaFrame::PlaceCharactersInFrame(const std::vector<flaCharacterInfo>& placed)
{
    if (!m_display.empty()) {
        for (const flaCharacterInfo& info : placed)
            PlaceNewCharacterInFrame(info);
        return;
    }
    m_display.reserve(placed.size());
    for (const flaCharacterInfo& info : placed)
        m_display.emplace_back(info.GetDepth(), info);
    auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (std::adjacent_find(m_display.begin(), m_display.end(),
                           [](const auto& a, const auto& b) { return a.first >= b.first; }) == m_display.end())
        return;
    // Out of depth order, or a depth placed twice: the first placement of
    // each depth stays.
    std::stable_sort(m_display.begin(), m_display.end(), less);
    // The sort has to be stable for unique to keep the earlier placement: depths 3, 1, 3 become 1,
    // 3, 3 and then 1 and the first 3.
    m_display.erase(std::unique(m_display.begin(), m_display.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    m_display.end());
}

void flaFrame::TransformAllPlaceObjects(const flaMatrix& m)
{
    for (auto& [depth, info] : m_display) {
        // A copy, because the product is stored in the matrix it is computed from.
        const flaMatrix placed = info.GetMatrix();
        info.GetMatrix().Multiply(placed, m);
    }
}

void flaFrame::AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level)
{
    std::size_t place = 0;
    for (auto& [depth, info] : m_display) {
        // Top-level entries pass their position in the display list, counted for entries without a
        // character too; entries inside a sprite are added without one.
        if (level == 0)
            matrices.AddAt(place++, info.GetCharacter(), &info.GetMatrix());
        else
            matrices.Add(info.GetCharacter(), &info.GetMatrix(), level);
    }
}

void flaFrame::GetAllSoundEvent(std::vector<const flaSoundInfo*>& out) const
{
    // One budget serves the whole walk. The nesting limit alone would not bound the work well: ten
    // sprites in each frame make 100,000 visits by the fifth level.
    long budget = flaCharacterInfoIterator::kMaxVisits;
    CollectSoundEvents(out, 0, budget);
}

void flaFrame::CollectSoundEvents(std::vector<const flaSoundInfo*>& out, int level, long& budget) const
{
    for (const flaSoundInfo& info : m_sounds)
        out.push_back(&info);
    if (level >= flaMovie::kMaxSpriteNesting)
        return;
    for (const auto& [depth, info] : m_display) {
        if (--budget < 0)
            return;
        // Known without visiting the character.
        if (!info.ShowsSprite())
            continue;
        const auto* sprite = static_cast<const flaSprite*>(info.GetCharacter());
        if (sprite->GetFrameCount() == 0)
            continue;
        // The sprite loops over its frames: age 7 in a sprite of 3 frames shows frame 1. A
        // negative age counts as 0.
        const int age = info.GetAge() < 0 ? 0 : info.GetAge();
        if (const flaFrame* frame = sprite->GetFrame(age % sprite->GetFrameCount()))
            frame->CollectSoundEvents(out, level + 1, budget);
    }
}

void flaFrame::DumpAllCharactersInFile(flaDump& writer) const
{
    for (const auto& [depth, info] : m_display)
        if (info.GetCharacter())
            info.GetCharacter()->DumpInFile(writer);
}

bool flaFrame::UsesFilters() const
{
    for (const auto& [depth, info] : m_display) {
        if (info.HasFilterList())
            return true;
        if (info.GetCharacter() && info.GetCharacter()->IsSprite() &&
            static_cast<const flaSprite*>(info.GetCharacter())->UsesFilters())
            return true;
    }
    return false;
}

void flaFrame::DumpFrameInFile(flaDump& writer, const flaFrame* previous, bool writeBackground) const
{
    // Depths settled by this frame. What the previous frame holds beyond them is removed at the
    // end: 1, 2, 3 before and 1, 3 now remove 2.
    std::set<int> handled;
    flaAction action;
    for (const auto& [depth, info] : m_display) {
        if (!info.GetCharacter())
            continue;
        // The definition has to stand in the file before the tag that places it. DumpInFile resets
        // the cost code when it writes, so the frame's own is set after it.
        info.GetCharacter()->DumpInFile(writer);
        writer.m_currentCostCode = int(m_costCode);
        const flaCharacterInfo* before = previous ? previous->GetAt(depth) : nullptr;
        if (!previous) {
            DumpMatrixCharacterInFrame(writer, info, false, false);
            SetSpriteFrame(info, nullptr, action);
        } else if (!before || !before->GetCharacter()) {
            DumpMatrixCharacterInFrame(writer, info, false, false);
            SetSpriteFrame(info, nullptr, action);
            handled.insert(depth);
        } else if (before->GetCharacter()->GetId() == info.GetCharacter()->GetId() &&
                   before->GetClipDepth() == info.GetClipDepth() &&
                   before->GetColorTransform().Equal(info.GetColorTransform()) &&
                   (info.HasFilterList() || !before->HasFilterList())) {
            // A move; with filters PlaceObject3 replaces the previous list, so
            // a changed list is written even when the matrix stays.
            const bool filtersChanged = !SameFilters(before->FilterList(), info.FilterList());
            if (before->GetMatrix() != info.GetMatrix() || filtersChanged)
                DumpMatrixCharacterInFrame(writer, info, true, false);
            SetSpriteFrame(info, before, action);
            handled.insert(depth);
        } else {
            // Another character, clip depth or colour transform, or filters
            // that must go: the old object leaves and the new one is placed.
            WriteRemove(writer, depth);
            DumpMatrixCharacterInFrame(writer, info, false, false);
            SetSpriteFrame(info, nullptr, action);
            handled.insert(depth);
        }
        writer.m_currentCostCode = 0;
    }
    writer.m_currentCostCode = int(m_costCode);
    if (previous) {
        for (const auto& [depth, info] : previous->m_display)
            if (!handled.count(depth))
                WriteRemove(writer, depth);
    }
    if (writeBackground && (!previous || std::memcmp(previous->m_background, m_background, 4) != 0)) {
        // SetBackgroundColor, tag 9 with 3 bytes. The alpha takes part in the comparison but is
        // not written.
        writer.DataU16(0x0243);
        writer.DataU8(m_background[0]);
        writer.DataU8(m_background[1]);
        writer.DataU8(m_background[2]);
    }
    // The actions must go out before ShowFrame (tag 1, no data), which closes the frame. They
    // address sprites by the names given in the placements.
    action.DumpDoActionTag(writer);
    writer.DataU16(0x0040);
    writer.m_currentCostCode = 0;
}

void flaFrame::DumpMatrixCharacterInFrame(flaDump& writer, const flaCharacterInfo& info, bool move,
                                          bool colourChanged)
{
    const flaColorXForm& cx = info.GetColorTransform();
    const bool withCx = colourChanged || cx.HasAdd() || cx.HasMultiply();
    const bool sprite = info.GetCharacter()->IsSprite();
    // Flag bits: 0x01 moves the object at the depth, 0x02 brings a character, 0x04 a matrix, 0x08
    // a colour transform, 0x20 a name, 0x40 a clip depth. A new sprite without colour change gets
    // 0x26, a moved shape 0x05.
    unsigned char flags = move ? 0x01 : 0x02;
    flags |= 0x04;
    if (withCx)
        flags |= 0x08;
    if (sprite)
        flags |= 0x20;
    if (info.GetClipDepth() != 0)
        flags |= 0x40;
    auto body = [&]() {
        writer.DataU16(static_cast<unsigned short>(info.GetDepth()));
        if (!move)
            writer.DataU16(static_cast<unsigned short>(info.GetCharacter()->GetId()));
        info.GetMatrix().DumpInFile(writer);
        if (withCx)
            cx.DumpInFile(writer);
        // The name is the depth in decimal, the same text SetSpriteFrame uses as target; the two
        // must stay alike or the jump misses the sprite.
        if (sprite)
            writer.StringPrint(std::to_string(info.GetDepth()));
        // The fields before can end inside a byte. DataU16 aligns by itself; without a clip depth
        // the padding is needed here, or the position read next would miss the last byte.
        if (info.GetClipDepth() != 0)
            writer.DataU16(static_cast<unsigned short>(info.GetClipDepth()));
        else
            writer.PadLastByte();
    };
    if (!info.HasFilterList()) {
        // The length goes into the low six bits of the header once it is known: start 10 and end
        // 32 give 20, so 0x0680 becomes 0x0694. The value 63 there would announce a 32-bit length.
        const unsigned at = writer.GetCurrentPosition();
        writer.DataU16(0x0680);
        writer.DataU8(flags);
        body();
        const unsigned length = writer.GetCurrentPosition() - at - 2;
        const unsigned header = 0x0680 + (length < 63 ? length : 62);
        const unsigned char bytes[2] = {static_cast<unsigned char>(header), static_cast<unsigned char>(header >> 8)};
        writer.FixData(int(at), bytes, 16, 16, false);
        return;
    }
    // PlaceObject3, tag 70 in long form: the low six bits are 63 and a 32-bit length follows,
    // written as 0 and patched at the end.
    writer.DataU16(0x11BF);
    const unsigned at = writer.GetCurrentPosition();
    writer.DataU32(0);
    writer.DataU8(flags);
    writer.DataU8(0x01);
    body();
    info.DumpfilterListInFile(writer);
    writer.FixLength32(at);
}

void flaFrame::SetSpriteFrame(const flaCharacterInfo& info, const flaCharacterInfo* previous, flaAction& action)
{
    if (!info.GetCharacter() || !info.GetCharacter()->IsSprite())
        return;
    const int f = info.GetSpriteFrame();
    // A playing sprite advances one frame by itself, so 4 to 5 needs no action, while 4 to 4 or 4
    // to 9 does. Without a previous placement the frame is set in any case.
    if (previous && f == previous->GetSpriteFrame() + 1)
        return;
    BuiltAndDumpDoAction(action, f, std::to_string(info.GetDepth()));
}

void flaFrame::BuiltAndDumpDoAction(flaAction& action, int frame, const std::string& name)
{
    // Each group names its own target, so groups for several sprites can follow one another in one
    // tag. Play comes last to keep the sprite running after the jump.
    auto* target = new flaActionSetTarget;
    target->SetTargetName(name);
    action.AddActionRecord(target);
    auto* go = new flaActionGotoFrame;
    go->SetFrameIndex(frame);
    action.AddActionRecord(go);
    action.AddActionRecord(new flaActionPlay);
}

flaCharacterInfoIterator::flaCharacterInfoIterator(const flaFrame::IterPair& range)
    : m_current(range.first)
    , m_end(range.second)
    , m_outerEnd(range.second)
{
    Settle();
}

bool flaCharacterInfoIterator::End() const
{
    return m_current == m_end && m_stack.empty();
}

void flaCharacterInfoIterator::Next()
{
    if (End())
        return;
    // m_index also moves on when a sprite is left or skipped. For a shape, a sprite of two shapes
    // and a shape, counted from 0, the stops are 0, 1, 2 and 4.
    ++m_index;
    ++m_current;
    Settle();
}

void flaCharacterInfoIterator::Settle()
{
    for (;;) {
        // Visits add up over the life of the iterator. Once they are spent it jumps to the outer
        // end with an empty stack, which is what End tests.
        if (++m_visits > kMaxVisits) {
            m_stack.clear();
            m_current = m_end = m_outerEnd;
            return;
        }
        if (m_current == m_end) {
            if (m_stack.empty())
                return;
            // This frame is done, so the walk resumes behind the sprite's entry one level up. The
            // loop goes round again because that level may be at its end as well.
            const Level top = m_stack.back();
            m_stack.pop_back();
            m_current = top.entry;
            m_end = top.end;
            ++m_current;
            ++m_index;
            continue;
        }
        const flaCharacterInfo& info = m_current->second;
        if (!info.ShowsSprite())
            return;
        const auto* sprite = static_cast<const flaSprite*>(info.GetCharacter());
        // Nesting is bounded so a sprite that shows itself cannot loop.
        if (sprite->GetFrameCount() == 0 || m_stack.size() >= std::size_t(flaMovie::kMaxSpriteNesting)) {
            ++m_current;
            ++m_index;
            continue;
        }
        const int age = info.GetAge() < 0 ? 0 : info.GetAge();
        const flaFrame* frame = sprite->GetFrame(age % sprite->GetFrameCount());
        // Keeps the sprite's entry and range end for the return, and its placement for the matrix
        // and colour of what lies inside.
        m_stack.push_back({m_current, m_end, &info});
        m_current = frame->GetDisplay().begin();
        m_end = frame->GetDisplay().end();
    }
}

void flaCharacterInfoIterator::GetMatrix(Holder<flaMatrix>& out) const
{
    // At the top level the stored matrix is lent without a copy; inside sprites the pointer is
    // null and the result is in `value`. The iterator must not be at its end, where there is no
    // entry to read.
    if (m_stack.empty()) {
        out.pointer = &m_current->second.GetMatrix();
        return;
    }
    out.pointer = nullptr;
    flaMatrix m;
    for (const Level& level : m_stack) {
        flaMatrix next;
        // The stack runs from the outermost sprite inwards, and each matrix goes in front of the
        // product so far: a shape in B in A gives shape x B x A.
        next.Multiply(level.sprite->GetMatrix(), m);
        m = next;
    }
    out.value.Multiply(m_current->second.GetMatrix(), m);
}

void flaCharacterInfoIterator::GetColorTransform(Holder<flaColorXForm>& out) const
{
    if (m_stack.empty()) {
        out.pointer = &m_current->second.GetColorTransform();
        return;
    }
    out.pointer = nullptr;
    // Starts from the default transform and folds in the outermost sprite first; the entry's own
    // transform comes last.
    flaColorXForm c;
    for (const Level& level : m_stack)
        c.Compose(level.sprite->GetColorTransform());
    c.Compose(m_current->second.GetColorTransform());
    out.value = c;
}
