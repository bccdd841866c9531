#!/bin/bash
# Vector pages: every example (and a page with a grid) as PNG, SVG and PDF.
# Rasterized back at 640 x 480 (rsvg-convert, pdftoppm), the SVG and the PDF
# put the frame, ticks, zero lines, grid and curve where the PNG has them;
# their texts are text: the axis names and the tick labels are found in the
# SVG's XML and by pdftotext, Japanese included, in an embedded font with its
# Unicode.
set -u
kurvix=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$2
here=$source_dir/tests/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in rsvg-convert:librsvg2-bin pdftoppm:poppler-utils pdftotext:poppler-utils pdffonts:poppler-utils python3:python3; do
    command -v "${tool%%:*}" >/dev/null || fail "${tool%%:*} is missing (apt-get install ${tool#*:})"
done
fc-list :lang=ja family | grep -q . || fail "no Japanese font (apt-get install fonts-noto-cjk)"
clock='2026-12-19 09:05'

# The labels a range's ticks get, as the page writes them: low to high.
ticks() {   # ticks HIGH LOW STEP
    python3 - "$@" <<'EOF'
import sys
high, low, step = map(float, sys.argv[1:])
k = int(low // step)
while k * step <= high * 1.0001:
    v = round(k * step, 6)
    if v >= low - 1e-9:
        print("%g" % v)
    k += 1
EOF
}

# The words of a page's texts: the SVG's <text> elements, pdftotext of the PDF.
svg_words() {
    python3 - "$1" <<'EOF'
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(" ".join(" ".join(t.text.split()) for t in root.iter("{http://www.w3.org/2000/svg}text") if t.text))
EOF
}
pdf_words() { pdftotext -layout "$1" - | tr -s ' \n' '  '; }

check_page() {   # check_page NAME PNG SVG PDF WORDS...
    local name=$1 png=$2 svg=$3 pdf=$4
    shift 4
    rsvg-convert -w 640 -h 480 "$svg" -o "$name-svg.png" || fail "$name: rsvg-convert refused the SVG"
    pdftoppm -r 72 -png -singlefile "$pdf" "$name-pdf" || fail "$name: pdftoppm refused the PDF"
    for kind in svg pdf; do
        result=$(python3 "$here/vector_agreement.py" "$png" "$name-$kind.png") ||
            fail "$name: the $kind page does not agree with the PNG: $result"
        echo "$name $kind: $result"
    done
    local svg_text pdf_text
    svg_text=" $(svg_words "$svg") "
    pdf_text=" $(pdf_words "$pdf") "
    for word in "$@"; do
        [[ $svg_text == *" $word "* ]] || fail "$name: the SVG's texts lack '$word': $svg_text"
        [[ $pdf_text == *" $word "* ]] || fail "$name: pdftotext does not find '$word': $pdf_text"
    done
    pdffonts "$pdf" | awk 'NR > 2 && ($(NF-4) != "yes" || $(NF-2) != "yes") { bad = 1 } END { exit bad }' ||
        fail "$name: a font of the PDF is not embedded with its Unicode: $(pdffonts "$pdf")"
}

# 1. Every example, rendered three ways.
for f in "$source_dir"/examples/*.fx; do
    name=$(basename "$f" .fx)
    for ext in png svg pdf; do
        "$kurvix" --render "$name.$ext" --clock "$clock" "$f" 2>err.txt
        status=$?
        [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || fail "--render $name.$ext: exit $status: $(cat err.txt)"
        [ ! -s err.txt ] || fail "--render $name.$ext said: $(cat err.txt)"
    done
    # The axis lines of the file: high, low, step and the quoted name.
    mapfile -t axes < <(iconv -f CP932 -t UTF-8 "$f" | grep -E "^[XY] " )
    words=()
    for axis in "${axes[@]}"; do
        read -r _ _ high low step _ <<<"$axis"
        mapfile -t labels < <(ticks "$high" "$low" "$step")
        words+=("${labels[@]}")
        axis_name=$(sed -E "s/.*['\"](.*)['\"].*/\1/" <<<"$axis")
        words+=("$axis_name")
    done
    check_page "$name" "$name.png" "$name.svg" "$name.pdf" "${words[@]}" "$name.fx" "Erase" "図を描く"
done

# 2. A grid with its thick zero lines, the curve in colour 12, a Japanese
#    Name typed: the three pages taken at one wait.
grid='{Down*20}{Enter}12{Enter}{Down*2}{Enter}{Enter}{Down*4}{Enter}{Up*22}'
draw='{Enter}グリッド{Enter}{Up}{Enter}{Del*20}Sin(X)*3{Enter}{Down*19}{Enter}'
"$kurvix" --headless --clock "$clock" --keys "$grid$draw{shot g.png}{shot g.svg}{shot g.PDF}" ||
    fail "the grid run failed"
check_page grid g.png g.svg g.PDF グリッド 'Sin(X)*3' -2 -1 0 1 2 3 4 Ｘ Ｙ

# 3. Pages of the window's size are vector pages: no image in them.
grep -q '<image' g.svg && fail "the SVG holds an image"
if command -v pdfimages >/dev/null; then
    [ "$(pdfimages -list g.PDF | wc -l)" -le 2 ] || fail "the PDF holds an image: $(pdfimages -list g.PDF)"
fi
exit 0
