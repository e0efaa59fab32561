#!/usr/bin/python3
"""Checks the outputs of `veldra disegna` and `veldra tabella` against the data
file they came from, read and computed here without the program's code.

  check_labelled_dxf.py dxf NOME.cad BARE.DXF LABELLED.DXF
  check_labelled_dxf.py svg LABELLED.DXF PICTURE.svg PICTURE.png
  check_labelled_dxf.py csv NOME.cad TABLE.csv STDOUT.txt

Prints what is wrong and exits 1, or prints "ok"."""

import collections
import csv
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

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
