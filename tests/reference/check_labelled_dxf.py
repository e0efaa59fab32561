#!/usr/bin/python3
"""Checks the outputs of `veldra disegna` and `veldra tabella` against the data
file they came from, read and computed here without the program's code.

  check_labelled_dxf.py dxf NOME.cad BARE.DXF LABELLED.DXF [SX,DX [A1 [TITLE]]]
  check_labelled_dxf.py pdf LABELLED.DXF WORKDIR
  check_labelled_dxf.py svg LABELLED.DXF PICTURE.svg PICTURE.png
      (the picture also rendered against one drawn here from every LINE of the DXF)
  check_labelled_dxf.py csv NOME.cad TABLE.csv STDOUT.txt
  check_labelled_dxf.py sheet LABELLED.DXF PAPER SCALE TEXTS.txt APART
      (the paper's edge, the frame and the title block; APART 1: the two sides apart)
  check_labelled_dxf.py loads LABELLED.DXF TRAVE.toml|NOME.cad [NAMES]
      (the load scheme of the beam file's actions or of the data file's conditions,
      named "Condizione 1"... or NAMES, "G1,Q": the actions combina made of them)
  check_labelled_dxf.py supports LABELLED.DXF BASE.csv LENGTHS SCALE [MM]
      (the reactions of the CSV under the support numbers, each support once; with
      MM, the scale of the deflections in mm a cm, the deflection diagram on FRECCE
      under the shear side, its deepest point of every span the CSV's fmax at the
      scale 1:SCALE; without MM no FRECCE at all. LENGTHS: "5,4.5", the spans in m)
  check_labelled_dxf.py gives LABELLED.DXF GIVES
      (the springs and settlements on VINCOLI: GIVES "1:k=50000,2:d=5,3:k=1e5:d=-2.5",
      kN/m and mm; a zigzag under each support on a spring, an arrow beside each one
      that settles pointing its way, "k = 50 000 kN/m" and "δ = 5 mm" under its
      reactions, clear of every other text and of the dimension line; none of them
      at any other support; GIVES "-": none anywhere)

Prints what is wrong and exits 1, or prints "ok"."""

import collections
import copy
import csv
import math
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

problems = []


def problem(text):
    problems.append(text)


def read_cad(path):
    """The stored fields in file order: counts, lengths, loads by condition then
    span (Q, MS, MD), moment scale, length scale, reserved, DXF name, shear."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    tokens = re.split(r",|\r?\n", text)
    pos = 0

    def pair():
        nonlocal pos
        value = float(tokens[pos].strip())
        pos += 2
        return value

    spans = int(pair())
    conditions = int(pair())
    lengths = [pair() for _ in range(spans)]
    loads = [[None] * spans for _ in range(conditions)]
    for c in range(conditions):
        for s in range(spans):
            q = pair()
            ms = pair()
            md = pair()
            loads[c][s] = (q, ms, md)
    moment_scale = pair()
    length_scale = pair()
    pos += 1  # the reserved value
    dxf_name = tokens[pos]
    shear = tokens[pos + 1].strip().upper() == "S"
    return {"spans": spans, "conditions": conditions, "lengths": lengths, "loads": loads,
            "momentScale": moment_scale, "lengthScale": length_scale, "dxfName": dxf_name, "shear": shear}


def largest_moment(length, q, ms, md):
    # M(x) = MS + (MD - MS) x / L + Q x (L - x) / 2: its ends, and the vertex when inside.
    best = max(ms, md)
    if q > 0:
        x = length / 2 + (md - ms) / (q * length)
        if 0 < x < length:
            best = max(best, ms + (md - ms) * x / length + q * x * (length - x) / 2)
    return best


def end_shears(length, q, ms, md):
    left = (md - ms) / length + q * length / 2
    return left, left - q * length


def comma_number(text, unit):
    """'-31,13 kNm' -> -31.13; None when it is not a number with a decimal comma."""
    m = re.fullmatch(r"(-?\d+),(\d\d) " + unit, text)
    return float(m.group(1) + "." + m.group(2)) if m else None


def near(a, b, tolerance=0.01 + 1e-9):
    return a is not None and abs(a - b) <= tolerance


def lines_of(doc, layers=None):
    out = collections.Counter()
    for e in doc.modelspace().query("LINE"):
        if layers is None or e.dxf.layer in layers:
            s, t = e.dxf.start, e.dxf.end
            out[(round(s.x, 3), round(s.y, 3), round(t.x, 3), round(t.y, 3))] += 1
    return out


LAYERS = ["ASSI", "MOMENTO", "TAGLIO", "TRATTEGGIO", "INVILUPPO", "TESTI", "VINCOLI", "QUOTE", "TRASLATO", "CARTIGLIO",
          "CARICHI", "FRECCE"]
# TESTI holds the rule under the legend's headings; CARTIGLIO the paper's edge, the
# frame and the title block; CARICHI the load scheme; FRECCE the deflection diagram
# with its own axis.
LINE_LAYERS = {"ASSI", "TRATTEGGIO", "VINCOLI", "QUOTE", "TESTI", "CARTIGLIO", "CARICHI", "FRECCE"}
CURVE_LAYERS = {"MOMENTO", "TAGLIO", "INVILUPPO", "TRASLATO", "FRECCE"}


def undirected(a, b):
    a = (round(a[0], 3), round(a[1], 3))
    b = (round(b[0], 3), round(b[1], 3))
    return (a, b) if a <= b else (b, a)


def polylines_of(doc, layer):
    out = []
    for e in doc.modelspace().query("POLYLINE"):
        if e.dxf.layer == layer:
            out.append([(v.dxf.location.x, v.dxf.location.y) for v in e.vertices])
    return out


def text_box(t):
    """The box a text takes, six tenths of its height per character, from two
    tenths of the height under the baseline to the height above it, as the drawing
    reckons it when it keeps texts apart."""
    h = t.dxf.height
    # A character outside the file's code page is written \U+XXXX and counts one.
    width = 0.6 * h * len(re.sub(r"\\U\+[0-9A-Fa-f]{4}", "x", t.dxf.text))
    align = t.dxf.get("halign", 0)
    x = t.dxf.insert.x if align == 0 else t.dxf.align_point.x
    left = x if align == 0 else x - width / 2 if align == 1 else x - width
    y = t.dxf.insert.y if align == 0 else t.dxf.align_point.y
    return (left, y - 0.2 * h, left + width, y + h)


def text_x(t):
    return t.dxf.insert.x if t.dxf.get("halign", 0) == 0 else t.dxf.align_point.x


def text_y(t):
    return t.dxf.insert.y if t.dxf.get("halign", 0) == 0 else t.dxf.align_point.y


def moment_at(length, q, ms, md, x):
    return ms + (md - ms) * x / length + q * x * (length - x) / 2


def shifted_by_search(beam, x, a1, largest):
    """The greatest (least) moment of any condition over [x - a1, x + a1] clipped to
    the beam, by sampling every 0.5 mm and the interval's ends."""
    import numpy
    best = []
    start = 0.0
    for s in range(beam["spans"]):
        length = beam["lengths"][s]
        u0, u1 = max(0.0, x - a1 - start), min(length, x + a1 - start)
        if length > 0 and u0 <= u1:
            u = numpy.linspace(u0, u1, int((u1 - u0) / 0.0005) + 2)
            for c in range(beam["conditions"]):
                q, ms, md = beam["loads"][c][s]
                m = moment_at(length, q, ms, md, u)
                best.append(m.max() if largest else m.min())
        start += length
    return max(best) if largest else min(best)


def check_dxf(cad_path, bare_path, labelled_path, ends="appoggio,appoggio", shift="0", name=None):
    import ezdxf
    beam = read_cad(cad_path)
    ends = ends.split(",")
    a1 = float(shift)
    doc = ezdxf.readfile(labelled_path)
    auditor = doc.audit()
    if auditor.has_errors:
        problem("audit errors: %s" % [str(e.message) for e in auditor.errors])
    if doc.dxfversion != "AC1009":
        problem("dxfversion %s" % doc.dxfversion)
    colours = {}
    for layer in LAYERS:
        if layer not in doc.layers:
            problem("no layer " + layer)
        else:
            colours[layer] = doc.layers.get(layer).color
    if len(set(colours.values())) != len(LAYERS):
        problem("layer colours not all different: %s" % colours)
    msp = doc.modelspace()
    for e in msp:
        kind, layer = e.dxftype(), e.dxf.layer
        allowed = {"LINE": LINE_LAYERS, "POLYLINE": CURVE_LAYERS, "TEXT": {"TESTI", "QUOTE", "CARTIGLIO", "CARICHI"}}.get(kind, set())
        if layer not in allowed:
            problem("%s on layer %s" % (kind, layer))
            break

    spans, conditions = beam["spans"], beam["conditions"]
    lengths = beam["lengths"]
    h = 0.25 * abs(beam["lengthScale"])
    factor = beam["lengthScale"] / beam["momentScale"]
    # Where the supports are drawn: 100 units a metre, from 0.
    support_x = [0.0]
    for length in lengths:
        support_x.append(support_x[-1] + 100 * length)

    # Curves: one polyline per span and condition, the bare drawing's points and lines.
    moment = polylines_of(doc, "MOMENTO")
    shear = polylines_of(doc, "TAGLIO")
    if len(moment) != spans * conditions:
        problem("%d moment polylines for %d spans and %d conditions" % (len(moment), spans, conditions))
    shear_spans = sum(1 for length in lengths if length != 0) if beam["shear"] else 0
    if len(shear) != shear_spans * conditions:
        problem("%d shear polylines, expected %d" % (len(shear), shear_spans * conditions))
    bare = ezdxf.readfile(bare_path)
    bare_lines = collections.Counter()
    bare_points = set()
    for e in bare.modelspace().query("LINE"):
        s, t = (e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y)
        bare_lines[undirected(s, t)] += 1
        bare_points.update(undirected(s, t))
    ours = collections.Counter()
    for e in msp.query("LINE"):
        if e.dxf.layer in {"ASSI", "TRATTEGGIO"}:
            ours[undirected((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))] += 1
    # The sheet works its curves in double, the bare drawing in single: a vertex is
    # the bare drawing's point to the rounding of a coordinate, and is taken as it.
    by_x = collections.defaultdict(list)
    for p in bare_points:
        by_x[p[0]].append(p)

    def snapped(v):
        best = None
        for x in (v[0], round(v[0] - 0.001, 3), round(v[0] + 0.001, 3)):
            for p in by_x.get(x, []):
                d = max(abs(p[0] - v[0]), abs(p[1] - v[1]))
                if d <= 0.0015 and (best is None or d < best[0]):
                    best = (d, p)
        return None if best is None else best[1]

    ours = collections.Counter()
    for e in msp.query("LINE"):
        if e.dxf.layer in {"ASSI", "TRATTEGGIO"}:
            a, b = undirected((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
            ours[undirected(snapped(a) or a, snapped(b) or b)] += 1
    joins = 0
    for i, line in enumerate(moment + shear):
        for j, v in enumerate(line):
            p = snapped(undirected(v, v)[0])
            if p is None:
                problem("a curve vertex %s is no point of the bare drawing" % (v,))
                return
            line[j] = p
        for a, b in zip(line, line[1:]):
            segment = undirected(a, b)
            if bare_lines[segment] > ours[segment]:
                ours[segment] += 1
            else:
                # Two bare points the bare drawing does not join: only where a curve
                # ends a rounding away from its closing line.
                joins += 1
                if abs(a[0] - b[0]) > 0.0015 or abs(a[1] - b[1]) > 0.0015:
                    problem("a curve segment %s-%s not in the bare drawing" % (a, b))
                    return
    # The sheet hatches once at each place, from the axis to the farthest curve: a
    # bare hatching line is drawn when one of the sheet's at its place covers it.
    hatching = collections.defaultdict(list)
    for e in msp.query("LINE"):
        if e.dxf.layer == "TRATTEGGIO" and e.dxf.start.x == e.dxf.end.x:
            hatching[e.dxf.start.x].append(sorted((e.dxf.start.y, e.dxf.end.y)))

    def covered(seg):
        (x0, y0), (x1, y1) = seg
        if x0 != x1:
            return False
        low, high = sorted((y0, y1))
        return any(a <= low + 0.0015 and high <= b + 0.0015 for a, b in hatching.get(x0, []))

    missing = [seg for seg in (bare_lines - ours) if seg[0] != seg[1] and not covered(seg)]
    if missing or ours - bare_lines:
        problem("line geometry differs: %d bare lines missing, %d extra" % (len(missing), sum((ours - bare_lines).values())))
    if not polylines_of(doc, "INVILUPPO"):
        problem("no envelope polyline")

    # The header's extents enclose every entity, and the opening view shows them.
    lo, hi = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    eps = 0.002

    def inside(x, y, what):
        if not (lo[0] - eps <= x <= hi[0] + eps and lo[1] - eps <= y <= hi[1] + eps):
            problem("%s at (%.3f, %.3f) outside the extents %s %s" % (what, x, y, lo, hi))
            return False
        return True

    every = []
    for e in msp.query("LINE"):
        every += [("LINE", e.dxf.start.x, e.dxf.start.y), ("LINE", e.dxf.end.x, e.dxf.end.y)]
    for layer in CURVE_LAYERS:
        every += [("VERTEX on " + layer, x, y) for line in polylines_of(doc, layer) for x, y in line]
    texts = list(msp.query("TEXT"))
    for t in texts:
        box = text_box(t)
        every += [("text " + t.dxf.text, box[0], box[1]), ("text " + t.dxf.text, box[2], box[3])]
    for what, x, y in every:
        if not inside(x, y, what):
            break
    xs = [x for _, x, _ in every]
    ys = [y for _, _, y in every]
    if every and (min(xs) - lo[0] > 3 * h or hi[0] - max(xs) > 3 * h or min(ys) - lo[1] > 3 * h or hi[1] - max(ys) > 3 * h):
        problem("the extents %s %s are much larger than the drawing" % (lo, hi))
    # The extents are the paper's edge: the outermost rectangle on CARTIGLIO.
    edge = paper_edge(doc)
    if edge is None:
        problem("no paper's edge on CARTIGLIO")
    elif max(abs(edge[0] - lo[0]), abs(edge[1] - lo[1]), abs(edge[2] - hi[0]), abs(edge[3] - hi[1])) > eps:
        problem("the extents %s %s are not the paper's edge %s" % (lo, hi, edge))
    limmin, limmax = doc.header["$LIMMIN"], doc.header["$LIMMAX"]
    if not (limmin[0] <= lo[0] and limmin[1] <= lo[1] and limmax[0] >= hi[0] and limmax[1] >= hi[1]):
        problem("the limits %s %s do not enclose the extents" % (limmin, limmax))
    active = [v for v in doc.viewports.get("*ACTIVE")]
    if len(active) != 1:
        problem("%d *ACTIVE viewports" % len(active))
    else:
        # Its height holds the sheet in any window at least as wide as tall: the
        # longer side of the extents fits in the height.
        v = active[0].dxf
        longer = max(hi[0] - lo[0], hi[1] - lo[1])
        half_h, half_w = v.height / 2, v.height * v.aspect_ratio / 2
        if not (v.center[0] - half_w <= lo[0] and v.center[0] + half_w >= hi[0] and
                v.center[1] - half_h <= lo[1] and v.center[1] + half_h >= hi[1] and v.height >= longer):
            problem("the *ACTIVE view (centre %s, height %.1f, aspect %.3f) does not show all of %s %s"
                    % (v.center, v.height, v.aspect_ratio, lo, hi))
        if v.height > 1.3 * longer or 2 * half_w > 1.3 * longer:
            problem("the *ACTIVE view is much larger than the drawing")

    # One symbol at every support that holds the beam, none at a free end.
    held = [k for k in range(spans + 1)
            if not ((k == 0 and ends[0] == "sbalzo") or (k == spans and ends[1] == "sbalzo"))]
    symbols = [((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
               for e in msp.query("LINE") if e.dxf.layer == "VINCOLI"]
    for a, b in symbols:
        near_support = [k for k in range(spans + 1) if abs(a[0] - support_x[k]) <= 1.5 * h and abs(b[0] - support_x[k]) <= 1.5 * h]
        if not near_support or near_support[0] not in held:
            problem("a support line %s-%s at no held support" % (a, b))
            break
    for k in held:
        at = [(a, b) for a, b in symbols if abs(a[0] - support_x[k]) <= 1.5 * h]
        fixed = (k == 0 and ends[0] == "incastro") or (k == spans and ends[1] == "incastro")
        if fixed:
            wall = [(a, b) for a, b in at if abs(a[0] - support_x[k]) < 0.01 and abs(b[0] - support_x[k]) < 0.01
                    and min(a[1], b[1]) < 50 < max(a[1], b[1])]
            if len(wall) != 1:
                problem("support %d: no wall across the axis" % k)
        else:
            tip = [(a, b) for a, b in at if (abs(a[0] - support_x[k]) < 0.01 and abs(a[1] - 50) < 0.01 and b[1] < 50)
                   or (abs(b[0] - support_x[k]) < 0.01 and abs(b[1] - 50) < 0.01 and a[1] < 50)]
            if len(tip) != 2:
                problem("support %d: no triangle with its tip on the axis (%d sides)" % (k, len(tip)))

    # One dimension per span with its length, the support numbers under the supports.
    quote_texts = [t for t in texts if t.dxf.layer == "QUOTE"]
    dimensions = [t for t in quote_texts if t.dxf.text.endswith(" m")]
    numbers = [t for t in quote_texts if not t.dxf.text.endswith(" m")]
    if len(dimensions) != spans:
        problem("%d dimension texts for %d spans" % (len(dimensions), spans))
    for t in dimensions:
        s = min(range(spans), key=lambda s: abs(text_x(t) - (support_x[s] + support_x[s + 1]) / 2))
        if not near(comma_number(t.dxf.text, "m"), lengths[s], 0.005 + 1e-9):
            problem("span %d dimension %r, length %g" % (s + 1, t.dxf.text, lengths[s]))
    if sorted(t.dxf.text for t in numbers) != sorted(str(k) for k in range(spans + 1)):
        problem("support numbers %s" % [t.dxf.text for t in numbers])
    for t in numbers:
        if t.dxf.text.isdigit() and int(t.dxf.text) <= spans and abs(text_x(t) - support_x[int(t.dxf.text)]) > 0.01:
            problem("support number %s at x %.3f, the support at %.3f" % (t.dxf.text, text_x(t), support_x[int(t.dxf.text)]))

    # The load scheme: each condition's uniform load on each span.
    check_load_rows(doc, lengths, [("Condizione %d" % (c + 1), [(beam["loads"][c][s][0], [], []) for s in range(spans)])
                                   for c in range(conditions)], h)

    # No two texts overlap.
    boxes = [(t.dxf.text, text_box(t)) for t in texts]
    for i in range(len(boxes)):
        for j in range(i + 1, len(boxes)):
            a, b = boxes[i][1], boxes[j][1]
            if a[0] < b[2] - 1e-3 and b[0] < a[2] - 1e-3 and a[1] < b[3] - 1e-3 and b[1] < a[3] - 1e-3:
                problem("texts %r and %r overlap" % (boxes[i][0], boxes[j][0]))

    # The title block names the data file and the scales.
    values = [t for t in texts if t.dxf.layer == "TESTI"]
    block = [t.dxf.text for t in texts if t.dxf.layer == "CARTIGLIO"]
    if name is not None and name not in block:
        problem("no title %r in %s" % (name, block))
    if not any(w.startswith("Scala delle lunghezze 1:") for w in block):
        problem("no line of the scales")

    # The values: each support's least moment, each span's largest, the end shears.
    loads = lambda s: [beam["loads"][c][s] for c in range(conditions)]
    expected = []  # (text x near, value, unit, what)
    for k in range(spans + 1):
        sides = ([l[2] for l in loads(k - 1)] if k >= 1 else []) + ([l[1] for l in loads(k)] if k < spans else [])
        expected.append((support_x[k], min(sides), "kNm", "support %d" % k))
    for s in range(spans):
        if lengths[s] > 0:
            best = max(largest_moment(lengths[s], *l) for l in loads(s))
            expected.append((None, best, "kNm", "span %d largest" % (s + 1)))
        if beam["shear"] and lengths[s] != 0:
            lefts = [end_shears(lengths[s], *l)[0] for l in loads(s)]
            rights = [end_shears(lengths[s], *l)[1] for l in loads(s)]
            for v in (max(lefts), min(lefts)):
                expected.append((support_x[s], v, "kN", "span %d left shear" % (s + 1)))
            for v in (max(rights), min(rights)):
                expected.append((support_x[s + 1], v, "kN", "span %d right shear" % (s + 1)))
    for x, value, unit, what in expected:
        found = [t for t in values if near(comma_number(t.dxf.text, unit), value)
                 and (x is None or (text_box(t)[0] <= x + 2 * h and text_box(t)[2] >= x - 2 * h))]
        if not found:
            problem("%s: no text of %.4f %s" % (what, value, unit))
    # No value written twice at one support.
    for i in range(len(values)):
        for j in range(i + 1, len(values)):
            a, b = values[i], values[j]
            if a.dxf.text == b.dxf.text and abs(text_x(a) - text_x(b)) <= 4 * h:
                problem("%r written twice at x %.1f" % (a.dxf.text, text_x(a)))

    # The shifted envelope: at every vertex the extreme over [x - a1, x + a1].
    shifted = polylines_of(doc, "TRASLATO")
    if a1 == 0:
        if shifted:
            problem("a shifted envelope without --traslazione")
        return
    if len(shifted) != 2 * sum(1 for length in lengths if length > 0):
        problem("%d shifted polylines for %d spans" % (len(shifted), spans))
    worst = 0
    for i, line in enumerate(shifted):
        largest = i % 2 == 0  # each span's sagging branch, then its hogging one
        for x, y in line:
            worst = max(worst, abs((50 - y) / factor - shifted_by_search(beam, x / 100, a1, largest)))
    if worst > 0.05 + 0.001 / factor:
        problem("the shifted envelope is %.4f kNm from the search" % worst)


def rectangles_of(doc, layer):
    """The upright rectangles drawn as four LINEs on the layer, as (left, bottom,
    right, top), largest first."""
    lines = [((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
             for e in doc.modelspace().query("LINE") if e.dxf.layer == layer]
    horizontal = collections.defaultdict(list)
    for a, b in lines:
        if abs(a[1] - b[1]) < 1e-3:
            horizontal[(round(min(a[0], b[0]), 2), round(max(a[0], b[0]), 2))].append((min(a[0], b[0]), max(a[0], b[0]), a[1]))
    found = []
    for spans in horizontal.values():
        if len(spans) < 2:
            continue
        x0, x1 = spans[0][0], spans[0][1]
        ys = sorted(y for _, _, y in spans)
        y0, y1 = ys[0], ys[-1]
        sides = [1 for a, b in lines if abs(a[0] - b[0]) < 1e-3 and min(a[1], b[1]) <= y0 + 1e-3 and
                 max(a[1], b[1]) >= y1 - 1e-3 and (abs(a[0] - x0) < 0.01 or abs(a[0] - x1) < 0.01)]
        if len(sides) >= 2:
            found.append((x0, y0, x1, y1))
    return sorted(found, key=lambda r: -(r[2] - r[0]) * (r[3] - r[1]))


def paper_edge(doc):
    rectangles = rectangles_of(doc, "CARTIGLIO")
    return rectangles[0] if rectangles else None


PAPERS = {"A4": (297, 210), "A3": (420, 297), "A2": (594, 420), "A1": (841, 594), "A0": (1189, 841)}


def check_sheet(labelled_path, paper, scale, texts_file, apart):
    """The sheet on its paper: the edge of an A sheet at the length scale 1:N is the
    paper's millimetres times N / 10 in drawing units; the frame inside it 20 mm
    from the left edge and 10 mm from the others; the title block in the frame's
    lower right corner holds the texts given (one a line of texts_file); with apart
    = 1 the moment side (its curves and texts) keeps above the shear side."""
    import ezdxf
    doc = ezdxf.readfile(labelled_path)
    n = float(scale)
    rectangles = rectangles_of(doc, "CARTIGLIO")
    if len(rectangles) < 3:
        problem("%d rectangles on CARTIGLIO, the edge, the frame and the title block wanted" % len(rectangles))
        return
    edge, frame = rectangles[0], rectangles[1]
    if paper == "auto":  # whichever A sheet the edge is, said on stdout
        sizes = [p for p, (w, h) in PAPERS.items() if abs(edge[2] - edge[0] - w * n / 10) <= 0.01]
        if not sizes:
            problem("the paper's edge %.3f x %.3f is no A sheet at 1:%g" % (edge[2] - edge[0], edge[3] - edge[1], n))
            return
        paper = sizes[0]
        print(paper)
    width, height = (v * n / 10 for v in PAPERS[paper])
    if abs(edge[2] - edge[0] - width) > 0.01 or abs(edge[3] - edge[1] - height) > 0.01:
        problem("the paper's edge is %.3f x %.3f, %s at 1:%g is %.3f x %.3f"
                % (edge[2] - edge[0], edge[3] - edge[1], paper, n, width, height))
    mm = n / 10
    for got, want, what in [(frame[0] - edge[0], 20 * mm, "left"), (edge[2] - frame[2], 10 * mm, "right"),
                            (frame[1] - edge[1], 10 * mm, "bottom"), (edge[3] - frame[3], 10 * mm, "top")]:
        if abs(got - want) > 0.01:
            problem("the frame's %s margin is %.3f, not %.3f" % (what, got, want))
    lo, hi = doc.header["$EXTMIN"], doc.header["$EXTMAX"]
    if max(abs(lo[0] - edge[0]), abs(lo[1] - edge[1]), abs(hi[0] - edge[2]), abs(hi[1] - edge[3])) > 0.002:
        problem("the extents %s %s are not the paper's edge %s" % (lo, hi, edge))
    # The title block: a rectangle 180 mm wide whose lower right corner is the frame's.
    blocks = [r for r in rectangles[2:] if abs(r[2] - frame[2]) < 0.01 and abs(r[1] - frame[1]) < 0.01]
    if not blocks or abs(blocks[0][2] - blocks[0][0] - 180 * mm) > 0.01:
        problem("no title block 180 mm wide in the frame's lower right corner: %s" % rectangles[2:6])
        return
    block = blocks[0]
    msp = doc.modelspace()
    inside = [t.dxf.text for t in msp.query("TEXT") if t.dxf.layer == "CARTIGLIO"
              and block[0] <= t.dxf.insert.x <= block[2] and block[1] <= t.dxf.insert.y <= block[3]]
    joined = " ".join(inside)
    with open(texts_file, encoding="utf-8") as f:
        for want in [line.rstrip("\n") for line in f if line.strip()]:
            if want not in inside and want not in joined:
                problem("the title block has no %r: %s" % (want, inside))
    # Everything else inside the frame.
    for e in msp:
        points = []
        if e.dxftype() == "LINE":
            points = [e.dxf.start, e.dxf.end]
        elif e.dxftype() == "POLYLINE":
            points = [v.dxf.location for v in e.vertices]
        elif e.dxftype() == "TEXT":
            b = text_box(e)
            points = [(b[0], b[1]), (b[2], b[3])]
        if e.dxf.layer == "CARTIGLIO" and e.dxftype() == "LINE":
            continue
        for p in points:
            if not (frame[0] - 0.01 <= p[0] <= frame[2] + 0.01 and frame[1] - 0.01 <= p[1] <= frame[3] + 0.01):
                problem("%s on %s at (%.2f, %.2f) outside the frame %s" % (e.dxftype(), e.dxf.layer, p[0], p[1], frame))
                return
    if apart != "1":
        return
    # The two sides apart: the shear axis is the lower ASSI line; every point of the
    # moment's curves and texts above every point of the shear's.
    axes = sorted({round(e.dxf.start.y, 3) for e in msp.query("LINE") if e.dxf.layer == "ASSI"})
    if len(axes) != 2:
        problem("%d axes" % len(axes))
        return
    shear_axis, moment_axis = axes
    moment_low = min([v.dxf.location.y for e in msp.query("POLYLINE") if e.dxf.layer in ("MOMENTO", "TRASLATO")
                      for v in e.vertices] + [moment_axis])
    shear_high = max([v.dxf.location.y for e in msp.query("POLYLINE") if e.dxf.layer == "TAGLIO"
                      for v in e.vertices] + [shear_axis])
    for e in msp.query("POLYLINE"):
        if e.dxf.layer == "INVILUPPO":
            ys = [v.dxf.location.y for v in e.vertices]
            if all(abs(y - moment_axis) <= abs(y - shear_axis) for y in ys):
                moment_low = min([moment_low] + ys)
            else:
                shear_high = max([shear_high] + ys)
    for t in msp.query("TEXT"):
        if t.dxf.layer != "TESTI":
            continue
        b = text_box(t)
        words = t.dxf.text
        if words.endswith(" kNm") or words.startswith("Inviluppo") or words.startswith("Momenti"):
            moment_low = min(moment_low, b[1])
        elif t.dxf.text.endswith(" kN") or t.dxf.text.startswith("Taglio"):
            shear_high = max(shear_high, b[3])
    if not moment_low > shear_high:
        problem("the moment side reaches down to %.3f, the shear side up to %.3f: they overlap" % (moment_low, shear_high))


def check_svg(labelled_path, svg_path, png_path):
    import ezdxf
    tree = ET.parse(svg_path)  # raises on a picture that is not well formed
    root = tree.getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        problem("root element %s" % root.tag)
    svg_texts = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
    doc = ezdxf.readfile(labelled_path)
    # A character outside the file's code page is written \U+XXXX: read as CAD programs show it.
    dxf_texts = [re.sub(r"\\U\+([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), e.dxf.text)
                 for e in doc.modelspace() if e.dxftype() == "TEXT"]
    if svg_texts != dxf_texts:
        problem("texts differ: svg %s, dxf %s" % (svg_texts, dxf_texts))
    if not root.findall(".//{http://www.w3.org/2000/svg}path"):
        problem("no path")
    # The picture has the sheet's layers: whatever the DXF file has on a layer.
    classes = {e.get("class") for e in root.iter()}
    for layer in {e.dxf.layer for e in doc.modelspace()}:
        if layer not in classes:
            problem("the picture has nothing of layer %s" % layer)
    run = subprocess.run(["rsvg-convert", "-o", png_path, svg_path], capture_output=True)
    if run.returncode != 0:
        problem("rsvg-convert: %s" % run.stderr.decode(errors="replace"))
        return
    with open(png_path, "rb") as f:
        png = f.read()
    if len(png) == 0 or not png.startswith(b"\x89PNG\r\n\x1a\n"):
        problem("not a PNG: %d bytes" % len(png))
        return
    compare_with_every_segment(tree, doc, svg_path, png_path)


SVG = "{http://www.w3.org/2000/svg}"


def png_pixels(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of bytes, unfiltered here."""
    import numpy
    with open(path, "rb") as f:
        data = f.read()
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                problem("a PNG this check does not read: depth %d, colour %d" % (depth, colour))
                return None
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows = numpy.zeros((height, stride), dtype=numpy.int32)
    previous = [0] * stride
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = list(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows[y] = line
        previous = line
    return rows.reshape(height, width, channels)


def compare_with_every_segment(tree, doc, svg_path, png_path):
    """The picture drawn at its resolution looks as the one drawn with every segment
    of the labelled DXF: the program's paths replaced by one subpath per LINE and per
    segment of a POLYLINE, in the colour and width of the program's path of that
    layer."""
    reference = copy.deepcopy(tree)
    root = reference.getroot()
    paths = root.findall(SVG + "path")
    style = {}
    for p in paths:
        style.setdefault(p.get("class"), dict(p.attrib))
        root.remove(p)
    text_group = root.find(SVG + "g")
    # One path per run of one layer, in the order of the DXF's LINEs, so what is
    # painted over what is as in the picture.
    runs = []
    for e in doc.modelspace():
        if e.dxftype() == "LINE":
            segments = [(e.dxf.start, e.dxf.end)]
        elif e.dxftype() == "POLYLINE":
            points = [v.dxf.location for v in e.vertices]
            segments = list(zip(points, points[1:]))
        else:
            continue
        if not runs or runs[-1][0] != e.dxf.layer:
            runs.append((e.dxf.layer, []))
        for s, t in segments:
            runs[-1][1].append("M%.3f %.3fL%.3f %.3f" % (s.x, -s.y, t.x, -t.y))
    at = list(root).index(text_group)
    for layer, pieces in runs:
        if layer not in style:
            problem("the picture has no path of layer %s" % layer)
            continue
        attributes = dict(style[layer])
        attributes["d"] = "".join(pieces)
        root.insert(at, ET.Element(SVG + "path", attributes))
        at += 1
    reference_svg = svg_path + ".every_segment.svg"
    reference_png = png_path + ".every_segment.png"
    ET.register_namespace("", SVG[1:-1])
    reference.write(reference_svg, encoding="UTF-8", xml_declaration=True)
    run = subprocess.run(["rsvg-convert", "-o", reference_png, reference_svg], capture_output=True)
    if run.returncode != 0:
        problem("rsvg-convert of the reference: %s" % run.stderr.decode(errors="replace"))
        return
    drawn, every = png_pixels(png_path), png_pixels(reference_png)
    if drawn is None or every is None:
        return
    # The colours alone: rsvg-convert may write an opaque page without its alpha.
    drawn, every = drawn[:, :, :3], every[:, :, :3]
    if drawn.shape != every.shape:
        problem("the picture is %s pixels, with every segment %s" % (drawn.shape, every.shape))
        return
    differing = (abs(drawn - every).max(axis=2) > 64).sum()
    inked = (every[:, :, :3].min(axis=2) < 250).sum()
    # A tenth of a millimetre is a third of a pixel at 96 dots an inch.
    if differing > 0.002 * inked:
        problem("%d of %d inked pixels differ from the picture drawn with every segment" % (differing, inked))


def check_pdf(labelled_path, workdir):
    """LibreCAD prints the sheet fitted to an A4 page; the page's inked pixels
    must keep off its edges (nothing cut) and span most of its width (the whole
    beam, not a corner of it)."""
    import os
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=workdir, HOME=workdir)
    run = subprocess.run(["librecad", "dxf2pdf", "-a", "-p", "297x210", "-f", "10,10,10,10", "-t", workdir, labelled_path],
                         capture_output=True, env=env, cwd=workdir)
    pdf = os.path.join(workdir, os.path.splitext(os.path.basename(labelled_path))[0] + ".pdf")
    if run.returncode != 0 or not os.path.exists(pdf):
        problem("librecad dxf2pdf: %s" % run.stderr.decode(errors="replace")[-500:])
        return
    run = subprocess.run(["pdftoppm", "-gray", "-r", "30", "-singlefile", pdf, os.path.join(workdir, "page")],
                         capture_output=True)
    if run.returncode != 0:
        problem("pdftoppm: %s" % run.stderr.decode(errors="replace"))
        return
    with open(os.path.join(workdir, "page.pgm"), "rb") as f:
        data = f.read()
    parts = data.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    pixels = parts[4][-width * height:]
    inked = [(i % width, i // width) for i, p in enumerate(pixels) if p < 200]
    if not inked:
        problem("the page is blank")
        return
    xs = [x for x, _ in inked]
    ys = [y for _, y in inked]
    if min(xs) == 0 or min(ys) == 0 or max(xs) == width - 1 or max(ys) == height - 1:
        problem("the drawing runs off the page: inked %d..%d x %d..%d of %dx%d"
                % (min(xs), max(xs), min(ys), max(ys), width, height))
    if max(xs) - min(xs) < 0.6 * width and max(ys) - min(ys) < 0.6 * height:
        problem("the drawing fills only %d x %d pixels of %dx%d" % (max(xs) - min(xs), max(ys) - min(ys), width, height))


def decimal(text):
    if "." in text:
        problem("a decimal point in %r" % text)
    return float(text.replace(",", "."))


def check_csv(cad_path, csv_path, stdout_path):
    beam = read_cad(cad_path)
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f, delimiter=";"))
    header = rows[0]
    if header[:4] != ["Riga", "Campata", "Appoggio", "Condizione"]:
        problem("header %s" % header)
        return
    column = {name: i for i, name in enumerate(header)}
    for name in ["L [m]", "Q [kN/m]", "MS [kNm]", "MD [kNm]", "Mmax [kNm]", "VS [kN]", "VD [kN]"]:
        if name not in column:
            problem("no column %s" % name)
            return
    span_rows = [r for r in rows[1:] if r[0] == "campata"]
    expected_keys = [(s + 1, c + 1) for s in range(beam["spans"]) for c in range(beam["conditions"])]
    keys = [(int(r[column["Campata"]]), int(r[column["Condizione"]])) for r in span_rows]
    if sorted(keys) != expected_keys or len(set(keys)) != len(keys):
        problem("rows for %s, expected %s" % (keys, expected_keys))
        return
    for r in span_rows:
        s, c = int(r[column["Campata"]]) - 1, int(r[column["Condizione"]]) - 1
        length = beam["lengths"][s]
        q, ms, md = beam["loads"][c][s]
        left, right = end_shears(length, q, ms, md)
        for name, value in [("L [m]", length), ("Q [kN/m]", q), ("MS [kNm]", ms), ("MD [kNm]", md),
                            ("Mmax [kNm]", largest_moment(length, q, ms, md)),
                            ("VS [kN]", left), ("VD [kN]", right)]:
            got = decimal(r[column[name]])
            if not near(got, value):
                problem("span %d condition %d, %s: %r, computed %.4f" % (s + 1, c + 1, name, r[column[name]], value))
    # The shear envelope: at each end of every span the greatest and the least end
    # shear over the conditions, with the first condition that gives it.
    for kind, pick in [("massimo", max), ("minimo", min)]:
        got = [r for r in rows[1:] if r[0] == "inviluppo taglio " + kind]
        if len(got) != 2 * beam["spans"]:
            problem("%d rows of the %s shear envelope for %d spans" % (len(got), kind, beam["spans"]))
            continue
        for i, r in enumerate(got):
            s, end = i // 2, i % 2
            shears = [end_shears(beam["lengths"][s], *beam["loads"][c][s])[end] for c in range(beam["conditions"])]
            best = pick(shears)
            name = "VS [kN]" if end == 0 else "VD [kN]"
            if int(r[column["Campata"]]) != s + 1 or not near(decimal(r[column[name]]), best):
                problem("shear envelope %s, span %d end %d: %s, computed %.4f" % (kind, s + 1, end, r, best))
            elif int(r[column["Condizione"]]) != shears.index(best) + 1:
                problem("shear envelope %s, span %d end %d: condition %s, computed %d" %
                        (kind, s + 1, end, r[column["Condizione"]], shears.index(best) + 1))
    with open(stdout_path, encoding="utf-8") as f:
        table = f.read().split("\n")
    data = []
    for line in table[1:]:
        if not line.strip():
            break
        data.append(line.split())
    if len(data) != len(span_rows):
        problem("stdout has %d data rows, the CSV %d" % (len(data), len(span_rows)))
        return
    for words, r in zip(data, span_rows):
        if words != r[1:2] + r[3:12]:
            problem("stdout row %s, CSV row %s" % (words, r))


def two_decimals(value, unit):
    """The text of a value as the sheet writes it: two decimals, half away from zero,
    a decimal comma."""
    from decimal import Decimal, ROUND_HALF_UP
    text = str(Decimal(repr(value)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP))
    if text in ("-0.00",):
        text = "0.00"
    return text.replace(".", ",") + " " + unit


def check_load_rows(doc, lengths, rows, h):
    """The load scheme on CARICHI: rows is [(name, [(uniform, [(from, to, load)],
    [(distance, force)], [(from, to, load_from, load_to)], [(distance, moment)]) per
    span])], in their order from the top (the last two lists may be left out). Each row's name at
    the left of the beam; each uniform load a band whose top is a line over its span,
    its value over it inside the span; each partial load a band over its stretch
    with its value over it; each trapezoidal load a band over its stretch whose top
    slopes as the load, the ends' heights over its foot in the ratio of their loads,
    each end's value over it; each couple an arc about its point with its head at
    the right end for a clockwise (positive) couple and at the left for the other,
    its kNm over it; each point load an arrow at its abscissa, pointing down
    for a downward force, its force over it. All of it above every point of the
    diagrams, their texts and captions."""
    msp = doc.modelspace()
    starts = [0.0]
    for length in lengths:
        starts.append(starts[-1] + 100 * length)
    texts = [t for t in msp.query("TEXT") if t.dxf.layer == "CARICHI"]
    lines = [((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
             for e in msp.query("LINE") if e.dxf.layer == "CARICHI"]
    if not rows:
        if texts or lines:
            problem("a load scheme with nothing to show")
        return
    names = []
    for name, _ in rows:
        found = [t for t in texts if t.dxf.text == name and t.dxf.get("halign", 0) == 2 and text_x(t) < starts[0]]
        if len(found) != 1:
            problem("%d row names %r at the left of the beam" % (len(found), name))
            return
        names.append(found[0])
    ys = [text_y(t) for t in names]
    if ys != sorted(ys, reverse=True):
        problem("the rows are not in order from the top: %s" % ys)
        return
    # Everything of the load scheme above everything of the diagrams under it (a
    # legend in a column of its own beside the drawing is not under it).
    lowest = min([min(a[1], b[1]) for a, b in lines] + [text_box(t)[1] for t in texts])
    scheme_left = min([min(a[0], b[0]) for a, b in lines] + [text_box(t)[0] for t in texts])
    scheme_right = max([max(a[0], b[0]) for a, b in lines] + [text_box(t)[2] for t in texts])
    highest = None
    for e in msp:
        if e.dxf.layer in ("CARICHI", "CARTIGLIO"):
            continue
        if e.dxftype() == "LINE":
            top = max(e.dxf.start.y, e.dxf.end.y)
            xs = (e.dxf.start.x, e.dxf.end.x)
        elif e.dxftype() == "POLYLINE":
            top = max(v.dxf.location.y for v in e.vertices)
            xs = [v.dxf.location.x for v in e.vertices]
        elif e.dxftype() == "TEXT":
            box = text_box(e)
            top = box[3]
            xs = (box[0], box[2])
        else:
            continue
        if max(xs) < scheme_left or min(xs) > scheme_right:
            continue
        highest = top if highest is None else max(highest, top)
    if highest is not None and not lowest > highest:
        problem("the load scheme reaches down to %.3f, the diagrams up to %.3f" % (lowest, highest))

    def horizontal(x0, x1, above, below):
        return [a[1] for a, b in lines if abs(a[1] - b[1]) < 1e-3 and above < a[1] < below and
                abs(min(a[0], b[0]) - x0) < 0.01 and abs(max(a[0], b[0]) - x1) < 0.01]

    for r, (name, spans) in enumerate(rows):
        line_y = ys[r] - 0.1 * h  # the row's line: its name sits a tenth of h over it
        ceiling = ys[r - 1] - 0.1 * h if r > 0 else max(text_box(t)[3] for t in texts) + 1
        if not horizontal(starts[0], starts[-1], line_y - 1e-3, line_y + 1e-3):
            problem("%s: no line along the beam" % name)
        mine = [t for t in texts if line_y < text_y(t) < ceiling and t.dxf.get("halign", 0) == 1]
        values = collections.Counter(t.dxf.text for t in mine)
        expected = collections.Counter()
        for s, span in enumerate(spans):
            uniform, patches, points = span[:3]
            trapezoids = span[3] if len(span) > 3 else []
            couples = span[4] if len(span) > 4 else []
            x0, x1 = starts[s], starts[s + 1]
            for start, end, load_from, load_to in trapezoids:
                a, b = x0 + 100 * start, x0 + 100 * end
                expected[two_decimals(load_from, "kN/m")] += 1
                expected[two_decimals(load_to, "kN/m")] += 1
                tops = [(p, q) if p[0] < q[0] else (q, p) for p, q in lines
                        if {round(p[0], 2), round(q[0], 2)} == {round(a, 2), round(b, 2)} and abs(a - b) > 0.01 and
                        line_y - 1e-3 < min(p[1], q[1]) and max(p[1], q[1]) < ceiling]
                # The top from end to end that is not a band's: the one with a side
                # down to its foot at its higher end.
                found = None
                for left, right in tops:
                    high = left if abs(load_from) >= abs(load_to) else right
                    sides = [min(p[1], q[1]) for p, q in lines if abs(p[0] - high[0]) < 0.01 and
                             abs(q[0] - high[0]) < 0.01 and abs(max(p[1], q[1]) - high[1]) < 1e-3 and
                             abs(p[1] - q[1]) > 1e-3]
                    if sides:
                        found = (left, right, min(sides))
                        break
                if not found:
                    problem("%s, span %d: no sloping band from %g to %g m" % (name, s + 1, start, end))
                    continue
                left, right, foot = found
                most = max(abs(load_from), abs(load_to))
                for point, load in ((left, load_from), (right, load_to)):
                    if abs((point[1] - foot) / (max(left[1], right[1]) - foot) - abs(load) / most) > 1e-3:
                        problem("%s, span %d: the band from %g to %g m is %.3f high at %.2f for %g kN/m of %g" %
                                (name, s + 1, start, end, point[1] - foot, point[0], load, most))
                for x, load, y in ((a, load_from, left[1]), (b, load_to, right[1])):
                    want = two_decimals(load, "kN/m")
                    if not [t for t in mine if t.dxf.text == want and a - 0.5 <= text_x(t) <= b + 0.5 and
                            text_y(t) > y and abs(text_x(t) - x) <= (b - a) / 4 + 0.01]:
                        problem("%s, span %d: no %r over the end at %.2f of the band" % (name, s + 1, want, x))
            for distance, moment in couples:
                want = two_decimals(moment, "kNm")
                expected[want] += 1
                x = x0 + 100 * distance
                r = 1.2 * h
                near = lambda p, yc: abs(((p[0] - x) ** 2 + (p[1] - yc) ** 2) ** 0.5 - r) < 0.01 * r
                centres = sorted({round(p[1], 4) for seg in lines for p in seg}) + [line_y]
                arcs = []
                for yc in centres:
                    arcs = [(p, q) for p, q in lines if near(p, yc) and near(q, yc) and abs(p[1] - q[1]) + abs(p[0] - q[0]) > 0]
                    if len(arcs) >= 12:
                        break
                if len(arcs) < 12:
                    problem("%s, span %d: no arc about %g m (x %.2f)" % (name, s + 1, distance, x))
                    continue
                ends = collections.Counter(p for seg in arcs for p in seg)
                tips = [p for p, n in ends.items() if n == 1]
                headed = [p for p in tips if sum(1 for seg in lines if seg not in arcs and p in seg) == 2]
                if len(headed) != 1 or (headed[0][0] > x) != (moment > 0):
                    problem("%s, span %d: the couple at %g m has its head at %s, not at its %s end" %
                            (name, s + 1, distance, headed, "right" if moment > 0 else "left"))
                top = max(p[1] for seg in arcs for p in seg)
                if not [t for t in mine if t.dxf.text == want and abs(text_x(t) - x) < 0.01 and text_y(t) > top]:
                    problem("%s, span %d: no %r over the couple at %g m" % (name, s + 1, want, distance))
            bands = horizontal(x0, x1, line_y + 1e-3, ceiling)
            if uniform != 0:
                want = two_decimals(uniform, "kN/m")
                expected[want] += 1
                if not bands:
                    problem("%s, span %d: no band over the span" % (name, s + 1))
                if not [t for t in mine if t.dxf.text == want and x0 < text_x(t) < x1 and
                        (not bands or text_y(t) > min(bands))]:
                    problem("%s, span %d: no %r over the band" % (name, s + 1, want))
            elif len(spans) > 1 and bands:
                problem("%s, span %d: a band without a uniform load" % (name, s + 1))
            for start, end, load in patches:
                want = two_decimals(load, "kN/m")
                expected[want] += 1
                a, b = x0 + 100 * start, x0 + 100 * end
                tops = horizontal(a, b, line_y + 1e-3, ceiling)
                if not tops:
                    problem("%s, span %d: no band from %g to %g m" % (name, s + 1, start, end))
                    continue
                if not [t for t in mine if t.dxf.text == want and abs(text_x(t) - (a + b) / 2) < 0.01
                        and text_y(t) > max(tops)]:
                    problem("%s, span %d: no %r over the band from %g to %g m" % (name, s + 1, want, start, end))
            for distance, force in points:
                want = two_decimals(force, "kN")
                expected[want] += 1
                x = x0 + 100 * distance
                shafts = [(a, b) for a, b in lines if abs(a[0] - x) < 0.01 and abs(b[0] - x) < 0.01 and
                          line_y - 1e-3 <= min(a[1], b[1]) and max(a[1], b[1]) < ceiling]
                if len(shafts) != 1:
                    problem("%s, span %d: %d arrows at %g m (x %.2f)" % (name, s + 1, len(shafts), distance, x))
                    continue
                low, high = sorted((shafts[0][0][1], shafts[0][1][1]))
                tip = low if force > 0 else high
                head = [(a, b) for a, b in lines if (a, b) != shafts[0] and
                        any(abs(p[0] - x) < 0.01 and abs(p[1] - tip) < 0.01 for p in (a, b))]
                back = [q for a, b in head for q in (a, b) if not (abs(q[0] - x) < 0.01 and abs(q[1] - tip) < 0.01)]
                if len(back) != 2 or not all((q[1] > tip) == (force > 0) for q in back) or \
                        not (back[0][0] - x) * (back[1][0] - x) < 0:
                    problem("%s, span %d: the arrow at %g m has no head at its %s end" %
                            (name, s + 1, distance, "lower" if force > 0 else "upper"))
                if high - low < 2 * h:
                    problem("%s, span %d: the arrow at %g m is %.2f long, h %.2f" % (name, s + 1, distance, high - low, h))
                if not [t for t in mine if t.dxf.text == want and abs(text_x(t) - x) < 0.01 and text_box(t)[1] >= high]:
                    problem("%s, span %d: no %r over the arrow at %g m" % (name, s + 1, want, distance))
        if values != expected:
            problem("%s: values %s, the loads %s" % (name, dict(values), dict(expected)))


def check_loads(labelled_path, source, names=None):
    """The load scheme of a beam file's actions (read here with tomllib) or of a data
    file's conditions."""
    import ezdxf
    doc = ezdxf.readfile(labelled_path)
    if source.lower().endswith(".cad"):
        beam = read_cad(source)
        lengths = beam["lengths"]
        named = names.split(",") if names else ["Condizione %d" % (c + 1) for c in range(beam["conditions"])]
        rows = [(named[c], [(beam["loads"][c][s][0], [], []) for s in range(beam["spans"])])
                for c in range(beam["conditions"])]
        scale = beam["lengthScale"]
    else:
        import tomllib
        with open(source, "rb") as f:
            beam = tomllib.load(f)
        lengths = [float(v) for v in beam["campate"]]
        scale = float(beam.get("disegno", {}).get("scala_lunghezze", 50))
        rows = []
        # The self weight b h 25 on G1, a G1 of its own first when the file has none.
        sections = beam.get("sezioni") or [beam["sezione"]] * len(lengths) if "sezione" in beam or "sezioni" in beam else []
        own = [float(c["b"]) * float(c["h"]) * 25 for c in sections] if beam.get("peso_proprio") else []
        actions = beam.get("azione", [])
        if own and not any(a["tipo"] == "G1" for a in actions):
            actions = [{"tipo": "G1"}] + actions
        for action in actions:
            if "uniforme_mq" in action:
                uniform = [float(q) * float(action["interasse"]) for q in action["uniforme_mq"]]
            else:
                uniform = [float(q) for q in action.get("uniforme", [0] * len(lengths))]
            if own and action["tipo"] == "G1":
                uniform = [q + w for q, w in zip(uniform, own)]
            spans = [(q, [], [], [], []) for q in uniform]
            for p in action.get("distribuito", []):
                spans[p["campata"] - 1][1].append((float(p["da"]), float(p["a"]), float(p["carico"])))
            for p in action.get("concentrato", []):
                spans[p["campata"] - 1][2].append((float(p["distanza"]), float(p["forza"])))
            for p in action.get("trapezio", []):
                spans[p["campata"] - 1][3].append((float(p["da"]), float(p["a"]), float(p["carico_da"]),
                                                   float(p["carico_a"])))
            for p in action.get("coppia", []):
                spans[p["campata"] - 1][4].append((float(p["distanza"]), float(p["momento"])))
            rows.append((action["tipo"], spans))
    check_load_rows(doc, lengths, rows, 0.25 * abs(scale))


def check_supports(labelled_path, csv_path, lengths, scale, deflection_scale=None):
    import ezdxf
    doc = ezdxf.readfile(labelled_path)
    msp = doc.modelspace()
    lengths = [float(v) for v in lengths.split(",")]
    support_x = [0.0]
    for length in lengths:
        support_x.append(support_x[-1] + 100 * length)
    with open(csv_path, encoding="utf-8", newline="") as f:
        rows = [dict(zip(rows[0], r)) for rows in [list(csv.reader(f, delimiter=";"))] for r in rows[1:] if r]
    texts = list(msp.query("TEXT"))
    numbers = [t for t in texts if t.dxf.layer == "QUOTE" and t.dxf.text.isdigit()]
    lowest_number = min(text_box(t)[1] for t in numbers) if numbers else math.inf
    # Every reaction of the CSV written once at its support, under the numbers.
    reactions = [r for r in rows if r["Grandezza"] in ("Rmax", "Rmin")]
    if not reactions:
        problem("no reaction in %s" % csv_path)
    for r in reactions:
        k = int(r["Appoggio"])
        want = "%s %s kN" % (r["Grandezza"], r["Valore"])
        found = [t for t in texts if t.dxf.layer == "TESTI" and t.dxf.text == want and abs(text_x(t) - support_x[k]) <= 0.01]
        if len(found) != 1:
            problem("support %d: %d texts %r centred under it" % (k, len(found), want))
        elif text_box(found[0])[3] > lowest_number:
            problem("support %d: %r not under the support numbers" % (k, want))
    if len([t for t in texts if t.dxf.text.startswith("Rmax ")]) != len([r for r in reactions if r["Grandezza"] == "Rmax"]):
        problem("more reaction texts than reactions")
    band = [[(v.dxf.location.x, v.dxf.location.y) for v in e.vertices]
            for e in msp.query("POLYLINE") if e.dxf.layer == "FRECCE"]
    axes = [e for e in msp.query("LINE") if e.dxf.layer == "FRECCE"]
    deflections = [r for r in rows if r["Grandezza"] == "fmax"]
    if deflection_scale is None:
        if band or axes or deflections:
            problem("a deflection diagram or row without deflections asked: %d, %d, %d" % (len(band), len(axes), len(deflections)))
        return
    if len(band) != 2 * len(lengths) or len(axes) != 1:
        problem("%d polylines and %d axes on FRECCE for %d spans" % (len(band), len(axes), len(lengths)))
        return
    axis = axes[0].dxf.start.y
    factor = float(scale) / float(deflection_scale)  # drawing units a mm
    # Under everything of the moment and shear sides: their curves, their texts.
    above = [v.dxf.location.y for e in msp.query("POLYLINE") if e.dxf.layer in ("MOMENTO", "TAGLIO", "INVILUPPO", "TRASLATO")
             for v in e.vertices]
    above += [e.dxf.start.y for e in msp.query("LINE") if e.dxf.layer in ("ASSI", "TRATTEGGIO", "VINCOLI")]
    above += [text_box(t)[1] for t in texts if t.dxf.layer == "TESTI" and (t.dxf.text.endswith(" kN") or
              t.dxf.text.endswith(" kNm") or t.dxf.text.startswith("Taglio") or t.dxf.text.startswith("Inviluppo"))
              and not t.dxf.text.startswith("R")]
    top = max(y for line in band for _, y in line)
    if not min(above) > top:
        problem("the deflection diagram reaches up to %.3f, the diagrams above it down to %.3f" % (top, min(above)))
    captions = [t for t in texts if t.dxf.layer == "TESTI" and t.dxf.text.startswith("Frecce ") and t.dxf.text.endswith(" [mm]")]
    if len(captions) != 1 or not (top < text_box(captions[0])[1] and text_box(captions[0])[3] < min(above)):
        problem("no caption of the deflections between the shear and them: %s" % [t.dxf.text for t in captions])
    # Each span's deepest point is its fmax of the CSV, within the rounding of both.
    for s, length in enumerate(lengths):
        points = [(x, y) for line in band for x, y in line if support_x[s] - 1e-3 <= x <= support_x[s + 1] + 1e-3]
        fmax = [comma_number(r["Valore"] + " mm", "mm") for r in deflections if r["Campata"] == str(s + 1)]
        if len(fmax) != 1:
            problem("span %d: %d fmax rows" % (s + 1, len(fmax)))
            continue
        deepest = (axis - min(y for _, y in points)) / factor
        if abs(deepest - fmax[0]) > 0.005 + 0.002 / factor + 1e-9:
            problem("span %d: the diagram goes %.4f mm down, the CSV's fmax is %.2f" % (s + 1, deepest, fmax[0]))
        label = "%s mm" % [r["Valore"] for r in deflections if r["Campata"] == str(s + 1)][0]
        if not any(t.dxf.text == label and support_x[s] <= text_x(t) <= support_x[s + 1] for t in texts):
            problem("span %d: no text %r" % (s + 1, label))
    words = "Frecce: 1 cm = %s mm" % deflection_scale.replace(".", ",")
    if not any(words in t.dxf.text for t in texts if t.dxf.layer == "CARTIGLIO"):
        problem("no %r in the title block" % words)

def grouped(value):
    """50000 -> "50 000", -2.5 -> "-2,5": at most two decimals, none that are zero."""
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    sign, text = ("-", text[1:]) if text.startswith("-") else ("", text)
    whole, _, decimals = text.partition(".")
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    return sign + " ".join(groups) + ("," + decimals if decimals else "")


def check_gives(labelled_path, gives_words):
    import ezdxf
    doc = ezdxf.readfile(labelled_path)
    msp = doc.modelspace()
    wanted = {}
    for item in [] if gives_words == "-" else gives_words.split(","):
        support, *values = item.split(":")
        wanted[int(support)] = dict((v.split("=")[0], float(v.split("=")[1])) for v in values)
    texts = [t for t in msp.query("TEXT")]
    plain = lambda t: t.dxf.text.replace("\\U+03B4", "δ")
    numbers = {int(t.dxf.text): t for t in texts if t.dxf.layer == "QUOTE" and t.dxf.text.isdigit()}
    if not numbers:
        problem("no support numbers on QUOTE")
        return
    h = next(iter(numbers.values())).dxf.height
    axis = max(e.dxf.start.y for e in msp.query("LINE") if e.dxf.layer == "ASSI")
    dimension = max(e.dxf.start.y for e in msp.query("LINE")
                    if e.dxf.layer == "QUOTE" and abs(e.dxf.start.y - e.dxf.end.y) < 1e-6)
    supports = [((e.dxf.start.x, e.dxf.start.y), (e.dxf.end.x, e.dxf.end.y))
                for e in msp.query("LINE") if e.dxf.layer == "VINCOLI"]
    for k, number in sorted(numbers.items()):
        xs = text_x(number)
        give = wanted.get(k, {})
        # The zigzag's strokes lie flatter than the triangle's sides, the hatching and the arrows.
        zigzag = sorted([(a, b) for a, b in supports
                         if abs(a[1] - b[1]) > 1e-6 and abs(a[1] - b[1]) < 0.5 * abs(a[0] - b[0])
                         and max(abs(a[0] - xs), abs(b[0] - xs)) < 1.2 * h],
                        key=lambda ab: -max(ab[0][1], ab[1][1]))
        if "k" in give:
            if len(zigzag) < 6:
                problem("support %d: a zigzag of %d strokes" % (k, len(zigzag)))
            turns = [1 if (b[0] - a[0]) * (b[1] - a[1]) < 0 else -1 for a, b in zigzag]
            if any(turns[i] == turns[i + 1] for i in range(len(turns) - 1)):
                problem("support %d: the spring's strokes do not turn back and forth" % k)
            ys = [y for a, b in zigzag for y in (a[1], b[1])]
            if ys and not (dimension < min(ys) and max(ys) < axis):
                problem("support %d: the spring not between the axis and the dimension line" % k)
        elif zigzag:
            problem("support %d: a spring where none is" % k)
        # The arrow: a vertical stroke beside the symbol, its head the end two more strokes meet.
        arrows = [(a, b) for a, b in supports if abs(a[0] - b[0]) < 1e-6 and 1.2 * h < abs(a[0] - xs) < 2.5 * h]
        if "d" in give:
            if len(arrows) != 1:
                problem("support %d: %d arrows" % (k, len(arrows)))
            else:
                a, b = arrows[0]
                ends = [p for p in (a, b)
                        if sum(1 for c, d in supports if (c, d) != (a, b) and (near(c[0], p[0]) and near(c[1], p[1])
                                                                            or near(d[0], p[0]) and near(d[1], p[1]))) == 2]
                low = min(a, b, key=lambda p: p[1])
                if len(ends) != 1:
                    problem("support %d: the arrow has no head" % k)
                elif (ends[0] == low) != (give["d"] > 0):
                    problem("support %d: the arrow points the wrong way" % k)
        elif arrows:
            problem("support %d: an arrow where no settlement is" % k)
        written = sorted([t for t in texts if t.dxf.layer == "VINCOLI" and abs(text_x(t) - xs) < 0.01],
                         key=lambda t: -text_y(t))
        expected = (["k = %s kN/m" % grouped(give["k"])] if "k" in give else []) + \
                   (["δ = %s mm" % grouped(give["d"])] if "d" in give else [])
        if [plain(t) for t in written] != expected:
            problem("support %d: %r, not %r" % (k, [plain(t) for t in written], expected))
        rmin = [t for t in texts if t.dxf.layer == "TESTI" and t.dxf.text.startswith("Rmin")
                and abs(text_x(t) - xs) < 0.01]
        for t in written:
            if not (text_y(t) < text_y(number) and all(text_y(t) < text_y(r) for r in rmin)):
                problem("support %d: %r not under the number and the reactions" % (k, plain(t)))
    under = [t for t in texts if t.dxf.layer in ("QUOTE", "TESTI", "VINCOLI") and text_y(t) < dimension]
    for i, t in enumerate(under):
        if t.dxf.layer == "VINCOLI" and text_box(t)[3] >= dimension:
            problem("%r crosses the dimension line" % plain(t))
        for u in under[i + 1:]:
            a, b = text_box(t), text_box(u)
            if a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]:
                problem("%r and %r overlap" % (plain(t), plain(u)))


def main():
    mode = sys.argv[1]
    {"dxf": check_dxf, "svg": check_svg, "csv": check_csv, "pdf": check_pdf, "sheet": check_sheet,
     "loads": check_loads, "supports": check_supports, "gives": check_gives}[mode](*sys.argv[2:])
    for p in problems[:30]:
        print(p)
    if problems:
        sys.exit(1)
    print("ok")


main()
