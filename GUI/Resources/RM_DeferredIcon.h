#pragma once

// RM_DeferredIcon: an icon whose pictures are made only when it is first
// drawn, measured or asked whether it is empty. Start-up makes many icons
// that nobody sees before a menu opens; their files are read then.

#include <QIcon>

#include <functional>

namespace RM_DeferredIcon {

// The icon the maker gives, made on first use.
QIcon Make(std::function<QIcon()> maker);

} // namespace RM_DeferredIcon
