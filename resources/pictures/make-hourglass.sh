#!/bin/sh
# Makes hourglass.gif, the mini-timer's running animation: 8 frames of 32 x 32 pixels in
# which the sand runs from the upper bulb into the lower one. Run once with ImageMagick;
# the result is kept beside this script.
set -e
cd "$(dirname "$0")"
frames=""
for i in 0 1 2 3 4 5 6 7; do
  top=$((6 + i * 9 / 7))       # upper sand surface sinks
  bottom=$((26 - i * 8 / 7))   # lower sand pile grows
  convert -size 32x32 xc:none \
    -fill '#8B5A2B' -draw 'rectangle 7,2 25,4' -draw 'rectangle 7,27 25,29' \
    -fill none -stroke '#404040' -strokewidth 1 \
    -draw 'polyline 9,5 9,8 15,15 15,17 9,24 9,27' -draw 'polyline 23,5 23,8 17,15 17,17 23,24 23,27' \
    -stroke none -fill '#E8B84A' \
    -draw "polygon 10,$((top + 2)) 22,$((top + 2)) 16,15" \
    -draw "polygon 10,26 22,26 16,$bottom" \
    -draw "line 16,15 16,26" \
    "frame$i.png"
  frames="$frames frame$i.png"
done
convert -delay 25 -loop 0 -dispose background $frames hourglass.gif
rm -f $frames
