#!/usr/bin/env bash
# make-pictures.sh [OUTPUT_FOLDER]
# Draws the editor's pictures with ImageMagick: plain gradients and shapes in the grey
# (#BCBCBC) and coral (#FF7F50) palette. The results are committed under resources/pictures;
# run this again after changing a recipe. Each picture is one `picture NAME.png SIZE ARGS...` line.
set -euo pipefail
out=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources/pictures"}
mkdir -p "$out"

grey='#BCBCBC'
coral='#FF7F50'

# picture NAME SIZE IMAGEMAGICK-ARGUMENTS...: the arguments start from a canvas of SIZE.
picture() {
  local name=$1 size=$2; shift 2
  # No time stamps or tool comments, so that the same recipe gives the same bytes.
  convert -size "$size" "$@" -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "PNG24:$out/$name"
}

# Behind the page frame: light grey fading down to the palette grey, a coral rule along the
# bottom and two faint coral arcs in the upper right corner.
picture background.png 1020x710 \
  "gradient:#DCDCDC-$grey" \
  -fill none -stroke "$coral" -strokewidth 3 -draw "stroke-opacity 0.35 circle 1020,0 1020,260" \
  -strokewidth 2 -draw "stroke-opacity 0.2 circle 1020,0 1020,330" \
  -stroke none -fill "$coral" -draw "rectangle 0,702 1019,709"

# Behind the question dialog: a pale grey-blue gradient with a thin coral band at the top.
picture dialog_background.png 1020x710 \
  "gradient:#EEF2F5-#C9D1D8" \
  -fill "$coral" -draw "rectangle 0,0 1019,17"

# picture_alpha NAME SIZE IMAGEMAGICK-ARGUMENTS...: like picture, keeping the alpha channel.
picture_alpha() {
  local name=$1 size=$2; shift 2
  convert -size "$size" "$@" -strip -define png:exclude-chunks=date,time \
    -define png:compression-level=9 "PNG32:$out/$name"
}

# The covers that dim parts of the page frame: uniform grey 128 at alpha 77 of 255.
picture_alpha cover.png 1000x800 xc:'#8080804D'

# Behind the page frame: where the pages lie (seen while they are hidden) the pages' light grey,
# behind the MIDI monitor on the right a dark slate that its coloured lines stand out on, and a
# coral rule between the two.
picture frame_background.png 1200x700 \
  "gradient:#E4E4E4-$grey" \
  \( -size 200x700 "gradient:#37444B-#1C2327" \) -geometry +1000+0 -composite \
  -fill "$coral" -draw "rectangle 998,0 1000,699"

# The emblem on the device page and the help page: an orange disc with a white ring and the
# controller's sixteen pads, one of them lit; transparent around the disc.
emblem_pads=()
for row in 0 1 2 3; do
  for col in 0 1 2 3; do
    x=$((307 + col * 150)); y=$((307 + row * 150))
    if [ "$row" = 1 ] && [ "$col" = 2 ]; then fill='#E8602F'; else fill='#FFFFFF'; fi
    emblem_pads+=(-fill "$fill" -draw "roundrectangle $x,$y $((x + 116)),$((y + 116)) 18,18")
  done
done
picture_alpha emblem.png 1181x1181 xc:none \
  -fill '#E8602F' -draw "circle 590,590 590,8" \
  -fill "$coral" -draw "circle 590,590 590,40" \
  -fill none -stroke '#FFFFFF' -strokewidth 22 -draw "circle 590,590 590,110" \
  -stroke none "${emblem_pads[@]}"

# The assignment page. Each control has three looks: normal, over (mouse hovering) and down
# (pressed, or for a tile: its control is the selected one).
# tile PREFIX FILL STROKE WIDTH: the tile that a pad, encoder or the pedal sits on.
tile() {
  picture_alpha "$1.png" 120x96 xc:none -fill "$2" -stroke "$3" -strokewidth "$4" \
    -draw "roundrectangle 2,2 117,93 9,9"
}
tile assignment_tile_normal '#D5D5D5' '#9C9C9C' 1
tile assignment_tile_over '#E4E4E4' "$coral" 1
tile assignment_tile_down '#FFDCCD' "$coral" 4

# A pad: a rubber square with a lighter rim, coral when pressed.
pad() {
  picture_alpha "$1.png" 48x48 xc:none -fill "$2" -stroke "$3" -strokewidth 2 \
    -draw "roundrectangle 3,3 44,44 7,7" -stroke none -fill "$4" -draw "roundrectangle 9,9 38,38 5,5"
}
pad assignment_pad_normal '#4C4C4C' '#2E2E2E' '#5E5E5E'
pad assignment_pad_over '#646464' '#2E2E2E' '#7A7A7A'
pad assignment_pad_down "$coral" '#B9502C' '#FF9A75'

# An encoder: a round knob with a pointer line.
encoder() {
  picture_alpha "$1.png" 48x48 xc:none -fill "$2" -stroke "$3" -strokewidth 2 -draw "circle 24,24 24,4" \
    -stroke "$4" -strokewidth 4 -draw "line 24,24 24,9"
}
encoder assignment_encoder_normal '#4C4C4C' '#2E2E2E' '#E8E8E8'
encoder assignment_encoder_over '#646464' '#2E2E2E' '#FFFFFF'
encoder assignment_encoder_down "$coral" '#B9502C' '#FFFFFF'

# The pedal: a foot plate on its base, seen from the side.
pedal() {
  picture_alpha "$1.png" 48x48 xc:none -fill '#2E2E2E' -draw "roundrectangle 4,36 43,44 3,3" \
    -fill "$2" -stroke '#2E2E2E' -strokewidth 2 -draw "polygon 6,34 42,18 44,24 10,38"
}
pedal assignment_pedal_normal '#4C4C4C'
pedal assignment_pedal_over '#707070'
pedal assignment_pedal_down "$coral"

# Bank indicators: three lamps, the shown bank's lamp lit in coral.
# bank NAME BANK BACKGROUND OUTLINE
bank() {
  local lit=$2 args=() i x
  for i in 1 2 3; do
    x=$(( 10 + (i - 1) * 28 ))
    if [ "$i" = "$lit" ]; then args+=(-fill "$coral" -stroke '#FFD2C0'); else args+=(-fill '#777777' -stroke '#5A5A5A'); fi
    args+=(-strokewidth 1 -draw "roundrectangle $x,11 $(( x + 21 )),25 3,3")
  done
  picture_alpha "$1.png" 96x36 xc:none -fill "$3" -stroke "$4" -strokewidth 2 \
    -draw "roundrectangle 1,1 94,34 8,8" "${args[@]}"
}
for k in 1 2 3; do
  bank "assignment_bank${k}_normal" "$k" '#3E3E3E' '#2A2A2A'
  bank "assignment_bank${k}_over" "$k" '#555555' "$coral"
  bank "assignment_bank${k}_down" "$k" '#2A2A2A' "$coral"
done
