#!/usr/bin/env bash
# Copies the icons named in tools/theme_icons.txt from the installed Adwaita
# theme (Debian package adwaita-icon-theme, installed by tools/setup.sh deps)
# into Resources/icons/theme/. Run it after adding a name; commit the result.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
theme=${CVN_ICON_THEME:-/usr/share/icons/Adwaita/scalable}
out=$root/Resources/icons/theme
mkdir -p "$out"

status=0
while read -r name; do
  case "$name" in ''|'#'*) continue ;; esac
  # The theme keeps its scalable action pictures as symbolic icons, filed by
  # context (actions, categories, devices, ...).
  found=$(find "$theme" -name "$name-symbolic.svg" -print -quit)
  if [ -z "$found" ]; then
    echo "not in the theme: $name" >&2
    status=1
    continue
  fi
  # Drawn on a 16-pixel grid; the tool bar shows 32-pixel buttons, and an
  # SVG loads at its nominal size, so the copy says 32 (the view box stays).
  sed -e 's/width="16px"/width="32px"/' -e 's/height="16px"/height="32px"/' "$found" >"$out/$name.svg"
done <"$root/tools/theme_icons.txt"
exit $status
