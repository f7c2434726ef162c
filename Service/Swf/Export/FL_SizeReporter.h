#pragma once

// FL_SizeReporter: what each part of an exported movie costs. The bit writer
// reports every run of bits against a cost code; the reporter adds them to
// the code's item and to each of its ancestors. Items form a tree: scenes at
// the top, their frames and levels below, sprites and their content below
// those. Item 0, "Other", takes what no item claims.

#include "Service/Swf/Model/FL_Dump.h"
#include "Service/UtilitiesSrv/UT_String.h"

#include <vector>

class FL_FlashExport;

class FL_SizeReporter : public flaDump::SizeCallback
{
public:
    class Item
    {
    public:
        Item(const UT_String& name, unsigned parent) : m_name(name), m_parent(parent) {}
        const UT_String& GetName() const { return m_name; }
        unsigned GetBitCount() const { return m_bits; }
        unsigned GetParent() const { return m_parent; }

    private:
        friend class FL_SizeReporter;
        UT_String m_name;
        unsigned m_parent;
        unsigned m_bits = 0;
    };
    using const_iterator = std::vector<Item>::const_iterator;

    explicit FL_SizeReporter(FL_FlashExport& owner);
    FL_SizeReporter(const FL_SizeReporter&) = default;
    ~FL_SizeReporter() override;

    // The new item's index; with an override set, the override, and nothing
    // is added.
    unsigned AddItem(const UT_String& name, unsigned parent);
    void AddHeader(const UT_String& header);
    // Each header followed by "\r\n"; "No Header" when there is none.
    UT_String GetHeader() const;
    void ReportBits(unsigned itemId, unsigned bits) override;
    unsigned GetTotalSize() const { return m_total; }
    void SetCostCodeOverride(unsigned code) { m_override = code; }
    void ClearCostCodeOverride() { m_override = 0; }
    unsigned GetCostCodeOverride() const { return m_override; }
    // Depth first: every item followed by its descendants, siblings in the
    // order they were made, "Other" first.
    void SortItems();
    bool IsSorted() const { return m_sorted; }
    const_iterator BeginItems() const { return m_items.begin(); }
    const_iterator EndItems() const { return m_items.end(); }
    std::size_t GetItemCount() const { return m_items.size(); }
    // 1 for a top-level item, one more per ancestor.
    unsigned GetItemLevel(const_iterator item) const;

    // The listing the export shows: the header, then one line per item with
    // its bytes, "Other" last.
    UT_String DetailedReport() const;

private:
    FL_FlashExport* m_owner;
    std::vector<UT_String> m_headers;
    std::vector<Item> m_items;
    unsigned m_override = 0;
    bool m_sorted = false;
    unsigned m_total = 0;
};
