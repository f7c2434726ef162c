#pragma once

// CM_ColorVersion<T>: a palette colour that keeps one value of type T per
// palette style, keyed by style id. Gradient-marker lists for CM_Color,
// texture records for CM_Texture; the member definitions are in
// CM_ColorVersion_p.h, instantiated by those two.
//
// Styles that the colour has no version of are ignored by every operation
// here; the last version is never removed.

#include "Service/Color/CM_BaseColorObj.h"

#include <list>
#include <map>

template <class T>
class CM_ColorVersion : public CM_BaseColorObj
{
public:
    using VersionMap = std::map<CM_StyleId, T>;

    // The default base, no versions, a new unique legacy style.
    CM_ColorVersion();
    CM_ColorVersion(UT_String const& name, long long id, bool keepId);
    ~CM_ColorVersion() override;

    // The versions map (count, then style id and value per style in
    // ascending order), then the base fields.
    void Store(CPersistentStore& store) const override;
    // Before version 55: a style number, then one value per style number.
    void Load(CPersistentStore& store) override;

    // Erases the style's version while the colour holds more than one.
    void RemoveVersion(CM_StyleId const& style);
    // Moves the version of from to to; an existing version of to stays as
    // it was (and from's is dropped all the same).
    void ChangeStyle(CM_StyleId const& from, CM_StyleId const& to);
    // Copies the version of from to to, unless to has one already.
    void DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to);
    // Keeps only the version of the style (nothing when it has none).
    void RemoveValuesExcept(CM_StyleId const& style);
    // Keeps only the versions of the listed styles that the colour has.
    void RemoveValuesExcept(std::list<CM_StyleId> const& styles);
    // Every version of other, under the same styles; name, id and flag stay.
    void CopyAllVersion(CM_ColorVersion const& other);

    VersionMap const& GetVersions() const { return m_versions; }
    bool HasVersion(CM_StyleId const& style) const { return m_versions.count(style) != 0; }
    // Before version 55 the style number read at the start of the colour;
    // otherwise a unique id of its own. Never stored.
    CM_StyleId const& GetLegacyStyle() const { return m_legacyStyle; }

protected:
    T* FindVersion(CM_StyleId const& style);
    T const* FindVersion(CM_StyleId const& style) const;
    // The style's version, a new default one when it had none.
    T& GetVersion(CM_StyleId const& style) { return m_versions[style]; }
    VersionMap& Versions() { return m_versions; }

private:
    VersionMap m_versions;
    CM_StyleId m_legacyStyle;
};
