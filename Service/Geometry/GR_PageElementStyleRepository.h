#pragma once

#include "Service/Geometry/GR_PageElementStyle.h"
#include "Service/UtilitiesSrv/UT_Id.h"

#include <map>
#include <memory>
#include <set>

// Every page and panel style of the running program, by id (ordered as
// signed 64-bit integers). The repository owns each style once, whatever
// the number of ids it was put under, and keeps a style replaced under its
// id until exit, since panels made before may still draw with it.
class GR_PageElementStyleRepository
{
public:
    using StyleList = std::map<UT_Id, GR_PageElementStyle*>;

    static GR_PageElementStyleRepository& Instance();

    const StyleList& GetStyleList() const { return m_styles; }
    bool IsStyleExists(const UT_Id& id) const { return m_styles.count(id) != 0; }
    // The style of the id; else the smallest-id style; null when empty.
    GR_PageElementStyle* GetStyle(const UT_Id& id) const;
    // Takes ownership; returns the new id.
    UT_Id AddStyle(GR_PageElementStyle* style);
    // Takes ownership; replaces the pointer held under the id.
    void AddStyleWithID(GR_PageElementStyle* style, const UT_Id& id);
    // The style of the id when it is there and of the kind; null otherwise
    // (no fallback).
    GR_PageElementStyle* FindStyleOfType(const UT_Id& id, GR_PageElementStyle::Type type) const;
    // The style a new panel or bubble takes when the user chose none: the
    // smallest-id style of that kind, else a plain one of the kind, made
    // and added now.
    UT_Id StyleForNewElement(GR_PageElementStyle::Type type);

    // Tests start from an empty repository; every style is deleted.
    void ResetForTesting();

private:
    GR_PageElementStyleRepository() = default;
    void Own(GR_PageElementStyle* style);

    StyleList m_styles;
    std::map<GR_PageElementStyle*, std::unique_ptr<GR_PageElementStyle>> m_owned;
};
