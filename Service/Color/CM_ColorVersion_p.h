#pragma once

// Member definitions of CM_ColorVersion<T> and the stream forms of its
// versions, for the two source files that instantiate it. T provides
//   CPersistentStore& operator<<(CPersistentStore&, T const&);
//   CPersistentStore& operator>>(CPersistentStore&, T&);
//   CM_MinStoredSize(T const*): the fewest bytes a stored T takes, which
//   bounds counts read from a file before anything is made from them.

#include "Service/Color/CM_ColorVersion.h"
#include "Service/Color/CM_StreamVersions_p.h"
#include "Service/Persistence/CPersistentStore.h"

#include <cstdint>
#include <vector>

template <class T>
CPersistentStore& operator<<(CPersistentStore& store, std::map<CM_StyleId, T> const& versions)
{
    store << static_cast<unsigned int>(versions.size());
    for (auto const& [style, value] : versions)
        store << static_cast<UT_Id const&>(style) << value;
    return store;
}

template <class T>
CPersistentStore& operator>>(CPersistentStore& store, std::map<CM_StyleId, T>& versions)
{
    unsigned int count = 0;
    store >> count;
    store.CheckBytesLeft(static_cast<unsigned long long>(count)
                         * (8 + CM_MinStoredSize(static_cast<T const*>(nullptr))));
    versions.clear();
    for (unsigned int i = 0; i < count; ++i) {
        CM_StyleId style = CM_StyleId::FromValue(0);
        store >> static_cast<UT_Id&>(style);
        // A map never holds a style twice. Reading a second value over the
        // first would drop shared objects that the stream still refers to.
        auto [entry, added] = versions.try_emplace(style);
        if (!added)
            CM_StreamVersions::ThrowUnexpectedData(store);
        store >> entry->second;
    }
    return store;
}

// The per-style list of files older than version 55.
template <class T>
void CM_LoadVersionVector(CPersistentStore& store, std::vector<T>& values)
{
    unsigned int count = 0;
    store >> count;
    store.CheckBytesLeft(static_cast<unsigned long long>(count) * CM_MinStoredSize(static_cast<T const*>(nullptr)));
    values.clear();
    values.resize(count);
    for (T& value : values)
        store >> value;
}

template <class T>
CM_ColorVersion<T>::CM_ColorVersion() = default;

template <class T>
CM_ColorVersion<T>::CM_ColorVersion(UT_String const& name, long long id, bool keepId)
    : CM_BaseColorObj(name, id, keepId)
{}

template <class T>
CM_ColorVersion<T>::~CM_ColorVersion() = default;

template <class T>
void CM_ColorVersion<T>::Store(CPersistentStore& store) const
{
    store << m_versions;
    CM_BaseColorObj::Store(store);
}

template <class T>
void CM_ColorVersion<T>::Load(CPersistentStore& store)
{
    m_versions.clear();
    if (store.GetFileVersion() < CM_StreamVersions::kStyleIds) {
        unsigned int number = 0;
        store >> number;
        m_legacyStyle = CM_StyleId::FromNumber(number);
        std::vector<T> values;
        CM_LoadVersionVector(store, values);
        for (std::size_t i = 0; i < values.size(); ++i)
            m_versions[CM_StyleId::FromNumber(std::uint32_t(i))] = values[i];
    } else {
        store >> m_versions;
    }
    CM_BaseColorObj::Load(store);
}

template <class T>
T* CM_ColorVersion<T>::FindVersion(CM_StyleId const& style)
{
    auto it = m_versions.find(style);
    return it == m_versions.end() ? nullptr : &it->second;
}

template <class T>
T const* CM_ColorVersion<T>::FindVersion(CM_StyleId const& style) const
{
    auto it = m_versions.find(style);
    return it == m_versions.end() ? nullptr : &it->second;
}

template <class T>
void CM_ColorVersion<T>::RemoveVersion(CM_StyleId const& style)
{
    if (m_versions.size() > 1)
        m_versions.erase(style);
}

template <class T>
void CM_ColorVersion<T>::ChangeStyle(CM_StyleId const& from, CM_StyleId const& to)
{
    if (from == to)
        return;
    T const* source = FindVersion(from);
    if (!source)
        return;
    if (!HasVersion(to))
        m_versions.emplace(to, *source);
    RemoveVersion(from);
}

template <class T>
void CM_ColorVersion<T>::DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to)
{
    if (HasVersion(to))
        return;
    if (T const* source = FindVersion(from)) {
        T copy = *source;
        m_versions.emplace(to, std::move(copy));
    }
}

template <class T>
void CM_ColorVersion<T>::RemoveValuesExcept(CM_StyleId const& style)
{
    T const* kept = FindVersion(style);
    if (!kept)
        return;
    T copy = *kept;
    m_versions.clear();
    m_versions.emplace(style, std::move(copy));
}

template <class T>
void CM_ColorVersion<T>::RemoveValuesExcept(std::list<CM_StyleId> const& styles)
{
    VersionMap kept;
    for (CM_StyleId const& style : styles)
        if (T const* value = FindVersion(style))
            kept.emplace(style, *value);
    // A list naming none of the colour's styles would leave it without a
    // version; a colour never loses its last one.
    if (kept.empty())
        return;
    m_versions = std::move(kept);
}

template <class T>
void CM_ColorVersion<T>::CopyAllVersion(CM_ColorVersion const& other)
{
    if (&other != this)
        m_versions = other.m_versions;
}
