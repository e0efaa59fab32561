#!/usr/bin/python3
"""Renders a DXF drawing written by veldra to a PNG picture for the manual.

The file is read with ezdxf, a DXF reader independent of this program, and every
LINE entity it finds is plotted with matplotlib, so the picture shows what a CAD
program importing the file gets.

    /usr/bin/python3 tools/render_dxf.py TRAVE.DXF docs/trave.png

tools/make_pictures.sh renders every sample of esempi/ this way.

Needs Debian's python3-ezdxf and python3-matplotlib.
"""
import os
import sys

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from matplotlib.collections import LineCollection


def main(source: str, target: str) -> None:
    document = ezdxf.readfile(source)
    segments = [
        ((line.dxf.start.x, line.dxf.start.y), (line.dxf.end.x, line.dxf.end.y))
        for line in document.modelspace().query("LINE")
    ]
    if not segments:
        sys.exit(f"{source}: no LINE entities")
    xs = [x for segment in segments for x, _ in segment]
    ys = [y for segment in segments for _, y in segment]
    width, height = max(xs) - min(xs), max(ys) - min(ys)
    figure, axes = plt.subplots(figsize=(12, max(2.0, 12 * height / max(width, 1e-9))), dpi=100)
    axes.add_collection(LineCollection(segments, colors="black", linewidths=0.6))
    axes.set_xlim(min(xs) - 0.02 * width, max(xs) + 0.02 * width)
    axes.set_ylim(min(ys) - 0.05 * height, max(ys) + 0.05 * height)
    axes.set_aspect("equal")
    axes.axis("off")
    axes.set_title(f"{os.path.basename(source)}: {len(segments)} LINE entities", fontsize=9)
    figure.savefig(target, facecolor="white", bbox_inches="tight", pad_inches=0.1)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: render_dxf.py DRAWING.DXF PICTURE.png")
    main(sys.argv[1], sys.argv[2])
