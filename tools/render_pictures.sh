#!/usr/bin/env bash
# Renders the shipped pictures drawn in tools/pictures/*.svg into the PNG
# files the program loads. Run it after changing a picture; commit the PNGs.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -o "$work/render" "$root/tools/pictures/render_pictures.cpp" \
  $(pkg-config --cflags --libs Qt5Svg Qt5Gui)

export QT_QPA_PLATFORM=offscreen
mkdir -p "$root/Resources/icons"
"$work/render" "$root/tools/pictures/CVN.svg" "$root/Resources/CVN.png" 256
"$work/render" "$root/tools/pictures/progress_save.svg" "$root/Resources/icons/progress_save.png"
"$work/render" "$root/tools/pictures/progress_load.svg" "$root/Resources/icons/progress_load.png"
# The timeline header's pictures, from the theme copies at 16 pixels.
mkdir -p "$root/Resources/icons/TimelineLib"
for pair in list-add:icons/add.png edit-delete:icons/delete.png system-search:icons/magnifier.png \
            open-menu:icons/context.png video-display:icons/scene.png \
            view-reveal:icons/TimelineLib/eye.png view-reveal:icons/TimelineLib/eye_right.png; do
  "$work/render" "$root/Resources/icons/theme/${pair%%:*}.svg" "$root/Resources/${pair#*:}" 16
done
