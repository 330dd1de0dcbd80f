#!/usr/bin/env bash
# Builds what an administrator is given: the operator's guide tarvexsms.pdf
# (Markdown chapters of dist/guide through pandoc and weasyprint, with the
# screenshots of `make screenshots`) and the installer (makensis), both in
# BUILD/dist/.
#   dist.sh BUILD
set -euo pipefail
build=$(cd "${1:?build dir}" && pwd)
top=$(cd "$(dirname "$0")/.." && pwd)
out=$build/dist
version=$(sed -nE 's/.*kAppCaption = "Tarvex SMS\/MMS Gateway v([0-9.]+)".*/\1/p' "$top/base/caption.h")
[ -n "$version" ] || { echo "dist: no version in base/caption.h" >&2; exit 1; }
mkdir -p "$out"

# The screenshots the guide shows, taken once per build tree.
if [ ! -f "$build/screenshots/page-service.png" ]; then
  # a picture that could not be taken leaves a gap in the guide, not a failed build
  "$top/scripts/screenshots.sh" "$build" || echo "dist: some screenshots were not taken" >&2
fi

# up_to_date OUTPUT INPUT...: OUTPUT exists and no INPUT is newer
up_to_date() {
  local target=$1; shift
  [ -f "$target" ] || return 1
  [ -z "$(find "$@" -newer "$target" -print -quit 2>/dev/null)" ]
}

guide=$out/guide
pdf_inputs=("$top/dist/guide" "$build/screenshots" "$0")
if up_to_date "$out/tarvexsms.pdf" "${pdf_inputs[@]}"; then
  echo "dist: $out/tarvexsms.pdf is up to date"
else
rm -rf "$guide"; mkdir -p "$guide/img"
cp "$top"/dist/guide/guide.css "$guide/"
for png in "$build"/screenshots/*.png; do
  [ -f "$png" ] && cp "$png" "$guide/img/"
done
# The program's texts are quoted as it shows them: no typographic dashes,
# quotes or ellipses (-smart), and a double blank between words stays two
# blanks wide (the second one no-break, which HTML does not fold away).
mkdir -p "$guide/src"
for md in "$top"/dist/guide/[0-9][0-9]-*.md; do
  sed -E 's/([^ ])  ([^ ])/\1 \xC2\xA0\2/g' "$md" >"$guide/src/$(basename "$md")"
done
# Chapters in the order of their file names.
pandoc --from=markdown-smart --to=html5 --standalone --toc --toc-depth=2 \
  --metadata title="Tarvex SMS/MMS Gateway" \
  --metadata subtitle="Operator's guide, version $version" \
  --css=guide.css -o "$guide/tarvexsms.html" "$guide"/src/[0-9][0-9]-*.md
# weasyprint warns about CSS it ignores; the PDF is what counts
weasyprint --base-url "$guide/" "$guide/tarvexsms.html" "$out/tarvexsms.pdf" 2>"$guide/weasyprint.log" || {
  cat "$guide/weasyprint.log" >&2; exit 1; }
echo "dist: $out/tarvexsms.pdf ($(pdfinfo "$out/tarvexsms.pdf" | sed -nE 's/^Pages: +//p') pages)"
fi

setup=$out/TarvexSMS-Setup-$version.exe
shipped=$(sed -nE 's/^File "(.*)"$/\1/p' "$build/win/dist/install_files.nsh")
# shellcheck disable=SC2086
if up_to_date "$setup" "$out/tarvexsms.pdf" "$top/dist/installer.nsi" "$build/win/dist" $shipped "$0"; then
  echo "dist: $setup is up to date"; exit 0
fi
makensis -V2 -NOCD -DVERSION="$version" -DOUTFILE="$setup" -DGUIDE="$out/tarvexsms.pdf" \
  -DLISTS="$build/win/dist" -DICON="$top/resources/app.ico" "$top/dist/installer.nsi" >"$out/makensis.log" 2>&1 || {
  cat "$out/makensis.log" >&2; exit 1; }
echo "dist: $setup"
