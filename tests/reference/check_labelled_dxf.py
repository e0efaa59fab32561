#!/usr/bin/python3
"""Checks the outputs of `veldra disegna` and `veldra tabella` against the data
file they came from, read and computed here without the program's code.

  check_labelled_dxf.py dxf NOME.cad BARE.DXF LABELLED.DXF
  check_labelled_dxf.py svg LABELLED.DXF PICTURE.svg PICTURE.png
      (the picture also rendered against one drawn here from every LINE of the DXF)
  check_labelled_dxf.py csv NOME.cad TABLE.csv STDOUT.txt

Prints what is wrong and exits 1, or prints "ok"."""

import collections
import copy
import csv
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


LAYERS = ["ASSI", "MOMENTO", "TAGLIO", "TRATTEGGIO", "INVILUPPO", "TESTI"]


def check_dxf(cad_path, bare_path, labelled_path):
    import ezdxf
    beam = read_cad(cad_path)
    doc = ezdxf.readfile(labelled_path)
    auditor = doc.audit()
    if auditor.has_errors:
        problem("audit errors: %s" % [str(e.message) for e in auditor.errors])
    if doc.dxfversion != "AC1009":
        problem("dxfversion %s" % doc.dxfversion)
    colours = {}
    for name in LAYERS:
        if name not in doc.layers:
            problem("no layer " + name)
        else:
            colours[name] = doc.layers.get(name).color
    if len(set(colours.values())) != len(LAYERS):
        problem("layer colours not all different: %s" % colours)
    for e in doc.modelspace().query("LINE"):
        if e.dxf.layer not in LAYERS:
            problem("a LINE on layer %r" % e.dxf.layer)
            break
    envelope_lines = sum(1 for e in doc.modelspace().query("LINE") if e.dxf.layer == "INVILUPPO")
    if envelope_lines == 0:
        problem("no envelope line")

    bare = ezdxf.readfile(bare_path)
    ours = lines_of(bare)
    theirs = lines_of(doc, {"ASSI", "MOMENTO", "TAGLIO", "TRATTEGGIO"})
    if ours != theirs:
        problem("line geometry differs: %d bare lines missing, %d labelled lines extra"
                % (sum((ours - theirs).values()), sum((theirs - ours).values())))

    texts = [e for e in doc.modelspace() if e.dxftype() == "TEXT"]
    for t in texts:
        if t.dxf.layer != "TESTI":
            problem("TEXT %r on layer %s" % (t.dxf.text, t.dxf.layer))
    values = [t.dxf.text for t in texts]
    per_span = 7 if beam["shear"] else 3
    if len(values) != beam["spans"] * per_span + 1:
        problem("%d texts for %d spans: %s" % (len(values), beam["spans"], values))
        return
    if not values[-1].startswith("Scala delle lunghezze 1:"):
        problem("title %r" % values[-1])
    for s in range(beam["spans"]):
        length = beam["lengths"][s]
        loads = [beam["loads"][c][s] for c in range(beam["conditions"])]
        got = values[s * per_span: (s + 1) * per_span]
        expected = [max(largest_moment(length, *l) for l in loads),
                    min(l[1] for l in loads), min(l[2] for l in loads)]
        units = ["kNm"] * 3
        if beam["shear"]:
            lefts = [end_shears(length, *l)[0] for l in loads]
            rights = [end_shears(length, *l)[1] for l in loads]
            expected += [max(lefts), min(lefts), max(rights), min(rights)]
            units += ["kN"] * 4
        names = ["largest moment", "left end moment", "right end moment", "largest left shear",
                 "smallest left shear", "largest right shear", "smallest right shear"]
        for name, text, value, unit in zip(names, got, expected, units):
            if not near(comma_number(text, unit), value):
                problem("span %d, %s: %r, computed %.4f" % (s + 1, name, text, value))


def check_svg(labelled_path, svg_path, png_path):
    import ezdxf
    tree = ET.parse(svg_path)  # raises on a picture that is not well formed
    root = tree.getroot()
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        problem("root element %s" % root.tag)
    svg_texts = [t.text for t in root.iter("{http://www.w3.org/2000/svg}text")]
    doc = ezdxf.readfile(labelled_path)
    dxf_texts = [e.dxf.text for e in doc.modelspace() if e.dxftype() == "TEXT"]
    if svg_texts != dxf_texts:
        problem("texts differ: svg %s, dxf %s" % (svg_texts, dxf_texts))
    if not root.findall(".//{http://www.w3.org/2000/svg}path"):
        problem("no path")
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
    """The picture drawn at its resolution looks as the one drawn with every LINE of
    the labelled DXF: the program's paths replaced by one subpath per LINE, in the
    colour and width of the program's path of that layer."""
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
    for e in doc.modelspace().query("LINE"):
        s, t = e.dxf.start, e.dxf.end
        if not runs or runs[-1][0] != e.dxf.layer:
            runs.append((e.dxf.layer, []))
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
    if drawn.shape != every.shape:
        problem("the picture is %s pixels, with every segment %s" % (drawn.shape, every.shape))
        return
    differing = (abs(drawn - every).max(axis=2) > 64).sum()
    inked = (every[:, :, :3].min(axis=2) < 250).sum()
    # A tenth of a millimetre is a third of a pixel at 96 dots an inch.
    if differing > 0.002 * inked:
        problem("%d of %d inked pixels differ from the picture drawn with every segment" % (differing, inked))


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


def main():
    mode = sys.argv[1]
    {"dxf": check_dxf, "svg": check_svg, "csv": check_csv}[mode](*sys.argv[2:])
    for p in problems[:30]:
        print(p)
    if problems:
        sys.exit(1)
    print("ok")


main()
