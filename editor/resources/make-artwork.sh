#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every picture in this folder from scratch:
#   title.png           297 x 67, black and white, the editor window's title
#   about.png           320 x 200, 256-colour indexed, the About box picture
#   title@2x.png, about@2x.png   the same at twice the size, for screens of
#                       more than 96 dpi (or a scale factor above 1)
#   quenfar-editor.svg  the application icon, drawn here
#   icon-N.png          the icon rendered at 16, 32, 48, 64, 128 and 256 pixels;
#                       icon-32.png is the window icon, quantised to 16 colours
# Needs the Debian packages imagemagick (convert), librsvg2-bin (rsvg-convert)
# and fonts-dejavu-core. Run it from anywhere; it writes next to itself.
set -eu

cd "$(dirname "$0")"

for tool in convert rsvg-convert fc-match; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make-artwork.sh: '$tool' is missing (apt-get install imagemagick librsvg2-bin fontconfig)" >&2
        exit 1
    fi
done

dejavu_file() {
    file=$(fc-match -f '%{file}' "$1")
    case "$file" in
    */DejaVu*) printf '%s\n' "$file" ;;
    *)
        echo "make-artwork.sh: font '$1' not found (apt-get install fonts-dejavu-core)" >&2
        exit 1
        ;;
    esac
}
serif_bold=$(dejavu_file 'DejaVu Serif:style=Bold')
sans_bold=$(dejavu_file 'DejaVu Sans:style=Bold')
# The SVG texts name these families; fail early rather than let fontconfig substitute.
dejavu_file 'DejaVu Serif:style=Italic' >/dev/null
dejavu_file 'DejaVu Sans:style=Book' >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- title.png and title@2x.png ----------------------------------------------
# Drawn with anti-aliased text, then cut to pure black and white at 50 %.
# Texts are trimmed to their ink so that they centre on the letters themselves.
# draw_title SCALE FILE draws it SCALE times as large: every shape is given in
# the pixels of the 1x picture, and the affine maps a 1x pixel's centre onto
# the centre of its SCALE x SCALE block, so a line one pixel wide stays whole
# pixels wide.
draw_title() {
    scale=$1
    half=$(((scale - 1) * 5))
    affine="affine $scale,0,0,$scale,$((half / 10)).$((half % 10)),$((half / 10)).$((half % 10))"
    convert -background black -fill white -font "$serif_bold" -pointsize $((34 * scale)) \
        -kerning $((5 * scale)) label:QUENFAR -trim +repage "$work/title-name.png"
    convert -background black -fill white -font "$sans_bold" -pointsize $((10 * scale)) \
        -kerning $((25 * scale / 10)).$((25 * scale % 10)) label:'CHARACTER EDITOR' -trim +repage \
        -bordercolor black -border $((7 * scale))x$((3 * scale)) "$work/title-subtitle.png"

    convert -size $((297 * scale))x$((67 * scale)) xc:black +antialias \
        -fill none -stroke white -strokewidth 1 \
        -draw "$affine rectangle 1,1 295,65" -draw "$affine rectangle 4,4 292,62" \
        -draw "$affine line 16,51 280,51" \
        -stroke none -fill white \
        -draw "$affine polygon 11,51 16,46 21,51 16,56" \
        -draw "$affine polygon 275,51 280,46 285,51 280,56" \
        -draw "$affine rectangle 0,0 5,5" -draw "$affine rectangle 291,0 296,5" \
        -draw "$affine rectangle 0,61 5,66" -draw "$affine rectangle 291,61 296,66" \
        -fill black \
        -draw "$affine rectangle 2,2 3,3" -draw "$affine rectangle 293,2 294,3" \
        -draw "$affine rectangle 2,63 3,64" -draw "$affine rectangle 293,63 294,64" \
        "$work/title-name.png" -gravity north -geometry +0+$((11 * scale)) -composite \
        "$work/title-subtitle.png" -gravity north -geometry +0+$((44 * scale)) -composite \
        -colorspace gray -threshold 50% -type bilevel -strip \
        -define png:bit-depth=1 -define png:color-type=0 "PNG:$2"
}
draw_title 1 title.png
draw_title 2 title@2x.png

# ---- about.png -------------------------------------------------------------
# A castle against a dusk sky, rendered in full colour and then reduced to a
# 256-colour palette; error diffusion keeps the sky's glow free of bands.
cat >"$work/about.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="320" height="200" viewBox="0 0 320 200">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="140" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#070920"/>
      <stop offset="0.30" stop-color="#1d1645"/>
      <stop offset="0.55" stop-color="#4e2460"/>
      <stop offset="0.75" stop-color="#a23e5e"/>
      <stop offset="0.90" stop-color="#ec7c43"/>
      <stop offset="1" stop-color="#ffc15c"/>
    </linearGradient>
    <radialGradient id="glow" cx="140" cy="118" r="95" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#ffe9a0" stop-opacity="0.85"/>
      <stop offset="0.35" stop-color="#ffb060" stop-opacity="0.35"/>
      <stop offset="1" stop-color="#ff8040" stop-opacity="0"/>
    </radialGradient>
    <linearGradient id="far" x1="0" y1="95" x2="0" y2="140" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#8a4a78"/>
      <stop offset="1" stop-color="#5a2f5e"/>
    </linearGradient>
    <linearGradient id="mid" x1="0" y1="110" x2="0" y2="160" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#452450"/>
      <stop offset="1" stop-color="#2a1636"/>
    </linearGradient>
    <linearGradient id="ground" x1="0" y1="140" x2="0" y2="200" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#150b1e"/>
      <stop offset="1" stop-color="#000000"/>
    </linearGradient>
    <linearGradient id="gold" x1="0" y1="16" x2="0" y2="44" gradientUnits="userSpaceOnUse">
      <stop offset="0" stop-color="#fff6c8"/>
      <stop offset="0.5" stop-color="#f7d36a"/>
      <stop offset="1" stop-color="#d98e2a"/>
    </linearGradient>
  </defs>

  <rect width="320" height="200" fill="url(#sky)"/>

  <g fill="#ffffff">
    <circle cx="14" cy="9" r="0.8"/><circle cx="37" cy="24" r="0.6" opacity="0.7"/>
    <circle cx="58" cy="6" r="1"/><circle cx="81" cy="31" r="0.6" opacity="0.6"/>
    <circle cx="22" cy="47" r="0.7" opacity="0.6"/><circle cx="9" cy="30" r="0.6" opacity="0.8"/>
    <circle cx="97" cy="12" r="0.7" opacity="0.8"/><circle cx="124" cy="4" r="0.6" opacity="0.7"/>
    <circle cx="201" cy="7" r="0.7" opacity="0.8"/><circle cx="229" cy="18" r="1"/>
    <circle cx="254" cy="5" r="0.6" opacity="0.7"/><circle cx="268" cy="34" r="0.7" opacity="0.7"/>
    <circle cx="289" cy="14" r="0.8"/><circle cx="308" cy="28" r="0.6" opacity="0.7"/>
    <circle cx="301" cy="52" r="0.6" opacity="0.5"/><circle cx="44" cy="62" r="0.5" opacity="0.4"/>
    <circle cx="279" cy="63" r="0.5" opacity="0.4"/><circle cx="246" cy="44" r="0.6" opacity="0.6"/>
    <circle cx="70" cy="48" r="0.6" opacity="0.5"/><circle cx="178" cy="3" r="0.5" opacity="0.6"/>
  </g>
  <path d="M302 13 A10 10 0 1 0 302 33 A5 10 0 1 1 302 13 Z" fill="#f5efd8"/>

  <rect width="320" height="200" fill="url(#glow)"/>
  <circle cx="140" cy="121" r="13" fill="#fff0b8"/>

  <path fill="url(#far)" d="M0 124 L18 112 L30 117 L52 98 L64 106 L74 101 L96 120 L118 110 L140 121
        L164 104 L176 110 L196 92 L212 106 L224 100 L246 116 L270 106 L292 114 L320 102 L320 160 L0 160 Z"/>
  <path fill="#e39a78" opacity="0.55" d="M52 98 L64 106 L58 106 L50 100 Z M196 92 L212 106 L204 104 L194 94 Z"/>

  <path fill="url(#mid)" d="M0 140 L26 126 L48 132 L78 118 L104 134 L128 128 L150 137 L178 124 L206 134
        L236 128 L264 136 L292 124 L320 130 L320 170 L0 170 Z"/>

  <g fill="#120919">
    <rect x="200" y="118" width="10" height="26"/>
    <path d="M198 118 L205 104 L212 118 Z"/>
    <rect x="209" y="126" width="16" height="18"/>
    <path d="M209 126 h3 v-3 h3 v3 h2 v-3 h3 v3 h2 v-3 h3 v3 z"/>
    <rect x="223" y="96" width="13" height="48"/>
    <path d="M221 96 L229.5 78 L238 96 Z"/>
    <rect x="235" y="108" width="30" height="36"/>
    <path d="M235 108 v-4 h4 v4 h3 v-4 h4 v4 h3 v-4 h4 v4 h3 v-4 h4 v4 h2 v-4 h3 v4 z"/>
    <rect x="264" y="104" width="12" height="40"/>
    <path d="M262 104 L270 88 L278 104 Z"/>
    <rect x="275" y="124" width="14" height="20"/>
    <path d="M275 124 h2 v-3 h3 v3 h2 v-3 h3 v3 h2 v-3 h2 v3 z"/>
    <rect x="288" y="116" width="9" height="28"/>
    <path d="M286 116 L292.5 105 L299 116 Z"/>
  </g>
  <path fill="url(#ground)" d="M0 160 C40 150 80 152 120 158 C150 162 172 158 186 150 C194 145 198 142 204 142
        L296 142 C304 144 312 147 320 149 L320 200 L0 200 Z"/>
  <path d="M229.5 78 V69" stroke="#120919" stroke-width="1"/>
  <path d="M230 69 L240 71.5 L230 74 Z" fill="#c8323f"/>
  <path d="M270 88 V81" stroke="#120919" stroke-width="1"/>
  <path d="M270.5 81 L278 83 L270.5 85 Z" fill="#c8323f"/>
  <g fill="#ffcf5a">
    <rect x="228" y="104" width="3" height="5" rx="1.5"/>
    <rect x="228" y="120" width="3" height="5" rx="1.5"/>
    <rect x="243" y="116" width="3" height="5" rx="1.5"/>
    <rect x="254" y="116" width="3" height="5" rx="1.5"/>
    <rect x="249" y="130" width="4" height="7" rx="2"/>
    <rect x="269" y="112" width="2.5" height="4" rx="1.2"/>
    <rect x="204" y="126" width="2.5" height="4" rx="1.2"/>
  </g>

  <g fill="#0b0611">
    <path d="M18 162 L24 140 L30 162 Z M26 164 L33 136 L40 164 Z M38 163 L43 146 L48 163 Z"/>
    <path d="M150 164 L155 148 L160 164 Z M158 166 L164 144 L170 166 Z"/>
  </g>

  <g font-family="DejaVu Serif" font-weight="bold" text-anchor="middle">
    <text x="161" y="45" font-size="31" letter-spacing="3" fill="#000000" opacity="0.6">QUENFAR</text>
    <text x="160" y="44" font-size="31" letter-spacing="3" fill="url(#gold)"
          stroke="#3a1208" stroke-width="0.8" paint-order="stroke">QUENFAR</text>
    <text x="160.8" y="63.8" font-size="15" fill="#000000" opacity="0.55">Character Editor</text>
    <text x="160" y="63" font-size="15" fill="#fbecd0">Character Editor</text>
  </g>
  <text x="160" y="79" font-family="DejaVu Serif" font-style="italic" font-size="10.5"
        text-anchor="middle" fill="#e8cde6">for Quenfar 1, 2 and 3</text>
  <text x="160" y="191" font-family="DejaVu Sans" font-size="9" letter-spacing="1"
        text-anchor="middle" fill="#b8a6c8">Version 1.0</text>
</svg>
EOF
rsvg-convert "$work/about.svg" -o "$work/about-rgb.png"
convert "$work/about-rgb.png" -alpha off -dither FloydSteinberg -colors 256 -strip PNG8:about.png
rsvg-convert --zoom 2 "$work/about.svg" -o "$work/about-rgb@2x.png"
convert "$work/about-rgb@2x.png" -alpha off -dither FloydSteinberg -colors 256 -strip \
    PNG8:about@2x.png

# ---- quenfar-editor.svg and icon-N.png --------------------------------------
# A sword on a shield: few, broad shapes with dark outlines so that it still
# reads at 16 pixels.
cat >quenfar-editor.svg <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="field" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#3b6fd8"/>
      <stop offset="0.5" stop-color="#2a56b8"/>
      <stop offset="0.5" stop-color="#1d4296"/>
      <stop offset="1" stop-color="#163478"/>
    </linearGradient>
    <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ffe07a"/>
      <stop offset="1" stop-color="#d9961e"/>
    </linearGradient>
  </defs>
  <path d="M128 22 C164 36 196 40 222 38 V118 C222 178 184 214 128 240 C72 214 34 178 34 118 V38 C60 40 92 36 128 22 Z"
        fill="#2a1a06" stroke="#2a1a06" stroke-width="24" stroke-linejoin="round"/>
  <path d="M128 22 C164 36 196 40 222 38 V118 C222 178 184 214 128 240 C72 214 34 178 34 118 V38 C60 40 92 36 128 22 Z"
        fill="url(#field)" stroke="url(#gold)" stroke-width="12" stroke-linejoin="round"/>
  <g stroke="#1a1f2b" stroke-width="6" stroke-linejoin="round">
    <path d="M128 8 L148 36 V164 H108 V36 Z" fill="#eef3f8"/>
    <path d="M128 14 L148 36 V164 H128 Z" fill="#a9b7c8" stroke="none"/>
    <rect x="72" y="158" width="112" height="26" rx="9" fill="url(#gold)"/>
    <rect x="115" y="184" width="26" height="36" fill="#7a4a1e"/>
    <circle cx="128" cy="230" r="14" fill="url(#gold)"/>
  </g>
</svg>
EOF
for size in 16 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" quenfar-editor.svg -o "$work/icon-$size.png"
done
for size in 16 48 64 128 256; do
    convert "$work/icon-$size.png" -strip PNG32:"icon-$size.png"
done
# The window icon: 16 colours with on/off transparency, the way a classic
# 4-bit icon is made; no dithering, which only adds noise at this size.
convert "$work/icon-32.png" -channel A -threshold 50% +channel +dither -colors 16 -strip \
    -define png:bit-depth=4 -define png:color-type=3 PNG8:icon-32.png
