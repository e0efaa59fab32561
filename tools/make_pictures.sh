#!/usr/bin/env bash
# Makes every picture of the manual from the sample data files: each esempi/NAME.cad
# is drawn by `veldra disegna` and the DXF file is rendered by an independent reader
# (tools/render_dxf.py) to docs/name.png; ESEMPIO is also drawn labelled, as SVG,
# with the envelope shifted by 0.5 m, and rendered by rsvg-convert to
# docs/esempio_etichette.png; the beam file esempi/FILO3.toml is computed by `veldra
# calcola` and its picture rendered the same way to docs/filo3.png.
# Needs python3-ezdxf, python3-matplotlib and
# librsvg2-bin (tools/install-packages.sh pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target veldra >/dev/null
drawings=$(mktemp -d)
trap 'rm -rf "$drawings"' EXIT
for sample in esempi/*.cad; do
  name=$(basename "$sample" .cad)
  build/veldra disegna "$sample" -o "$drawings/$name.DXF"
  /usr/bin/python3 tools/render_dxf.py "$drawings/$name.DXF" "docs/${name,,}.png"
  echo "docs/${name,,}.png from $sample"
done
build/veldra disegna esempi/ESEMPIO.cad --etichette --traslazione 0,5 -o "$drawings/ETICHETTE.DXF" --svg "$drawings/ETICHETTE.svg"
rsvg-convert --width 1600 --background-color white "$drawings/ETICHETTE.svg" -o docs/esempio_etichette.png
echo "docs/esempio_etichette.png from esempi/ESEMPIO.cad (veldra disegna --etichette --traslazione 0,5 --svg)"
build/veldra calcola esempi/FILO3.toml -o "$drawings/FILO3" >/dev/null
rsvg-convert --width 1600 --background-color white "$drawings/FILO3.svg" -o docs/filo3.png
echo "docs/filo3.png from esempi/FILO3.toml (veldra calcola)"
