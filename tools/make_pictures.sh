#!/usr/bin/env bash
# Makes every picture of the README from the sample data files: each esempi/NAME.cad
# is drawn through the program's reader and DXF writer (build/draw_sample) and the
# DXF file is rendered by an independent reader (tools/render_dxf.py) to
# docs/name.png. Needs python3-ezdxf and python3-matplotlib
# (tools/install-packages.sh pictures).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build >/dev/null
cmake --build build --target draw_sample >/dev/null
drawings=$(mktemp -d)
trap 'rm -rf "$drawings"' EXIT
for sample in esempi/*.cad; do
  name=$(basename "$sample" .cad)
  build/draw_sample "$sample" "$drawings/$name.DXF"
  /usr/bin/python3 tools/render_dxf.py "$drawings/$name.DXF" "docs/${name,,}.png"
  echo "docs/${name,,}.png from $sample"
done
