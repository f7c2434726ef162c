#!/bin/sh
# Writes the default web messages into Resources/wmessage/: the start page's
# side message (context 1, 220 x 768, beside the 1024 x 768 page) and the quit
# message (context 2, 480 x 270, the dialog's Close button sits over its
# bottom right corner). Needs ImageMagick and the DejaVu fonts.
set -eu
out="$(dirname "$0")/../Resources/wmessage"
convert -size 220x768 gradient:'#2c4a78'-'#6f93c4' \
    -font DejaVu-Sans-Bold -pointsize 20 -fill white -annotate +18+60 'Getting started' \
    -font DejaVu-Sans -pointsize 14 \
    -annotate +18+110 'Name your project,\nchoose a preset or\ntype its size and\nframe rate, then\npress Create.' \
    -annotate +18+250 'Open a recent\nproject or a tutorial\nfrom the lists.' \
    -annotate +18+350 'The user guide opens\nfrom the Help menu\n(F1).' \
    -depth 8 -strip "PNG32:$out/startpage.png"
convert -size 480x270 gradient:'#f4f1e8'-'#d9e3f0' \
    -font DejaVu-Sans-Bold -pointsize 24 -fill '#2c4a78' -annotate +30+70 'Thank you for animating\nwith Celvane.' \
    -font DejaVu-Sans -pointsize 15 -fill '#33415c' -annotate +30+160 'See you at the next scene.' \
    -depth 8 -strip "PNG32:$out/quit.png"
