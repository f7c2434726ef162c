#pragma once

// RM_DeferredIcon: an icon whose pictures are made only when it is first
// drawn, measured or asked whether it is empty. Start-up makes many icons
// that nobody sees before a menu opens; their files are read then.

#include <QIcon>

#include <functional>

namespace RM_DeferredIcon {

// The icon the maker gives, made on first use. With a null probe, asking
// whether the icon is empty asks the probe (a file's presence, say) instead
// of making it: a widget's window icon is asked that when it is set.
QIcon Make(std::function<QIcon()> maker, std::function<bool()> nullProbe = nullptr);

} // namespace RM_DeferredIcon
