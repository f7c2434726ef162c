#pragma once

// Helpers shared by the layout manager's sources; no other folder uses them.

#include "GUI/Windows/QUI_Layout.h"

#include <list>
#include <map>

namespace QUI_LayoutManager_p {

// A copy of the first workspace whose full-screen state is the one asked
// for; without one, a copy of the shared workspace with id -1 that is not
// valid.
QUI_Layout getFirst(const std::list<QUI_Layout>& list, bool fullScreen);

// The per-mode workspace, made (id -1, not valid) for a mode not held yet.
inline QUI_Layout& ModeLayout(std::map<QUI_Layout::LayoutMode_t, QUI_Layout>& map, QUI_Layout::LayoutMode_t mode)
{
    return map.try_emplace(mode, -1).first->second;
}

} // namespace QUI_LayoutManager_p
