/*
 * Looks up library nodes by id, or by the path that old stores kept in place of an id. Path lookup
 * first turns down paths that are not plainly relative, then compares display names, and only then
 * asks the library to recover the node.
 */
#include "Service/Scene/AS_NodeMap.h"

#include "Service/Scene/AS_TemplateLibraryIntrf.h"
#include "Service/Templates/Nodes/QV_Node.h"

namespace {

bool IsSafeLibraryPath(const UT_String& path)
{
    if (path.empty() || path[0] == u'/' || path[0] == u'\\')
        return false;
    // Turns down drive forms such as "C:x", which begin with no slash.
    if (path.size() >= 2 && path[1] == u':')
        return false;
    std::size_t from = 0;
    // Whole parts are compared, so "a/../b" is refused but "a..b" passes. With <= the part after a
    // closing slash is looked at as well, as an empty one.
    while (from <= path.size()) {
        std::size_t to = path.find_first_of(u"/\\", from);
        if (to == UT_String::npos)
            to = path.size();
        const std::u16string_view part(path.data() + from, to - from);
        if (part == u"." || part == u"..")
            return false;
        from = to + 1;
    }
    return true;
}

} // namespace

bool AS_NodeMap::Insert(QV_Node* node)
{
    // Null is refused here, which lets CompatibilityFind call each stored node without a test.
    return node && m_nodes.emplace(node->GetId(), node).second;
}

QV_Node* AS_NodeMap::Find(const UT_Id& id) const
{
    const auto it = m_nodes.find(id);
    return it != m_nodes.end() ? it->second : nullptr;
}

QV_Node* AS_NodeMap::Remove(const UT_Id& id)
{
    const auto it = m_nodes.find(id);
    if (it == m_nodes.end())
        return nullptr;
    QV_Node* node = it->second;
    m_nodes.erase(it);
    return node;
}

QV_Node* AS_NodeMap::CompatibilityFind(const UT_String& path, bool local) const
{
    if (!IsSafeLibraryPath(path))
        return nullptr;
    // "Sounds/Door" with local set is looked up as "Local/Sounds/Door". The search runs through
    // the map in id order, as names are not indexed.
    const UT_String full = UT_String(local ? "Local/" : "Global/") + path;
    for (const auto& [id, node] : m_nodes)
        if (node->GetFullDisplayName() == full)
            return node;
    const AS_TemplateLibraryIntrf* library = AS_TemplateLibraryIntrf::_instance;
    return library ? library->TryRecover(full, local) : nullptr;
}
