#!/usr/bin/python3
"""The envelope a labelled sheet draws, read back and held to the exact envelope of
every arrangement of the NTC 2018 factors, worked out here
(tests/reference/envelope_reference.py).

  exact_envelope_sheet.py self-test
      the reference solver on closed forms, on the manual's worked example, on the
      slope continuity at the supports, and term by term against every arrangement
  exact_envelope_sheet.py sheets VELDRA [--route calcola] [--beams 100] [--seed 1000]
      [--keep DIR] [--only K] [--jobs N]
      seeded random beams through the real program: every vertex of INVILUPPO and
      TRASLATO against the exact envelope, every value label of TESTI against the
      CSV of the same command, the CSV against the exact envelope

Beam K uses seed SEED + K; --only K reruns that one beam (with --keep DIR, its
files stay in DIR/Bnnn: the beam file, the DXF, the CSV). Prints the largest differences beside their tolerances, the worst place,
and exits 1 when one is over."""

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
    """Polylines by layer (lists of (x, y)) and the texts of TESTI."""
    import ezdxf
    doc = ezdxf.readfile(path)
    lines = collections.defaultdict(list)
    texts = []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "POLYLINE":
            lines[e.dxf.layer].append([(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices])
        elif kind == "LWPOLYLINE":
            lines[e.dxf.layer].append([(p[0], p[1]) for p in e.get_points("xy")])
        elif kind in ("TEXT", "MTEXT") and e.dxf.layer == "TESTI":
            texts.append(e.dxf.text if kind == "TEXT" else e.text)
    return lines, texts


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    head, body = rows[0], rows[1:]
    assert head[:5] == ["Grandezza", "Appoggio", "Campata", "x [m]", "Valore"], head
    return [dict(zip(head, r)) for r in body if r]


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


def check_sheet(case, model, dxf_path, csv_path, a1, label, report):
    """Every check of one sheet; adds to report[kind] and report['problems']."""
    beam, lay = case.beam, Layout(case.beam.lengths, case.drawing)
    lines, texts = read_sheet(dxf_path)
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
                # diagram's largest value (printed, not failed: the vertices are the check).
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

    rows = read_csv(csv_path)
    check_csv(case, model, rows, label, report)
    check_labels(case, texts, rows, label, report)


def check_csv(case, model, rows, label, report):
    """The CSV's envelope rows against the exact envelope: the reference's own check."""
    beam = case.beam
    extremes = {}
    for r in rows:
        what, value = r["Grandezza"], comma(r["Valore"])
        support = comma(r["Appoggio"])
        span = comma(r["Campata"])
        x = comma(r["x [m]"])
        if support is not None:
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


VALUE = re.compile(r"(-?\d+),(\d\d) (kNm|kN)")


def check_labels(case, texts, rows, label, report):
    """Every value the sheet writes on TESTI is a value of the CSV, to its two decimals."""
    moments = {comma(r["Valore"]) for r in rows if r["Grandezza"].startswith("M")}
    shears = {comma(r["Valore"]) for r in rows if r["Grandezza"].startswith("V")}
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


# ---- The routes through the program ----


def calcola_runs(case, workdir):
    """`veldra calcola` on the beam file: plain, with --traslazione, and at the
    characteristic state when the beam's own rules are the ultimate ones. (label,
    argv, DXF, CSV, a1, rules) of each run."""
    with open(os.path.join(workdir, case.name + ".toml"), "w", encoding="utf-8") as f:
        f.write(case.toml())
    runs = [
        ("calcola", ["calcola", case.name + ".toml", "-o", "PLAIN"] + case.options, "PLAIN.DXF", "PLAIN.csv", 0.0,
         case.rules),
        ("calcola --traslazione", ["calcola", case.name, "-o", "SHIFT", "--traslazione", case.a1_text] + case.options,
         "SHIFT.DXF", "SHIFT.csv", case.a1, case.rules),
    ]
    if case.rules.state == "slu":
        rules = ref.Rules("rara", case.rules.permanents)
        options = [o for o in case.options if o not in ("--stato", "slu", "--g2-definiti")]
        runs.append(("calcola --stato rara", ["calcola", case.name, "-o", "RARA", "--stato", "rara"] + options,
                     "RARA.DXF", "RARA.csv", 0.0, rules))
    return runs


# A route: how a case becomes the program's inputs, and its runs, each (label, argv,
# DXF, CSV, a1, reference). The reference is the Rules whose exact envelope the sheet
# must draw, or any object with moment(), shear(), shifted(), span_extremes() and
# the bounds of Model. `veldra combina --dxf` (a case of uniform loads only written
# as a data file, one condition per action) goes here as a function like
# calcola_runs; `veldra disegna --etichette` with a reference that is the envelope of
# the data file's own conditions.
ROUTES = {"calcola": calcola_runs}


class Model(ref.ExactEnvelope):
    """The exact envelope with the bounds the tolerances need."""

    def __init__(self, beam, rules):
        super().__init__(beam, rules)
        g, span, x, hi, lo = self.moment_grid()
        side = np.where(x >= np.asarray(beam.lengths)[span] - 1e-12, -1, 1)
        vh, vl = self.shear(span, x, side)
        vh2, vl2 = self.shear(span, x, -side)
        self.largest_shear = float(max(np.abs(vh).max(), np.abs(vl).max(), np.abs(vh2).max(), np.abs(vl2).max()))
        self.largest_moment = float(max(np.abs(hi).max(), np.abs(lo).max()))
        self.largest_load = 1.5 * sum(max(max(a.uniform), 0) + sum(w for _, _, _, w in a.partials)
                                      for a in beam.actions)


def run_case(args):
    veldra, route, index, seed, keep = args
    case = Case(index, seed)
    report = collections.defaultdict(Worst)
    report["problems"] = []
    if keep:
        workdir = os.path.join(keep, case.name)
        os.makedirs(workdir, exist_ok=True)
    else:
        workdir = tempfile.mkdtemp(prefix=case.name + "-", dir=os.getcwd())
    try:
        models = {}
        for label, argv, dxf, csv_name, a1, reference in ROUTES[route](case, workdir):
            if isinstance(reference, ref.Rules):
                key = (reference.state, reference.permanents, reference.g2_defined)
                if key not in models:
                    models[key] = Model(case.beam, reference)
                reference = models[key]
            model = reference
            run = subprocess.run([veldra] + argv, cwd=workdir, capture_output=True, text=True)
            if run.returncode != 0:
                report["problems"].append("%s: veldra %s exited %d: %s" % (case.describe(), " ".join(argv),
                                                                          run.returncode, run.stderr.strip()))
                continue
            check_sheet(case, model, os.path.join(workdir, dxf), os.path.join(workdir, csv_name), a1, label, report)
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


def sheets(argv):
    p = argparse.ArgumentParser()
    p.add_argument("veldra")
    p.add_argument("--route", default="calcola", choices=sorted(ROUTES))
    p.add_argument("--beams", type=int, default=100)
    p.add_argument("--seed", type=int, default=1000)
    p.add_argument("--only", type=int)
    p.add_argument("--keep", help="leave each beam's files in DIR/Bnnn")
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
    print("%d with point or partial loads, %d with uniform loads only (these also write a data file)"
          % (beams["loaded"], beams["uniform"]))
    print("tolerance: %.2f plus the drawing's rounding to thousandths of a unit, in kNm or kN by the scales" % TOLERANCE)
    checks = ("moment", "shear", "shifted", "csv", "labels")
    runs = sorted({k.split(" ", 1)[1].split(",")[0] for k in total}, key=len)
    for run in runs:
        print("veldra %s:" % run)
        for check in checks:
            for suffix, what in (("", {"moment": "INVILUPPO moment, every vertex against the exact envelope",
                                       "shear": "INVILUPPO shear, every vertex against the exact envelope",
                                       "shifted": "TRASLATO, every vertex against the exact envelope's extreme within a1",
                                       "csv": "the CSV's rows against the exact envelope (the reference's own check)",
                                       "labels": "every value label of TESTI against the CSV's values"}[check]),
                                 (", beyond the exact", "  beyond the exact envelope (no arrangement reaches there)"),
                                 (", between the vertices", "  between the vertices: a straight segment stands for the "
                                  "curve within 0.5 % of the diagram's largest value")):
                kind = "%s %s%s" % (check, run, suffix)
                if kind not in total:
                    continue
                w = total[kind]
                failed |= w.over > 0
                unit = {"shear": "kN", "labels": "kNm|kN"}.get(check, "kNm" if check != "csv" else "kNm|kN")
                print("  %-4s %s" % ("ok" if w.over == 0 else "FAIL", what))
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
