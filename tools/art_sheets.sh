#!/bin/bash
# The committed pictures made from the artwork, through netpbm.
#   art_sheets.sh icons ARTGEN SIZE...  redraws the art and the icons (desktop/icons, PNG)
#                                       and docs/icons.png, the icon's sizes side by side
#   art_sheets.sh artwork               docs/artwork.png, the contact sheet of the four
#                                       pictures (logos at full size, font sheets doubled)
set -euo pipefail
cd "$(dirname "$0")/.."
backdrop=rgb:20/22/2a
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

case ${1:-} in
icons)
    artgen=$(realpath "$2")
    shift 2
    "$artgen" demo/art "$tmp"
    ppmmake $backdrop 628 280 >"$tmp/sheet.ppm"
    x=12
    for size in "$@"; do
        pnmtopng -compression 9 "$tmp/kelp6000-$size.ppm" >"desktop/icons/kelp6000-$size.png"
        pamcomp -xoff=$x -yoff=$((268 - size)) "$tmp/kelp6000-$size.ppm" "$tmp/sheet.ppm" >"$tmp/next.ppm"
        mv "$tmp/next.ppm" "$tmp/sheet.ppm"
        x=$((x + size + 12))
    done
    pnmtopng -compression 9 "$tmp/sheet.ppm" >docs/icons.png
    ;;
artwork)
    frame() { pnmmargin -color $backdrop 12; }
    frame <demo/art/logo_gold.ppm >"$tmp/logo_gold.ppm"
    frame <demo/art/logo_cutout.ppm >"$tmp/logo_cutout.ppm"
    pamscale 2 demo/art/font_sheet_gold.ppm | frame >"$tmp/gold.ppm"
    pamscale 2 demo/art/font_sheet_blue.ppm | frame >"$tmp/blue.ppm"
    ppmmake $backdrop 38 536 >"$tmp/side.ppm"
    pnmcat -lr "$tmp/logo_gold.ppm" "$tmp/logo_cutout.ppm" >"$tmp/logos.ppm"
    pnmcat -lr "$tmp/side.ppm" "$tmp/gold.ppm" "$tmp/blue.ppm" "$tmp/side.ppm" >"$tmp/sheets.ppm"
    pnmcat -tb "$tmp/logos.ppm" "$tmp/sheets.ppm" | pnmtopng -compression 9 >docs/artwork.png
    ;;
*)
    echo "usage: art_sheets.sh icons ARTGEN SIZE... | artwork" >&2
    exit 2
    ;;
esac
