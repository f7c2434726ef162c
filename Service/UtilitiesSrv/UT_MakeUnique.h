#pragma once

// UT_MakeUnique<List>: names that no entry of a list holds yet. The list
// says whether a name is taken through one of its const members (a pen list
// compares ignoring case). A taken name ending in a number counts on from
// that number ("Pen 4" -> "Pen 5"); any other taken name gets " 2", " 3" ...
// appended. The search has no upper bound: it ends at the first free name.

#include "Service/UtilitiesSrv/UT_FormatMessage.h"
#include "Service/UtilitiesSrv/UT_String.h"

template <class List>
class UT_MakeUnique
{
public:
    using Taken = bool (List::*)(const UT_String&) const;

    UT_MakeUnique(const List* list, Taken taken)
        : m_list(list)
        , m_taken(taken)
    {}

    UT_String MakeUnique(const UT_String& name) const
    {
        if (!IsTaken(name))
            return name;
        const auto space = name.rfind(u' ');
        if (space != UT_String::npos) {
            // "Pen 0" and "Pen x" keep their last word; "Pen 7b" reads as 7.
            const int number = UT_W2Int(name.substr(space + 1));
            if (number != 0)
                return InternalUniqueName(name.substr(0, space), unsigned(number) + 1u);
            return InternalUniqueName(name, 2);
        }
        if (name == UT_String("1"))
            return InternalUniqueNumName(1);
        return InternalUniqueName(name, 2);
    }

    // "<base> <k>" for the first k from start that is free.
    UT_String InternalUniqueName(const UT_String& base, unsigned int start) const
    {
        for (unsigned int k = start;; ++k) {
            UT_String candidate = UT_FormatMessage("%S %d", base.c_str(), int(k));
            if (!IsTaken(candidate))
                return candidate;
        }
    }

    // "<k>" alone for the first k from start that is free.
    UT_String InternalUniqueNumName(int start) const
    {
        for (unsigned int k = unsigned(start);; ++k) {
            UT_String candidate = UT_FormatMessage("%d", int(k));
            if (!IsTaken(candidate))
                return candidate;
        }
    }

private:
    bool IsTaken(const UT_String& name) const { return m_list && (m_list->*m_taken)(name); }

    const List* m_list;
    Taken m_taken;
};
