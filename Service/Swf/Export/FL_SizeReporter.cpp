/*
 * Keeps a tree of cost items in one flat list, where an item's code is its index and its parent is
 * another index. Item 0, "Other", is both the end of every parent chain and the catch-all for
 * unknown codes. Bits reported to an item are added to its ancestors too, so a parent shows its
 * whole branch. Sorting renumbers the items, which is why the report sorts a copy and leaves
 * handed-out codes valid.
 */
#include "Service/Swf/Export/FL_SizeReporter.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>

namespace {

UT_String SizeTr(const char* text)
{
    return UT_String(QCoreApplication::translate("FL_SizeReporter", text));
}

} // namespace

FL_SizeReporter::FL_SizeReporter(FL_FlashExport& owner)
    : m_owner(&owner)
{
    m_items.emplace_back(SizeTr("Other"), 0u);
}

FL_SizeReporter::~FL_SizeReporter() = default;

unsigned FL_SizeReporter::AddItem(const UT_String& name, unsigned parent)
{
    // While an override is set nothing is added: callers get that code, and their bits gather
    // under one item. Zero means no override.
    if (m_override)
        return m_override;
    m_items.emplace_back(name, parent);
    return unsigned(m_items.size() - 1);
}

void FL_SizeReporter::AddHeader(const UT_String& header)
{
    m_headers.push_back(header);
}

UT_String FL_SizeReporter::GetHeader() const
{
    if (m_headers.empty())
        return SizeTr("No Header");
    QString text;
    for (const UT_String& header : m_headers)
        text += header.ToQString() + QStringLiteral("\r\n");
    return UT_String(text);
}

void FL_SizeReporter::ReportBits(unsigned itemId, unsigned bits)
{
    // Counted once per call; summing the items instead would count a child's bits again in each
    // ancestor.
    m_total += bits;
    // Codes only come from AddItem; one past the list is charged to "Other".
    unsigned item = itemId < m_items.size() ? itemId : 0;
    // The guard ends the walk if parents form a loop. With item 5 under 2 and 2 under 0, items 5
    // and 2 are charged and "Other" is not.
    for (std::size_t guard = 0; guard <= m_items.size(); ++guard) {
        m_items[item].m_bits += bits;
        const unsigned parent = m_items[item].m_parent;
        if (parent == 0 || parent >= m_items.size() || item == 0)
            break;
        item = parent;
    }
}

void FL_SizeReporter::SortItems()
{
    // Each item's line to the top: itself, its parent, ... ending in 0.
    std::vector<std::vector<unsigned>> lines(m_items.size());
    for (unsigned k = 0; k < m_items.size(); ++k) {
        std::vector<unsigned>& line = lines[k];
        unsigned at = k;
        line.push_back(at);
        while (at != 0 && line.size() <= m_items.size()) {
            at = m_items[at].m_parent < m_items.size() ? m_items[at].m_parent : 0;
            line.push_back(at);
        }
        if (k != 0 && line.back() != 0)
            line.push_back(0);
    }
    std::vector<unsigned> order(m_items.size());
    for (unsigned k = 0; k < order.size(); ++k)
        order[k] = k;
    // Gives a depth-first order with siblings by code: 5 under 2 compares as 0, 2, 5 and so comes
    // before a top item 3 (0, 3), right behind its parent.
    const auto before = [&](unsigned a, unsigned b) {
        const std::vector<unsigned>& x = lines[a];
        const std::vector<unsigned>& y = lines[b];
        // From the top down; an ancestor (the shorter line) sorts first.
        auto i = x.rbegin();
        auto j = y.rbegin();
        for (; i != x.rend() && j != y.rend(); ++i, ++j)
            if (*i != *j)
                return *i < *j;
        return i == x.rend() && j != y.rend();
    };
    std::stable_sort(order.begin(), order.end(), before);
    // Maps old index to new, to translate the parents. "Other" has the shortest line and stays at
    // 0, so a parent of 0 keeps its meaning.
    std::vector<unsigned> position(m_items.size());
    for (unsigned p = 0; p < order.size(); ++p)
        position[order[p]] = p;
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    for (const unsigned old : order) {
        Item item = m_items[old];
        item.m_parent = item.m_parent == 0 || item.m_parent >= m_items.size() ? 0 : position[item.m_parent];
        sorted.push_back(item);
    }
    m_items = std::move(sorted);
    m_sorted = true;
}

unsigned FL_SizeReporter::GetItemLevel(const_iterator item) const
{
    // Top items and "Other" are level 1, a child of a top item level 2.
    unsigned level = 1;
    unsigned parent = item->m_parent;
    while (parent != 0 && parent < m_items.size() && level <= m_items.size()) {
        ++level;
        parent = m_items[parent].m_parent;
    }
    return level;
}

UT_String FL_SizeReporter::DetailedReport() const
{
    FL_SizeReporter copy(*this);
    copy.SortItems();
    // "Other" ends the listing; the others keep their order (a plain swap of
    // the first and the last would list the last item first).
    std::vector<unsigned> levels;
    // Levels are taken before the rotation, which moves every item and leaves the parent indices
    // no longer matching.
    for (auto it = copy.BeginItems(); it != copy.EndItems(); ++it)
        levels.push_back(copy.GetItemLevel(it));
    std::rotate(levels.begin(), levels.begin() + 1, levels.end());
    std::rotate(copy.m_items.begin(), copy.m_items.begin() + 1, copy.m_items.end());
    QString text = copy.GetHeader().ToQString();
    text += QStringLiteral("\r\n") + SizeTr("Detailed size report: (bytes)").ToQString() + QStringLiteral("\r\n");
    for (auto it = copy.BeginItems(); it != copy.EndItems(); ++it) {
        const unsigned level = levels[std::size_t(it - copy.BeginItems())];
        // The indent counts toward the 32 characters, so deeper items keep less of their name.
        QString name = QString(int(4 * (level - 1)), QLatin1Char(' ')) + it->GetName().ToQString();
        if (name.size() > 32)
            name = name.left(32) + QStringLiteral("...");
        char count[16];
        // Whole bytes only: 15 bits print as 1. The length n includes the newline, so 1234 gives n
        // = 5 and ten spaces of padding; from nine digits on there is none.
        const int n = std::snprintf(count, sizeof count, "%d\n", int(it->GetBitCount() >> 3));
        text += name + QLatin1Char('\t') + QString(std::max(0, 10 - n) * 2, QLatin1Char(' ')) +
                QString::fromLatin1(count);
    }
    return UT_String(text);
}
