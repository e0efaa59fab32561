#!/usr/bin/python3
"""The envelope a labelled sheet draws, read back and held to the exact envelope of
every arrangement of the NTC 2018 factors, worked out here
(tests/reference/envelope_reference.py).

  exact_envelope_sheet.py self-test
      the reference solver on closed forms, on the manual's worked example, on the
      slope continuity at the supports, and term by term against every arrangement
  exact_envelope_sheet.py sheets VELDRA [--route calcola|combina|disegna] [--beams 100]
      [--seed 1000] [--keep DIR] [--only K] [--jobs N]
      seeded random beams through the real program: every vertex of INVILUPPO and
      TRASLATO against the route's reference, every value label of TESTI against the
      CSV of the same command, the CSV against the reference

The routes:
  calcola  beam files with point and partial loads: the exact envelope
  combina  data files of uniform loads, one condition per action (--dxf, with
           --traslazione): the exact envelope; the support minima of the data
           file it writes to the precision of their fields
  disegna  --etichette of the data file combina writes: the envelope of that file's
           conditions as their fields read, the labels against `veldra tabella --csv`

Beam K uses seed SEED + K; --only K reruns that one beam (with --keep DIR, its
files stay in DIR/Bnnn or DIR/Dnnn: the beam or data file, the DXF, the CSV). Prints
the largest differences beside their tolerances, the worst place, and exits 1 when
one is over."""

import argparse
import collections
import csv
import itertools
import math
import multiprocessing
import os
import random
import re
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reference"))
import envelope_reference as ref  # noqa: E402

TOLERANCE = 0.01  # kNm, kN: beyond the drawing's rounding
ROUNDING = 0.0005  # drawing units: coordinates are written to thousandths
CHORD = 0.005  # of the diagram's largest value: a segment's way from the curve it stands for

# ---- Random beams ----


class Case:
    """A beam with the rules and the drawing options of one seeded draw."""

    def __init__(self, index, seed):
        self.index = index
        self.seed = seed
        rnd = random.Random(seed)
        self.name = "B%03d" % index
        n = rnd.randint(1, 4)
        lengths = [round(rnd.uniform(2, 8) * 20) / 20 for _ in range(n)]
        ends = ["appoggio", "appoggio"]
        for side in (0, 1):
            pick = rnd.random()
            ends[side] = "incastro" if pick < 0.25 else "sbalzo" if pick < 0.45 else "appoggio"
        if n == 1 and "sbalzo" in ends:
            ends = ["sbalzo", "incastro"] if rnd.random() < 0.5 else ["incastro", "sbalzo"]
        if n == 2 and ends == ["sbalzo", "sbalzo"]:
            ends[rnd.randint(0, 1)] = "appoggio"
        for side, span in ((0, 0), (1, n - 1)):
            if ends[side] == "sbalzo":
                lengths[span] = round(rnd.uniform(2, 4) * 20) / 20
        stiffness = [round(rnd.uniform(0.5, 2), 2) for _ in range(n)] if rnd.random() < 0.3 else None
        self.uniform_only = rnd.random() < 0.2

        kinds = ["G1"] + (["G2"] if rnd.random() < 0.6 else [])
        kinds += ["Q"] if rnd.random() < 0.6 else ["Q1", "Q2"]
        actions = []
        for kind in kinds:
            a = ref.Action(kind, n, rnd.choice(sorted(ref.PSI)) if kind.startswith("Q") else None)
            high = {"G1": 30, "G2": 12}.get(kind, 20)
            for s in range(n):
                if kind == "G1" or rnd.random() < 0.7:
                    a.uniform[s] = round(rnd.uniform(0, high), 1)
            if not self.uniform_only:
                for _ in range(rnd.choice((0, 0, 1, 1, 2))):
                    s = rnd.randrange(n)
                    L = lengths[s]
                    a.points.append((s, round(rnd.uniform(0.1, L - 0.1), 2), round(rnd.uniform(5, 60), 1)))
                for _ in range(rnd.choice((0, 1, 1, 2))):
                    s = rnd.randrange(n)
                    L = lengths[s]
                    u, v = sorted(round(rnd.uniform(0, L), 2) for _ in range(2))
                    if v - u < 0.2:
                        u, v = max(0.0, u - 0.3), min(L, v + 0.3)
                    a.partials.append((s, round(u, 2), round(v, 2), round(rnd.uniform(2, 25), 1)))
            if not any(a.uniform) and not a.points and not a.partials:
                a.uniform[rnd.randrange(n)] = round(rnd.uniform(1, high), 1)
            actions.append(a)
        # a point or partial load must show: at least one somewhere unless uniform only
        if not self.uniform_only and not any(a.points or a.partials for a in actions):
            s = rnd.randrange(n)
            actions[0].points.append((s, round(lengths[s] / 3, 2), 25.0))
        self.beam = ref.Beam(lengths, ends, stiffness, actions)

        state = rnd.choices(ref.STATES, weights=(7, 1, 1, 1))[0]
        permanents = "uniforme" if rnd.random() < 0.25 else "campata"
        g2_defined = state == "slu" and "G2" in kinds and rnd.random() < 0.2
        self.rules = ref.Rules(state, permanents, g2_defined)
        self.options = []
        if state != "slu" or rnd.random() < 0.3:
            self.options += ["--stato", state]
        if permanents != "campata" or rnd.random() < 0.2:
            self.options += ["--permanenti", permanents]
        if g2_defined:
            self.options.append("--g2-definiti")
        a1 = round(rnd.uniform(0.3, 0.9), 2)
        self.a1 = a1
        self.a1_text = ("%.2f" % a1).replace(".", ",") if rnd.random() < 0.5 else "%.2f" % a1

        # the drawing: sometimes the defaults, sometimes scales of its own
        self.drawing = {}
        if rnd.random() < 0.7:
            self.drawing["scala_momenti"] = rnd.choice((10, 20, 25, 50))
            self.drawing["scala_tagli"] = rnd.choice((10, 20, 25, 50))
            self.drawing["scala_lunghezze"] = rnd.choice((20, 50, 100))
            self.drawing["taglio"] = rnd.random() < 0.85
            self.drawing["tratteggio"] = rnd.random() < 0.5
            if rnd.random() < 0.5:
                self.drawing["distanza_assi"] = rnd.choice((300, 400, 600, 1000))

    def place(self):
        # a beam of uniform loads only is drawn from its data file's conditions
        return "beam %d (seed %d%s)" % (self.index, self.seed, ", uniform loads only" if self.uniform_only else "")

    def describe(self):
        b = self.beam
        return "%s: %d spans %s, ends %s, actions %s, rules %s/%s%s" % (
            self.place(), b.spans, b.lengths, "/".join(b.ends), ",".join(a.kind for a in b.actions),
            self.rules.state, self.rules.permanents, " g2-definiti" if self.rules.g2_defined else "")

    def toml(self):
        b = self.beam

        def num(v):
            return repr(float(v)) if v != int(v) else str(int(v))

        def lst(vs):
            return "[" + ", ".join(num(v) for v in vs) + "]"
        t = ["# random beam %d, seed %d" % (self.index, self.seed), 'nome = "%s"' % self.name]
        if b.ends != ("appoggio", "appoggio") or self.seed % 2:
            t.append('estremi = ["%s", "%s"]' % b.ends)
        t.append("campate = " + lst(b.lengths))
        if b.stiffness != [1.0] * b.spans:
            t.append("rigidezze = " + lst(b.stiffness))
        for a in b.actions:
            t += ["", "[[azione]]", 'tipo = "%s"' % a.kind]
            if a.category:
                t.append('categoria = "%s"' % a.category)
            if any(a.uniform):
                t.append("uniforme = " + lst(a.uniform))
            for s, d, f in a.points:
                t += ["[[azione.concentrato]]", "campata = %d" % (s + 1), "distanza = " + num(d), "forza = " + num(f)]
            for s, u, v, w in a.partials:
                t += ["[[azione.distribuito]]", "campata = %d" % (s + 1), "da = " + num(u), "a = " + num(v),
                      "carico = " + num(w)]
        if self.drawing:
            t += ["", "[disegno]"]
            for k, v in self.drawing.items():
                t.append("%s = %s" % (k, ("true" if v else "false") if isinstance(v, bool) else num(v)))
        return "\n".join(t) + "\n"


def field_text(value):
    """A number as a data file's field holds it when typed: at most two decimals, no
    trailing zeros ("7.3", "12", "-0.25")."""
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


class DataCase:
    """A beam of uniform loads only as a data file holds it, one load condition per
    action: every length and load a text of at most two decimals that its
    six-character field holds, the ends and the rules given to the command."""

    def __init__(self, index, seed):
        self.index = index
        self.seed = seed
        rnd = random.Random(seed)
        self.name = "D%03d" % index
        n = rnd.randint(1, 4)
        lengths = [round(rnd.uniform(2, 8), 2) for _ in range(n)]
        ends = ["appoggio", "appoggio"]
        for side in (0, 1):
            pick = rnd.random()
            ends[side] = "incastro" if pick < 0.25 else "sbalzo" if pick < 0.45 else "appoggio"
        if n == 1 and "sbalzo" in ends:
            ends = ["sbalzo", "incastro"] if rnd.random() < 0.5 else ["incastro", "sbalzo"]
        if n == 2 and ends == ["sbalzo", "sbalzo"]:
            ends[rnd.randint(0, 1)] = "appoggio"
        for side, span in ((0, 0), (1, n - 1)):
            if ends[side] == "sbalzo":
                lengths[span] = round(rnd.uniform(1.5, 3.5), 2)
        stiffness = [round(rnd.uniform(0.5, 2), 2) for _ in range(n)] if rnd.random() < 0.25 else None
        self.uniform_only = True

        kinds = rnd.choices([["G1", "G2", "Q"], ["G1", "Q1", "Q2"], ["G1", "Q"], ["G1", "G2", "Q1", "Q2"]],
                            weights=(5, 5, 1, 1))[0]
        actions = []
        for kind in kinds:
            a = ref.Action(kind, n, rnd.choice(sorted(ref.PSI)) if kind.startswith("Q") else None)
            high = {"G1": 30, "G2": 12}.get(kind, 20)
            for s in range(n):
                if kind == "G1" or rnd.random() < 0.7:
                    a.uniform[s] = round(rnd.uniform(0, high), 2)
            if not any(a.uniform):
                a.uniform[rnd.randrange(n)] = round(rnd.uniform(1, high), 2)
            actions.append(a)
        self.beam = ref.Beam(lengths, ends, stiffness, actions)

        state = rnd.choices(ref.STATES, weights=(7, 1, 1, 1))[0]
        permanents = "uniforme" if rnd.random() < 0.25 else "campata"
        g2_defined = state == "slu" and "G2" in kinds and rnd.random() < 0.2
        self.rules = ref.Rules(state, permanents, g2_defined)
        self.options = ["--azioni", ",".join(kinds), "--estremi", ",".join(ends)]
        categories = [a.category for a in actions if a.variable]
        if categories != ["A"] * len(categories) or rnd.random() < 0.3:
            self.options += ["--categorie", ",".join(categories)]
        if stiffness:
            self.options += ["--rigidezze", ",".join(field_text(v) for v in stiffness)]
        if state != "slu" or rnd.random() < 0.3:
            self.options += ["--stato", state]
        if permanents != "campata" or rnd.random() < 0.2:
            self.options += ["--permanenti", permanents]
        if g2_defined:
            self.options.append("--g2-definiti")
        self.a1 = round(rnd.uniform(0.3, 0.9), 2)
        self.a1_text = ("%.2f" % self.a1).replace(".", ",") if rnd.random() < 0.5 else "%.2f" % self.a1
        self.picture = rnd.random() < 0.3
        self.hatching = rnd.choice(("S", "N"))
        # the data file keeps every drawing option but the hatching
        self.drawing = {"scala_momenti": rnd.choice((10, 20, 25, 50)), "scala_tagli": rnd.choice((10, 20, 25, 50)),
                        "scala_lunghezze": rnd.choice((20, 50, 100)), "taglio": rnd.random() < 0.85,
                        "distanza_assi": rnd.choice((300, 400, 600, 1000))}

    def place(self):
        return "beam %d (seed %d, data file)" % (self.index, self.seed)

    def describe(self):
        b = self.beam
        return "%s: %d spans %s, ends %s, actions %s, rules %s/%s%s" % (
            self.place(), b.spans, b.lengths, "/".join(b.ends), ",".join(a.kind for a in b.actions),
            self.rules.state, self.rules.permanents, " g2-definiti" if self.rules.g2_defined else "")

    def data_file(self):
        """NOME.cad: condition k is action k's characteristic loads, MS and MD 0 (combina
        solves the beam itself)."""
        b, d = self.beam, self.drawing
        fields = [("n", str(b.spans)), ("n", str(len(b.actions)))]
        fields += [("n", field_text(L)) for L in b.lengths]
        for a in b.actions:
            for s in range(b.spans):
                fields += [("n", field_text(a.uniform[s])), ("n", "0"), ("n", "0")]
        fields += [("n", str(d["scala_momenti"])), ("n", str(d["scala_lunghezze"])), ("v", "0"), ("t", self.name),
                   ("t", "S" if d["taglio"] else "N"), ("n", str(d["distanza_assi"])), ("n", str(d["scala_tagli"]))]
        return write_data_file(fields)


# ---- The data file, written and read here ----


def write_data_file(fields):
    """A data file of (kind, text) fields: "n" a number, written as its value and its
    text; "v" a number with no text (the reserved field); "t" a text."""
    out = []
    for kind, text in fields:
        number = (" " + text if not text.startswith("-") else text) + " ,"
        if kind == "n":
            out.append(number + text + ",")
        elif kind == "v":
            out.append(number)
        else:
            out.append(text + ",")
    return "".join(out) + "EOF"


def data_file_tokens(content):
    """The fields of a data file, each stripped of the blanks around it; a text in
    double quotes whole."""
    tokens, i = [], 0
    while i < len(content):
        while i < len(content) and content[i] in " \r\n":
            i += 1
        if content.startswith("EOF", i):
            break
        if i < len(content) and content[i] == '"':
            end = content.index('"', i + 1)
            tokens.append(content[i + 1:end])
            i = content.index(",", end) + 1
        else:
            end = content.index(",", i)
            tokens.append(content[i:end].strip())
            i = end + 1
    return tokens


class DataFile:
    """A data file as its fields read: the counts, lengths, every condition's Q, MS,
    MD (value and text) span by span, the drawing options."""

    def __init__(self, path):
        with open(path, encoding="latin-1", newline="") as f:
            tokens = data_file_tokens(f.read())
        pos = 0

        def pair():
            nonlocal pos
            number, text = tokens[pos], tokens[pos + 1]
            pos += 2
            return float(number), text
        self.mismatches = []  # a number field that is not the value of its text

        def checked(what):
            number, text = pair()
            if abs(number - float(text)) > 1e-6 * max(1.0, abs(number)):
                self.mismatches.append("%s: number %r, text %r" % (what, number, text))
            return text
        self.spans = int(float(checked("spans")))
        self.conditions = int(float(checked("conditions")))
        self.length_texts = [checked("length %d" % (s + 1)) for s in range(self.spans)]
        self.lengths = [float(t) for t in self.length_texts]
        self.texts = []  # [condition][span] = (q, ms, md) texts
        for c in range(self.conditions):
            row = []
            for s in range(self.spans):
                row.append(tuple(checked("%s of span %d, condition %d" % (w, s + 1, c + 1)) for w in ("Q", "MS", "MD")))
            self.texts.append(row)
        self.values = np.array([[[float(t) for t in cell] for cell in row] for row in self.texts]).reshape(
            self.conditions, self.spans, 3)
        self.options = tokens[pos:]


SUPPORT_FIELD = 6  # characters of a load field: MS and MD keep the decimals it holds, at most two


def field_decimals(value):
    """The decimals the nearest text of a six-character field keeps for a value."""
    for d in (2, 1, 0):
        text = "%.*f" % (d, value)
        if float(text) == 0:
            text = text.lstrip("-")
        if len(text) <= SUPPORT_FIELD:
            return d
    return 0


class Layout:
    """Where the sheet puts the beam (docs/manuale.md, chapter 7): 100 units a
    metre, the moment axis at y = 50 with sagging below, the shear axis the axis
    distance lower with positive shear above."""

    def __init__(self, lengths, drawing):
        ms = drawing.get("scala_momenti", 20)
        vs = drawing.get("scala_tagli", 20)
        ls = drawing.get("scala_lunghezze", 50)
        self.moment_factor = float(np.float32(ls / ms))  # units per kNm
        self.shear_factor = float(np.float32(ls / vs))  # units per kN
        self.shear = drawing.get("taglio", True)
        self.moment_axis = 50.0
        self.shear_axis = round(50.0 - drawing.get("distanza_assi", 400), 3)
        starts = [0.0]
        for L in lengths[:-1]:
            starts.append(float(np.float32(float(np.float32(L)) * 100 + starts[-1])))
        self.starts = [round(s, 3) for s in starts]
        self.lengths = list(lengths)

    def span_of(self, X):
        s = 0
        for k, start in enumerate(self.starts):
            if X >= start - 1e-6:
                s = k
        return s

    def local(self, span, X):
        return min(max((X - self.starts[span]) / 100.0, 0.0), self.lengths[span])

    def moment(self, Y):
        return (self.moment_axis - Y) / self.moment_factor

    def shear_value(self, Y):
        return (Y - self.shear_axis) / self.shear_factor


# ---- Reading the sheet ----


def read_sheet(path):
    """Polylines by layer (lists of (x, y)), the texts of TESTI, those of the title
    block (CARTIGLIO) and the ordinates of the axes (ASSI)."""
    import ezdxf
    doc = ezdxf.readfile(path)
    lines = collections.defaultdict(list)
    texts, block, axes = [], [], set()
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            lines[e.dxf.layer].append([(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices])
        elif kind == "LWPOLYLINE":
            lines[e.dxf.layer].append([(p[0], p[1]) for p in e.get_points("xy")])
        elif kind == "LINE" and e.dxf.layer == "ASSI":
            axes.add(round(e.dxf.start.y, 3))
        elif kind in ("TEXT", "MTEXT") and e.dxf.layer in ("TESTI", "CARTIGLIO"):
            (texts if e.dxf.layer == "TESTI" else block).append(e.dxf.text if kind == "TEXT" else e.text)
    return lines, texts, block, sorted(axes)


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    head, body = rows[0], rows[1:]
    assert head == ["Grandezza", "Appoggio", "Campata", "x [m]", "Valore", "Unit\u00e0", "Concomitante",
                    "Condizione"], head
    rows = [dict(zip(head, r)) for r in body if r]
    for r in rows:
        what = r["Grandezza"]
        assert r["Unit\u00e0"] == ("kNm" if what.startswith("M") else "mm" if what.startswith("f") else "kN"), r
    return rows


TABLE_HEAD = ["Riga", "Campata", "Appoggio", "Condizione", "L [m]", "Q [kN/m]", "MS [kNm]", "MD [kNm]",
              "Mmax [kNm]", "x Mmax [m]", "VS [kN]", "VD [kN]", "Mmin appoggio [kNm]"]


def read_table(path):
    """The rows of `veldra tabella --csv`."""
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    assert rows[0] == TABLE_HEAD, rows[0]
    return [dict(zip(rows[0], r)) for r in rows[1:] if r]


def comma(text):
    return float(text.replace(",", ".")) if text.strip() else None


# ---- The checks ----


class Worst:
    """The largest difference of one kind, beside its tolerance, with its place."""

    def __init__(self):
        self.excess = -math.inf
        self.diff = 0.0
        self.tol = 0.0
        self.where = ""
        self.count = 0
        self.over = 0

    def add(self, diff, tol, where):
        self.count += 1
        if diff > tol:
            self.over += 1
        if diff - tol > self.excess:
            self.excess, self.diff, self.tol, self.where = diff - tol, diff, tol, where

    def add_many(self, diffs, tol, where):
        """Every vertex of a line, the worst one's place given."""
        self.count += diffs.size - 1
        self.over += int((diffs > tol).sum()) - int(diffs.max() > tol)
        self.add(float(diffs.max()), tol, where)

    def merge(self, other):
        self.count += other.count
        self.over += other.over
        if other.excess > self.excess:
            self.excess, self.diff, self.tol, self.where = other.excess, other.diff, other.tol, other.where


def assign(polylines, curves):
    """Which curve each polyline of one span draws: the assignment, one curve each,
    that follows them closest (least sum of median differences), so two polylines
    drawn on one line still stand for the two curves they must be. With another
    count of polylines than curves, each takes its closest curve.
    polylines: list of per-curve {name: (drawn, exact)}; returns names."""
    names = list(curves)
    score = [{n: float(np.median(np.abs(p[n][0] - p[n][1]))) for n in names} for p in polylines]
    if len(polylines) == len(names):
        best = min(itertools.permutations(names), key=lambda perm: sum(s[n] for s, n in zip(score, perm)))
        return list(best)
    return [min(names, key=lambda n: s[n]) for s in score]


FILE_CONDITIONS = "Inviluppo delle condizioni di carico del file"  # in the title block of disegna's sheet


def check_sheet(case, model, run, workdir, report):
    """Every check of one sheet; adds to report[kind] and report['problems']."""
    beam, lay = case.beam, Layout(case.beam.lengths, case.drawing)
    a1, label = run.a1, run.label
    lines, texts, block, axes = read_sheet(os.path.join(workdir, run.dxf))
    # The shear axis the axis distance under the moment's; without one the sheet
    # chose the distance: the moment's curves then all above the shear's.
    if lay.shear:
        if len(axes) != 2:
            report["problems"].append("%s, %s: axes at %s" % (case.place(), label, axes))
        elif "distanza_assi" in case.drawing:
            if abs(axes[0] - lay.shear_axis) > 1e-3:
                report["problems"].append("%s, %s: the shear axis at %.3f, not %.3f" % (
                    case.place(), label, axes[0], lay.shear_axis))
        else:
            lay.shear_axis = axes[0]
            lowest = min(y for layer in ("MOMENTO", "TRASLATO") for line in lines.get(layer, []) for _, y in line)
            highest = max(y for line in lines.get("TAGLIO", []) for _, y in line)
            if not lowest > highest:
                report["problems"].append("%s, %s: the moment diagram down to %.3f, the shear diagram up to %.3f" % (
                    case.place(), label, lowest, highest))
    # Only disegna draws the file's conditions, and its title block says so.
    if (FILE_CONDITIONS in block) != run.file_conditions:
        report["problems"].append("%s, %s: the title %s \"%s\"" % (
            case.place(), label, "lacks" if run.file_conditions else "says", FILE_CONDITIONS))
    # The abscissa is rounded too: the moment's slope is at most the largest shear,
    # the shear's the largest load.
    tol = {"M": TOLERANCE + ROUNDING / lay.moment_factor + ROUNDING / 100 * model.largest_shear,
           "V": TOLERANCE + ROUNDING / lay.shear_factor + ROUNDING / 100 * model.largest_load}

    def envelope_curves(span, x, Y):
        """{curve: (drawn, exact)} at a polyline's vertices. At a point load the shear
        line is drawn on both sides, left to right: of the vertices there the first
        takes the shear just left, the last just right, and a lone one the nearer."""
        n = x.size
        spans = np.full(n, span)
        hi, lo = model.moment(spans, x)
        curves = {"Mmax": (lay.moment(Y), hi), "Mmin": (lay.moment(Y), lo)}
        if lay.shear:
            L = beam.lengths[span]
            right = np.where(x >= L - 1e-9, -1, 1)  # just right of x, but at the span end
            left = np.where(x <= 1e-9, 1, -1)
            rh, rl = model.shear(spans, x, right)
            lh, ll = model.shear(spans, x, left)
            drawn = lay.shear_value(Y)
            choice = np.zeros(n, dtype=int)  # 1: left, -1: right, 2: the nearer, 0: right (no load)
            for p in beam.point_places(span):
                at = np.flatnonzero(np.abs(x - p) < 2e-5)
                if at.size == 1:
                    choice[at] = 2
                elif at.size > 1:
                    choice[at] = 2
                    choice[at[0]] = 1
                    choice[at[-1]] = -1
            for name, r, l in (("Vmax", rh, lh), ("Vmin", rl, ll)):
                nearer = np.where(np.abs(drawn - l) < np.abs(drawn - r), l, r)
                curves[name] = (drawn, np.where(choice == 1, l, np.where(choice == 2, nearer, r)))
        return curves

    def shifted_curves(span, x, Y):
        hi, lo = model.shifted(beam.span_starts()[span] + x, a1)
        return {"greatest": (lay.moment(Y), hi), "least": (lay.moment(Y), lo)}

    wanted = {"INVILUPPO": ["Mmax", "Mmin"] + (["Vmax", "Vmin"] if lay.shear else [])}
    curves_of = {"INVILUPPO": envelope_curves}
    if a1 > 0:
        wanted["TRASLATO"] = ["greatest", "least"]
        curves_of["TRASLATO"] = shifted_curves
    for layer in wanted:
        by_span = collections.defaultdict(list)
        for pts in lines.get(layer, []):
            X = np.array([p[0] for p in pts])
            Y = np.array([p[1] for p in pts])
            span = lay.span_of(float(np.median(X)))
            x = np.array([lay.local(span, v) for v in X])
            by_span[span].append((x, curves_of[layer](span, x, Y)))
        for s in range(beam.spans):
            drawn = by_span.get(s, [])
            names = assign([c for _, c in drawn], wanted[layer])
            if len(drawn) != len(wanted[layer]):
                report["problems"].append("%s, %s: %s has %d polylines over span %d, not %d" % (
                    case.place(), label, layer, len(drawn), s + 1, len(wanted[layer])))
            for (x, curves), name in zip(drawn, names):
                values, exact = curves[name]
                if x.min() > 1e-3 or x.max() < beam.lengths[s] - 1e-3:
                    report["problems"].append("%s, %s: the %s line of span %d on %s runs over %.3f..%.3f m" % (
                        case.place(), label, name, s + 1, layer, x.min(), x.max()))
                kind = "shear" if name[0] == "V" else "shifted" if layer == "TRASLATO" else "moment"
                worst = report["%s %s" % (kind, label)]
                t = tol["V" if name[0] == "V" else "M"]
                d = np.abs(values - exact)
                k = int(np.argmax(d))
                where = "%s, %s%s, span %d, x = %%.3f m, %s: drawn %%.2f, exact %%.2f" % (
                    case.place(), label, ", a1 = %.2f m" % a1 if layer == "TRASLATO" else "", s + 1, name)
                worst.add_many(d, t, where % (x[k], values[k], exact[k]))
                # Beyond the exact envelope no arrangement reaches: the envelope of some
                # arrangements lies inside it, so this holds for the program of today too.
                beyond = (values - exact) if name in ("Mmax", "Vmax", "greatest") else (exact - values)
                k = int(np.argmax(beyond))
                report["%s %s, beyond the exact" % (kind, label)].add_many(
                    np.maximum(beyond, 0), t, where % (x[k], values[k], exact[k]))
                # Between the vertices a straight line stands for the curve: measured at a
                # quarter, half and three quarters of every segment, beside CHORD of the
                # diagram's largest value.
                a, b = x[:-1], x[1:]
                long_ = b - a > 1e-6
                if long_.any():
                    f = np.array([0.25, 0.5, 0.75])[:, None]
                    xq = (a[long_] + f * (b - a)[long_]).ravel()
                    chord = (values[:-1][long_] + f * (values[1:] - values[:-1])[long_]).ravel()
                    between = curves_of[layer](s, xq, np.zeros(xq.size))[name][1]
                    d = np.abs(chord - between)
                    k = int(np.argmax(d))
                    largest = model.largest_shear if name[0] == "V" else model.largest_moment
                    report["%s %s, between the vertices" % (kind, label)].add_many(
                        d, t + CHORD * largest, where % (xq[k], chord[k], between[k]))

    if run.table == "tabella":
        rows = read_table(os.path.join(workdir, run.csv))
        moments, shears = check_table(case, model, rows, label, report)
    else:
        rows = read_csv(os.path.join(workdir, run.csv))
        check_csv(case, model, rows, label, report)
        moments = {comma(r["Valore"]) for r in rows if r["Grandezza"].startswith("M")}
        shears = {comma(r["Valore"]) for r in rows if r["Grandezza"].startswith("V")}
    check_labels(case, texts, moments, shears, label, report)
    if run.after:
        run.after(case, model, rows, workdir, label, report)


def check_csv(case, model, rows, label, report):
    """The CSV's envelope rows against the exact envelope: the reference's own check."""
    beam = case.beam
    extremes = {}
    for r in rows:
        what, value = r["Grandezza"], comma(r["Valore"])
        support = comma(r["Appoggio"])
        span = comma(r["Campata"])
        x = comma(r["x [m]"])
        if what in ("Rmax", "Rmin"):
            k = int(support)
            hi, lo = model.reaction(k)
            exact = hi if what == "Rmax" else lo
            where = "support %d" % k
        elif support is not None:
            k = int(support)
            s, at = (0, 0.0) if k == 0 else (k - 1, beam.lengths[k - 1])
            hi, lo = model.moment(np.array([s]), np.array([at]))
            exact = lo[0] if what == "Mmin" else hi[0]
            where = "support %d" % k
        else:
            s = int(span) - 1
            L = beam.lengths[s]
            if what in ("Mmax", "Mmin"):
                if s not in extremes:
                    extremes[s] = model.span_extremes(s)
                gh, gx, gl, lx = extremes[s]
                exact = gh if what == "Mmax" else gl
            else:
                base, _, side_word = what.partition(" ")
                if side_word:
                    places = beam.point_places(s)
                    at = min(places, key=lambda p: abs(p - x)) if places else x
                    side = -1 if side_word == "sx" else 1
                else:
                    at = L if abs(x - L) < 0.006 else 0.0
                    side = -1 if at > 0 else 1
                hi, lo = model.shear(np.array([s]), np.array([at]), np.array([side]))
                exact = hi[0] if base == "Vmax" else lo[0]
            where = "span %d, x = %s" % (s + 1, r["x [m]"])
        report["csv " + label].add(abs(value - exact), TOLERANCE,
                                   "%s, %s, %s %s: CSV %.2f, exact %.4f" % (case.place(), label, what, where, value, exact))
    # Both reactions of every support that holds the beam, none at a free end.
    held = [k for k in range(beam.spans + 1)
            if not ((k == 0 and beam.ends[0] == "sbalzo") or (k == beam.spans and beam.ends[1] == "sbalzo"))]
    for what in ("Rmax", "Rmin"):
        given = sorted(int(r["Appoggio"]) for r in rows if r["Grandezza"] == what)
        if given != held:
            report["problems"].append("%s, %s: %s of supports %s, the beam is held at %s" % (
                case.place(), label, what, given, held))


VALUE = re.compile(r"(-?\d+),(\d\d) (kNm|kN)")


def check_labels(case, texts, moments, shears, label, report):
    """Every value the sheet writes on TESTI is a value of the CSV, to its two decimals."""
    found = 0
    for t in texts:
        m = VALUE.fullmatch(t.strip())
        if not m:
            continue
        found += 1
        value = float(m.group(1) + "." + m.group(2))
        pool = moments if m.group(3) == "kNm" else shears
        nearest = min(pool, key=lambda v: abs(v - value)) if pool else math.inf
        report["labels " + label].add(abs(nearest - value), 0.0001, "%s, %s: label %r, nearest CSV value %.2f" % (
            case.place(), label, t, nearest))
    if found == 0:
        report["problems"].append("%s, %s: no value label on TESTI" % (case.place(), label))


def check_table(case, model, rows, label, report):
    """tabella's envelope rows against the envelope of the file's conditions; gives
    the moments and shears the sheet's labels may take."""
    beam = case.beam
    moments, shears = set(), set()
    for r in rows:
        kind = r["Riga"]
        if not kind.startswith("inviluppo"):
            continue
        if kind == "inviluppo appoggio":
            k = int(r["Appoggio"])
            value = comma(r["Mmin appoggio [kNm]"])
            sides = [(s, x) for s, x in ((k - 1, beam.lengths[k - 1] if k > 0 else 0.0), (k, 0.0))
                     if 0 <= s < beam.spans]
            exact = min(model.moment(np.array([s]), np.array([x]))[1][0] for s, x in sides)
            what = "Mmin support %d" % k
            moments.add(value)
        elif kind == "inviluppo campata":
            s = int(r["Campata"]) - 1
            value = comma(r["Mmax [kNm]"])
            exact = model.span_extremes(s)[0]
            what = "Mmax span %d" % (s + 1)
            moments.add(value)
        elif kind in ("inviluppo taglio massimo", "inviluppo taglio minimo"):
            s = int(r["Campata"]) - 1
            left = r["VS [kN]"].strip() != ""
            value = comma(r["VS [kN]"] if left else r["VD [kN]"])
            x, side = (0.0, 1) if left else (beam.lengths[s], -1)
            hi, lo = model.shear(np.array([s]), np.array([x]), np.array([side]))
            exact = hi[0] if kind.endswith("massimo") else lo[0]
            what = "%s span %d at %s" % ("Vmax" if kind.endswith("massimo") else "Vmin", s + 1,
                                         "the left" if left else "the right")
            shears.add(value)
        else:
            report["problems"].append("%s, %s: a row %r in tabella's CSV" % (case.place(), label, kind))
            continue
        report["table " + label].add(abs(value - exact), TOLERANCE, "%s, %s, %s: tabella %.2f, reference %.4f" % (
            case.place(), label, what, value, exact))
    return moments, shears


def support_places(beam, k):
    """(span, x) of support k: the end of the span on its left, or the start of the first."""
    return (k - 1, beam.lengths[k - 1]) if k > 0 else (0, 0.0)


def check_written(case, model, rows, workdir, name, label, report):
    """The data file combina wrote: its lengths and drawing options those of NOME.cad,
    every Q, MS, MD a text its six-character field holds, and at every support the
    least moment written (and that of the condition the CSV names) the exact minimum
    to half the last decimal its field keeps."""
    beam = case.beam
    data = DataFile(os.path.join(workdir, name + ".cad"))
    written = DataFile(os.path.join(workdir, case.name + ".cad"))
    where = "%s, %s, %s.cad" % (case.place(), label, name)
    problems = report["problems"]
    problems += ["%s: %s" % (where, m) for m in data.mismatches]
    if data.spans != beam.spans or data.length_texts != written.length_texts or data.options != written.options:
        problems.append("%s: %d spans %s, options %s; NOME.cad has %s, %s" % (
            where, data.spans, data.length_texts, data.options, written.length_texts, written.options))
        return
    for c, row in enumerate(data.texts):
        for s, cell in enumerate(row):
            for text in cell:
                if not re.fullmatch(r"-?\d+(\.\d{1,2})?", text) or len(text) > SUPPORT_FIELD:
                    problems.append("%s: condition %d, span %d holds %r, not a load field's text" % (
                        where, c + 1, s + 1, text))
    named = {}
    for r in rows:
        if r["Grandezza"] == "Mmin" and r["Appoggio"].strip():
            named[int(r["Appoggio"])] = (comma(r["Valore"]), r.get("Condizione", "").strip())
    for k in range(beam.spans + 1):
        s, x = support_places(beam, k)
        exact = float(model.moment(np.array([s]), np.array([x]))[1][0])
        decimals = field_decimals(exact)
        # the program's exact value and this one differ in the last digits of a single
        tol = 0.5 * 10 ** -decimals + 1e-6 * max(1.0, abs(exact))
        # the support's moment in each condition: MD of the span on its left, MS of the one on its right
        values = []
        for c in range(data.conditions):
            if k > 0:
                values.append((data.values[c, k - 1, 2], c + 1, "MD of span %d" % k))
            if k < beam.spans:
                values.append((data.values[c, k, 1], c + 1, "MS of span %d" % (k + 1)))
        least, c, field = min(values)
        report["cad " + label].add(abs(least - exact), tol, "%s: support %d, least %g (%s, condition %d), exact %.4f" % (
            where, k, least, field, c, exact))
        if k not in named:
            problems.append("%s: the CSV has no Mmin of support %d" % (where, k))
            continue
        value, condition = named[k]
        report["cad %s, against the CSV" % label].add(
            abs(least - value), tol + 0.005, "%s: support %d, least %g (%s, condition %d), CSV %.2f" % (
                where, k, least, field, c, value))
        if condition:
            c = int(condition)
            mine = [v for v, cc, _ in values if cc == c]
            if not mine:
                problems.append("%s: the CSV names condition %d for support %d, of %d" % (
                    where, c, k, data.conditions))
                continue
            report["cad " + label].add(max(abs(v - exact) for v in mine), tol,
                                       "%s: support %d in condition %d, the CSV's: %s, exact %.4f" % (
                                           where, k, c, mine, exact))


# ---- The routes through the program ----


# One command of a route. A run with a DXF has its sheet checked against its
# reference: the Rules whose exact envelope it must draw, or a function of the
# working directory that gives the model once the command has run (any object with
# moment(), shear(), shifted(), span_extremes() and the bounds of Model). Its table
# is the CSV its labels are held to: "envelope" the rows of calcola and combina,
# "tabella" those of `veldra tabella --csv`. after(case, model, rows, workdir, label,
# report) checks what else the command wrote. A run without a DXF only makes the
# files the next ones read, and the route stops when it fails.
Run = collections.namedtuple("Run", "label argv dxf csv a1 reference table file_conditions after",
                             defaults=(None, None, 0.0, None, "envelope", False, None))


def calcola_runs(case, workdir):
    """`veldra calcola` on the beam file: plain, with --traslazione, and at the
    characteristic state when the beam's own rules are the ultimate ones."""
    with open(os.path.join(workdir, case.name + ".toml"), "w", encoding="utf-8") as f:
        f.write(case.toml())
    runs = [
        Run("calcola", ["calcola", case.name + ".toml", "-o", "PLAIN"] + case.options, "PLAIN.DXF", "PLAIN.csv", 0.0,
            case.rules),
        Run("calcola --traslazione", ["calcola", case.name, "-o", "SHIFT", "--traslazione", case.a1_text]
            + case.options, "SHIFT.DXF", "SHIFT.csv", case.a1, case.rules),
    ]
    if case.rules.state == "slu":
        rules = ref.Rules("rara", case.rules.permanents)
        options = [o for o in case.options if o not in ("--stato", "slu", "--g2-definiti")]
        runs.append(Run("calcola --stato rara", ["calcola", case.name, "-o", "RARA", "--stato", "rara"] + options,
                        "RARA.DXF", "RARA.csv", 0.0, rules))
    return runs


def write_case_data_file(case, workdir):
    with open(os.path.join(workdir, case.name + ".cad"), "w", encoding="latin-1", newline="") as f:
        f.write(case.data_file())


def combina_runs(case, workdir):
    """`veldra combina --dxf` on the data file, plain (with --svg now and then) and
    with --traslazione: the sheet of the exact envelope, and the data file it writes."""
    write_case_data_file(case, workdir)

    def written(name, picture):
        def after(case, model, rows, workdir, label, report):
            check_written(case, model, rows, workdir, name, label, report)
            if picture:
                path = os.path.join(workdir, name + ".svg")
                if not os.path.exists(path):
                    report["problems"].append("%s, %s: no %s.svg" % (case.place(), label, name))
                else:
                    with open(path, encoding="utf-8") as f:
                        if 'class="INVILUPPO"' not in f.read():
                            report["problems"].append("%s, %s: %s.svg has no INVILUPPO path" % (
                                case.place(), label, name))
        return after
    plain = ["combina", case.name, "-o", "PLAIN", "--csv", "PLAIN.csv", "--dxf", "PLAIN.DXF"]
    if case.picture:
        plain += ["--svg", "PLAIN.svg"]
    shifted = ["combina", case.name + ".cad", "-o", "SHIFT", "--csv", "SHIFT.csv", "--dxf", "SHIFT.DXF",
               "--traslazione", case.a1_text]
    return [
        Run("combina --dxf", plain + case.options, "PLAIN.DXF", "PLAIN.csv", 0.0, case.rules,
            after=written("PLAIN", case.picture)),
        Run("combina --traslazione", shifted + case.options, "SHIFT.DXF", "SHIFT.csv", case.a1, case.rules,
            after=written("SHIFT", False)),
    ]


def disegna_runs(case, workdir):
    """`veldra disegna --etichette` of the data file combina writes, plain and with
    --traslazione: the sheet of the file's own conditions, its labels those of
    `veldra tabella --csv` of the same file."""
    write_case_data_file(case, workdir)
    held = {}

    def conditions(workdir):
        if "model" not in held:
            held["model"] = ConditionsModel(case.beam, DataFile(os.path.join(workdir, "ALTRO.cad")))
        return held["model"]
    hatching = ["--tratteggio", case.hatching]
    return [
        Run("combina", ["combina", case.name, "-o", "ALTRO"] + case.options),
        Run("tabella", ["tabella", "ALTRO", "--csv", "T.csv"]),
        Run("disegna --etichette", ["disegna", "ALTRO", "--etichette", "-o", "D.DXF"] + hatching, "D.DXF", "T.csv",
            0.0, conditions, "tabella", True),
        Run("disegna --traslazione", ["disegna", "ALTRO.cad", "--etichette", "-o", "S.DXF", "--traslazione",
                                      case.a1_text], "S.DXF", "T.csv", case.a1, conditions, "tabella", True),
    ]


# A route: its kind of case and how the case becomes the program's runs.
ROUTES = {"calcola": (Case, calcola_runs), "combina": (DataCase, combina_runs), "disegna": (DataCase, disegna_runs)}
# What each route's sheet is held to, and what lies inside it.
REFERENCE = {"calcola": ("the exact envelope", "no arrangement"), "combina": ("the exact envelope", "no arrangement"),
             "disegna": ("the envelope of the file's conditions", "no condition")}


def set_bounds(model, largest_load):
    """The largest shear and moment along the beam, and the largest load: the slopes
    and sizes the tolerances grow with."""
    g, span, x, hi, lo = model.moment_grid()
    side = np.where(x >= np.asarray(model.beam.lengths)[span] - 1e-12, -1, 1)
    vh, vl = model.shear(span, x, side)
    vh2, vl2 = model.shear(span, x, -side)
    model.largest_shear = float(max(np.abs(vh).max(), np.abs(vl).max(), np.abs(vh2).max(), np.abs(vl2).max()))
    model.largest_moment = float(max(np.abs(hi).max(), np.abs(lo).max()))
    model.largest_load = largest_load


class Model(ref.ExactEnvelope):
    """The exact envelope with the bounds the tolerances need."""

    def __init__(self, beam, rules):
        super().__init__(beam, rules)
        set_bounds(self, 1.5 * sum(max(max(a.uniform), 0) + sum(w for _, _, _, w in a.partials)
                                   for a in beam.actions))


class ConditionsModel(ref.ExactEnvelope):
    """The greatest and least over a data file's conditions, each as its fields read:
    M(x) = MS + (MD - MS) x/L + q x (L - x)/2, V(x) = (MD - MS)/L + q (L/2 - x).
    The search of the extremes and of the shifted envelope is the exact envelope's,
    on these curves."""

    def __init__(self, beam, data):
        # the beam's spans without its actions: the curves bend nowhere inside a span
        self.beam = ref.Beam(beam.lengths, beam.ends, beam.stiffness, [])
        self.rules = None
        self._grid = None
        self.q, self.ms, self.md = data.values[:, :, 0], data.values[:, :, 1], data.values[:, :, 2]
        set_bounds(self, float(np.abs(self.q).max()))

    def _curves(self, span, x):
        span = np.asarray(span, dtype=int)
        x = np.asarray(x, dtype=float)
        L = np.asarray(self.beam.lengths)[span]
        q, ms, md = self.q[:, span], self.ms[:, span], self.md[:, span]
        M = ms + (md - ms) * x / L + q * x * (L - x) / 2
        V = (md - ms) / L + q * (L / 2 - x)
        return M, V

    def moment(self, span, x):
        M, _ = self._curves(span, x)
        return M.max(axis=0), M.min(axis=0)

    def shear(self, span, x, side):
        _, V = self._curves(span, x)
        return V.max(axis=0), V.min(axis=0)


def run_case(args):
    veldra, route, index, seed, keep = args
    kind, runs_of = ROUTES[route]
    case = kind(index, seed)
    report = collections.defaultdict(Worst)
    report["problems"] = []
    if keep:
        workdir = os.path.join(keep, case.name)
        os.makedirs(workdir, exist_ok=True)
    else:
        workdir = tempfile.mkdtemp(prefix=case.name + "-", dir=os.getcwd())
    try:
        models = {}
        for run in runs_of(case, workdir):
            done = subprocess.run([veldra] + run.argv, cwd=workdir, capture_output=True, text=True)
            if done.returncode != 0:
                report["problems"].append("%s: veldra %s exited %d: %s" % (case.describe(), " ".join(run.argv),
                                                                          done.returncode, done.stderr.strip()))
                if run.dxf is None:
                    break
                continue
            if run.dxf is None:
                continue
            reference = run.reference
            if isinstance(reference, ref.Rules):
                key = (reference.state, reference.permanents, reference.g2_defined)
                if key not in models:
                    models[key] = Model(case.beam, reference)
                model = models[key]
            else:
                model = reference(workdir)
            check_sheet(case, model, run, workdir, report)
    except Exception as e:  # a fault of the reading is a failure, named with its beam
        import traceback
        report["problems"].append("%s: %s\n%s" % (case.describe(), e, traceback.format_exc()))
    finally:
        if not keep:
            for name in os.listdir(workdir):
                os.remove(os.path.join(workdir, name))
            os.rmdir(workdir)
    problems = report.pop("problems")
    return case.index, "uniform" if case.uniform_only else "loaded", dict(report), problems


# Each kind of difference in the order printed: (check, suffix) -> (words, unit).
BETWEEN = ("  between the vertices: a straight segment stands for the curve within 0.5 % of the diagram's "
           "largest value")
SUMMARY = {
    ("moment", ""): ("INVILUPPO moment, every vertex against {ref}", "kNm"),
    ("moment", ", beyond the exact"): ("  beyond {ref} ({none} reaches there)", "kNm"),
    ("moment", ", between the vertices"): (BETWEEN, "kNm"),
    ("shear", ""): ("INVILUPPO shear, every vertex against {ref}", "kN"),
    ("shear", ", beyond the exact"): ("  beyond {ref} ({none} reaches there)", "kN"),
    ("shear", ", between the vertices"): (BETWEEN, "kN"),
    ("shifted", ""): ("TRASLATO, every vertex against the extreme of {ref} within a1", "kNm"),
    ("shifted", ", beyond the exact"): ("  beyond {ref} ({none} reaches there)", "kNm"),
    ("shifted", ", between the vertices"): (BETWEEN, "kNm"),
    ("csv", ""): ("the CSV's rows against {ref} (the reference's own check)", "kNm|kN"),
    ("table", ""): ("tabella's envelope rows (its CSV) against {ref}", "kNm|kN"),
    ("labels", ""): ("every value label of TESTI against the CSV's values", "kNm|kN"),
    ("cad", ""): ("the written data file: the least MS/MD at each support (and in the condition the CSV names) "
                  "against the exact minimum, to half the last decimal its six-character field keeps", "kNm"),
    ("cad", ", against the CSV"): ("  the same against the CSV's Mmin of the support (and its rounding)", "kNm"),
}


def sheets(argv):
    p = argparse.ArgumentParser()
    p.add_argument("veldra")
    p.add_argument("--route", default="calcola", choices=sorted(ROUTES))
    p.add_argument("--beams", type=int, default=100)
    p.add_argument("--seed", type=int, default=1000)
    p.add_argument("--only", type=int)
    p.add_argument("--keep", help="leave each beam's files in DIR/Bnnn (DIR/Dnnn for a data file)")
    p.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    a = p.parse_args(argv)
    indices = [a.only] if a.only is not None else list(range(a.beams))
    work = [(os.path.abspath(a.veldra), a.route, i, a.seed + i, a.keep) for i in indices]
    if a.jobs > 1 and len(work) > 1:
        with multiprocessing.Pool(a.jobs) as pool:
            results = pool.map(run_case, work)
    else:
        results = [run_case(w) for w in work]
    total = collections.defaultdict(Worst)
    by_path = collections.defaultdict(Worst)
    beams = collections.Counter()
    problems = []
    for _, path, report, probs in sorted(results, key=lambda r: r[0]):
        beams[path] += 1
        for kind, worst in report.items():
            total[kind].merge(worst)
            by_path[(kind, path)].merge(worst)
        problems += probs
    failed = bool(problems)
    print("%d beams through veldra %s (seeds %d..%d)" % (len(work), a.route, work[0][3], work[-1][3]))
    if ROUTES[a.route][0] is Case:
        print("%d with point or partial loads, %d with uniform loads only (these also write a data file)"
              % (beams["loaded"], beams["uniform"]))
    else:
        print("each a data file of uniform loads, one load condition per action")
    print("tolerance: %.2f plus the drawing's rounding to thousandths of a unit, in kNm or kN by the scales" % TOLERANCE)
    runs = sorted({k.split(" ", 1)[1].split(",")[0] for k in total}, key=len)
    words = {"ref": REFERENCE[a.route][0], "none": REFERENCE[a.route][1]}
    for run in runs:
        print("veldra %s:" % run)
        for (check, suffix), (what, unit) in SUMMARY.items():
            kind = "%s %s%s" % (check, run, suffix)
            if kind not in total:
                continue
            w = total[kind]
            failed |= w.over > 0
            print("  %-4s %s" % ("ok" if w.over == 0 else "FAIL", what.format(**words)))
            for path in ("loaded", "uniform"):
                p = by_path.get((kind, path))
                if p is None or p.count == 0:
                    continue
                print("         %-13s largest difference %.4f %s (tolerance %.4f), %d of %d over" % (
                    path + ":", p.diff, unit, p.tol, p.over, p.count))
                if p.over:
                    print("                       worst: %s" % p.where)
    for text in problems[:20]:
        print("problem: " + text)
    if len(problems) > 20:
        print("... and %d more problems" % (len(problems) - 20))
    return 1 if failed else 0


# ---- The reference held to what is known ----


def self_test():
    problems = []

    def expect(what, got, want, tol=1e-9):
        if not abs(got - want) <= tol * max(1.0, abs(want)):
            problems.append("%s: %.6f, not %.6f" % (what, got, want))

    def single(lengths, ends, w=0.0, points=(), partials=(), stiffness=None):
        a = ref.Action("G1", len(lengths))
        a.uniform = [w] * len(lengths)
        a.points = list(points)
        a.partials = list(partials)
        return ref.Beam(lengths, ends, stiffness, [a])

    def end_moments(beam):
        loads = [beam.actions[0].loads_on(s, beam.lengths[s]) for s in range(beam.spans)]
        return ref.Solver(beam).solve(loads)

    q, L, P = 12.0, 5.0, 30.0
    ms, md = end_moments(single([L, L], ("appoggio", "appoggio"), q))
    expect("two equal spans, q: support moment -qL^2/8", md[0], -q * L * L / 8)
    expect("two equal spans: the same moment from the right span", ms[1], -q * L * L / 8)
    ms, md = end_moments(single([L], ("incastro", "incastro"), q))
    expect("fixed-fixed span, q: -qL^2/12 at the left", ms[0], -q * L * L / 12)
    expect("fixed-fixed span, q: -qL^2/12 at the right", md[0], -q * L * L / 12)
    ms, md = end_moments(single([L], ("appoggio", "incastro"), q))
    expect("propped cantilever, q: -qL^2/8", md[0], -q * L * L / 8)
    ms, md = end_moments(single([L], ("incastro", "incastro"), 0, [(0, L / 2, P)]))
    expect("fixed-fixed span, P at mid span: -PL/8", ms[0], -P * L / 8)
    ms, md = end_moments(single([L, 2.0], ("appoggio", "sbalzo"), q))
    expect("cantilever of 2 m, q: -q a^2/2 at its support", md[0], -q * 4 / 2)
    ms, md = end_moments(single([3.0, 4.0, 3.0], ("appoggio", "appoggio"), q, stiffness=[1, 1, 1]))
    # three spans, symmetric: M1 = M2 by the three-moment equation
    # 2 M (L1 + L2) + M L2 = -q (L1^3 + L2^3) / 4 with M1 = M2 = M
    expect("three spans 3/4/3 m, q: three-moment equation", md[0], -q * (27 + 64) / 4 / (2 * 7 + 4))

    b = single([L], ("appoggio", "appoggio"), 0, [(0, L / 2, P)])
    M, V = ref.Effects(b).at([0, 0, 0], [L / 2, L / 2, L / 2], [-1, 1, 0])
    expect("simple span, P at mid span: PL/4", M[0, 0, 0], P * L / 4)
    expect("simple span, P at mid span: V just left P/2", V[0, 0, 0], P / 2)
    expect("simple span, P at mid span: V just right -P/2", V[0, 0, 1], -P / 2)
    b = single([L], ("appoggio", "appoggio"), 0, [], [(0, 1.0, 3.0, 10.0)])
    M, V = ref.Effects(b).at([0, 0], [0.0, 2.0], [1, 1])
    expect("simple span, 10 kN/m on 1..3 m of 5: left reaction", V[0, 0, 0], 10 * 2 * 3.0 / 5)
    expect("simple span, the same at 2 m: moment", M[0, 0, 1], 12 * 2 - 10 * 1 * 1 / 2)

    # a partial load's fixed-end moments, against point loads summed along it
    w, c, d = 8.0, 1.2, 3.7
    left, right = ref.fixed_end_moments(L, [], [(c, d, w)])
    t = np.linspace(c, d, 20001)
    mid = (t[1:] + t[:-1]) / 2
    dt = t[1] - t[0]
    expect("partial load, fixed-end moment at the left", left,
           -np.sum(w * dt * mid * (L - mid) ** 2) / L ** 2, 1e-7)
    expect("partial load, fixed-end moment at the right", right,
           np.sum(w * dt * mid ** 2 * (L - mid)) / L ** 2, 1e-7)

    # The manual's worked example (esempi/NTC.cad): two spans of 5 m, G1 = Q = 10 kN/m.
    g1, qk = ref.Action("G1", 2), ref.Action("Q", 2, "A")
    g1.uniform, qk.uniform = [10.0, 10.0], [10.0, 10.0]
    ntc = ref.ExactEnvelope(ref.Beam([5, 5], ("appoggio", "appoggio"), None, [g1, qk]), ref.Rules())
    hi, lo = ntc.moment(np.array([0]), np.array([5.0]))
    expect("manual, Mmin support 1", lo[0], -87.5)
    top, at, _, _ = ntc.span_extremes(0)
    expect("manual, Mmax span 1", top, 58.125 ** 2 / 56, 1e-9)
    expect("manual, its x", at, 58.125 / 28, 1e-6)
    for x, side, want_hi, want_lo in ((0.0, 1, 58.125, 13.125), (5.0, -1, -31.25, -87.5)):
        hi, lo = ntc.shear(np.array([0]), np.array([x]), np.array([side]))
        expect("manual, Vmax span 1 at %g" % x, hi[0], want_hi)
        expect("manual, Vmin span 1 at %g" % x, lo[0], want_lo)

    # Random beams: the slopes meet at every support (the continuity the three-moment
    # equation writes), the term-by-term envelope equals every arrangement tried, and
    # the shifted envelope equals a dense search.
    for k in range(12):
        case = Case(k, 77000 + k)
        beam = case.beam
        check_continuity(case, problems)
        env = ref.ExactEnvelope(beam, case.rules)
        rnd = random.Random(k)
        places = [(s, x) for s in range(beam.spans) for x in [0.0, beam.lengths[s]] + beam.breakpoints(s)
                  + [rnd.uniform(0, beam.lengths[s]) for _ in range(12)]]
        span = np.array([p[0] for p in places])
        x = np.array([p[1] for p in places])
        side = np.array([rnd.choice((-1, 1)) for _ in places])
        M, V = env.effects.at(span, x, side)
        for what, values in (("moment", M), ("shear", V)):
            for variant in (case.rules, ref.Rules("slu", "uniforme"), ref.Rules("rara"), ref.Rules("frequente"),
                            ref.Rules("quasi-permanente", "uniforme"), ref.Rules("slu", "campata", True)):
                a, b = ref.envelope(beam, variant, values), ref.brute_force_envelope(beam, variant, values)
                gap = max(np.abs(a[0] - b[0]).max(), np.abs(a[1] - b[1]).max())
                if gap > 1e-9:
                    problems.append("%s, %s %s/%s: term by term and every arrangement differ by %g" % (
                        case.place(), what, variant.state, variant.permanents, gap))
        a1 = case.a1
        g = np.linspace(0, sum(beam.lengths), 41)
        hi, lo = env.shifted(g, a1)
        fine_span, fine_x = [], []
        starts = beam.span_starts()
        for s in range(beam.spans):
            xs = np.unique(np.concatenate([np.linspace(0, beam.lengths[s], 8001), beam.breakpoints(s)]))
            fine_span.append(np.full(xs.size, s))
            fine_x.append(xs)
        fs, fx = np.concatenate(fine_span), np.concatenate(fine_x)
        fh, fl = env.moment(fs, fx)
        fg = starts[fs] + fx
        total = sum(beam.lengths)
        for i, u in enumerate(g):
            inside = (fg >= u - a1 - 1e-12) & (fg <= u + a1 + 1e-12)
            ends = np.clip([u - a1, u + a1], 0, total)
            es, ex = env.locate(ends)
            eh, el = env.moment(es, ex)
            dh = hi[i] - max(fh[inside].max(), eh.max())
            dl = min(fl[inside].min(), el.min()) - lo[i]
            # within the reference's grid error (5 mm) and the dense search's (0.1 mm and less)
            if not (-1e-3 <= dh <= 1e-3 and -1e-3 <= dl <= 1e-3):
                problems.append("%s: shifted envelope at %.3f m against a dense search: %g, %g" % (
                    case.place(), u, dh, dl))

    # The data file combina writes of the manual's example, read here: the envelope
    # of its three conditions by hand (condition 2: VA = 28 2.5 - 59.38/5 = 58.124,
    # Mmax = VA^2 / (2 28)), and the decimals a six-character field keeps.
    with tempfile.TemporaryDirectory() as scratch:
        path = os.path.join(scratch, "COMBINATA.cad")
        with open(path, "w", encoding="latin-1", newline="") as f:
            f.write(" 2 ,2, 3 ,3, 5 ,5, 5 ,5, 28 ,28, 0 ,0,-87.5 ,-87.5, 28 ,28,-87.5 ,-87.5, 0 ,0,"
                    " 28 ,28, 0 ,0,-59.38 ,-59.38, 10 ,10,-59.38 ,-59.38, 0 ,0,"
                    " 10 ,10, 0 ,0,-59.38 ,-59.38, 28 ,28,-59.38 ,-59.38, 0 ,0,"
                    " 20 ,20, 50 ,50, 0 ,NTC,S, 200 ,200, 20 ,20,EOF")
        data = DataFile(path)
        # a data file written here reads back as its case
        case = DataCase(0, 5)
        write_case_data_file(case, scratch)
        back = DataFile(os.path.join(scratch, case.name + ".cad"))
        loads = [a.uniform for a in case.beam.actions]
        if back.mismatches or back.lengths != case.beam.lengths or back.values[:, :, 0].tolist() != loads \
                or back.options[5] != case.name:
            problems.append("a data file written here reads back as %s, %s, %s" % (
                back.lengths, back.values[:, :, 0].tolist(), back.options))
    if data.mismatches or data.conditions != 3 or data.options != ["20", "20", "50", "50", "0", "NTC", "S", "200",
                                                                   "200", "20", "20"]:
        problems.append("the manual's data file read as %d conditions, options %s, %s" % (
            data.conditions, data.options, data.mismatches))
    files = ConditionsModel(ref.Beam([5, 5]), data)
    expect("the file's conditions: Mmin at support 1", files.moment(np.array([0]), np.array([5.0]))[1][0], -87.5)
    expect("the file's conditions: Vmax span 1 at 0", files.shear(np.array([0]), np.array([0.0]), 1)[0][0], 58.124)
    expect("the file's conditions: Vmin span 2 at 5", files.shear(np.array([1]), np.array([5.0]), -1)[1][0], -58.124)
    top, at, _, _ = files.span_extremes(0)
    expect("the file's conditions: Mmax span 1", top, 58.124 ** 2 / 56, 1e-9)
    expect("the file's conditions: its x", at, 58.124 / 28, 1e-6)
    for value, want in ((-59.375, 2), (-99.994, 2), (-233.66, 1), (999.99, 2), (-1234.5, 0), (-0.001, 2)):
        if field_decimals(value) != want:
            problems.append("a six-character field keeps %d decimals of %g, not %d" % (
                field_decimals(value), value, want))

    values = np.array([3.0, -1, 7, 7, 2, -5, 9, 0])
    first, last = np.array([0, 1, 2, 5, 3, 4]), np.array([8, 4, 3, 7, 3, 8])
    for largest in (True, False):
        got = ref.window_extreme_index(values, first, last, largest)
        for f, l, g_ in zip(first, last, got):
            want = -1 if l <= f else f + int(np.argmax(values[f:l]) if largest else np.argmin(values[f:l]))
            if (g_ == -1) != (want == -1) or (want != -1 and values[g_] != values[want]):
                problems.append("window extreme [%d, %d): %d, not %d" % (f, l, g_, want))

    for p in problems:
        print("problem: " + p)
    print("self-test: %d problems" % len(problems))
    return 1 if problems else 0


def check_continuity(case, problems):
    """The slope of the beam is the same either side of every support and 0 at a
    fixed end, integrated from M/EI of every span (virtual work), under every
    action on every span."""
    beam = case.beam
    solver = ref.Solver(beam)
    empty = ([], [])
    for a in beam.actions:
        for loaded in range(beam.spans):
            loads = [empty] * beam.spans
            loads[loaded] = a.loads_on(loaded, beam.lengths[loaded])
            ms, md = solver.solve(loads)
            slopes = []
            for s in range(beam.spans):
                L, EI = beam.lengths[s], beam.stiffness[s]
                x = np.linspace(0, L, 40001)
                pts, parts = loads[s]
                m0, _ = ref.simple_span(L, pts, parts, x, 0)
                M = m0 + ms[s] * (1 - x / L) + md[s] * x / L
                # w'' = -M/EI (w down): w'(0) = int M (L - x) / (EI L), w'(L) = -int M x / (EI L)
                left = np.trapz(M * (L - x), x) / (EI * L)
                right = -np.trapz(M * x, x) / (EI * L)
                slopes.append((left, right))
            scale = max(1e-6, max(abs(v) for pair in slopes for v in pair))
            for s in range(beam.spans - 1):
                if solver.cantilever[s] or solver.cantilever[s + 1]:
                    continue
                if abs(slopes[s][1] - slopes[s + 1][0]) > 1e-6 * scale:
                    problems.append("%s: slopes at support %d differ: %g, %g" % (
                        case.place(), s + 1, slopes[s][1], slopes[s + 1][0]))
            for side, s, k in ((0, 0, 0), (1, beam.spans - 1, 1)):
                if beam.ends[side] == "incastro" and not solver.cantilever[s] and abs(slopes[s][k]) > 1e-6 * scale:
                    problems.append("%s: the slope at the fixed end is %g" % (case.place(), slopes[s][k]))
                if beam.ends[side] == "appoggio" and abs((ms if side == 0 else md)[s]) > 1e-9 * max(1, scale):
                    problems.append("%s: a moment at a pinned end" % case.place())


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "self-test":
        sys.exit(self_test())
    if len(sys.argv) >= 3 and sys.argv[1] == "sheets":
        sys.exit(sheets(sys.argv[2:]))
    print(__doc__)
    sys.exit(2)
