#!/usr/bin/python3
"""What `veldra calcola` writes of a beam, held to a second independent solver
(tests/reference/beam_reference.py: the direct stiffness method, curves integrated
exactly, every arrangement of the factors tried).

  reference_results.py self-test
      the solver on closed forms, on the slope-deflection solver of
      envelope_reference.py, on its own equilibrium, and its envelope term by term
      against every arrangement
  reference_results.py beams VELDRA [--beams 40] [--seed 5000] [--only K] [--keep DIR] [--jobs N]
      seeded random beam files through `veldra calcola`, at slu, in each service
      state and at the quasi-permanent long term (--viscosita): every M, V, R and
      fmax row of the CSV within 0.01 (kNm, kN, mm) of the reference, the x of every
      extreme where the envelope takes the row's value (to the x's rounding), every
      concomitant that of an arrangement reaching the extreme, the rows each support
      and span must have; every vertex of the FRECCE diagram within 0.01 mm and the
      drawing's rounding, its chords within 0.5 % of its largest deflection

Beam K uses seed SEED + K; --only K reruns that one (with --keep DIR its files stay
in DIR/Rnnn). Prints the largest difference of each kind beside its bound and the
worst place, and exits 1 when one is over."""

import argparse
import collections
import copy
import csv
import math
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "reference"))
sys.path.insert(0, HERE)
import beam_reference as br  # noqa: E402
import envelope_reference as er  # noqa: E402
from exact_envelope_sheet import CHORD, ROUNDING, Layout, Worst, comma  # noqa: E402

TOLERANCE = 0.01  # kNm, kN: the CSV's two decimals and a little
X_ROUNDING = 0.005  # m: the CSV's abscissae have two decimals

# The families of what the program computes that this script holds to the
# reference: each comes in when it is on main.
FAMILIES = ("trapezi", "coppie", "rigidezza assoluta", "peso proprio", "carichi per area", "molle", "cedimenti",
            "reazioni", "frecce", "concomitanti", "viscosita")
EVERY_FAMILY = ("trapezi", "coppie", "rigidezza assoluta", "peso proprio", "carichi per area", "molle", "cedimenti")
CONCRETES = ("C20/25", "C25/30", "C28/35", "C32/40", "C35/45", "C45/55")


# ---- Random beams ----


class Case:
    """A beam file of one seeded draw, small enough for every arrangement to be
    tried: 1 to 3 spans, two or three actions."""

    def __init__(self, index, seed, families=FAMILIES):
        self.index = index
        self.seed = seed
        self.name = "R%03d" % index
        rnd = random.Random(seed)
        n = rnd.randint(1, 3)
        lengths = [round(rnd.uniform(2, 7) * 20) / 20 for _ in range(n)]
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
                lengths[span] = round(rnd.uniform(1.5, 3.5) * 20) / 20
        self.relative = [round(rnd.uniform(0.5, 2), 2) for _ in range(n)] if rnd.random() < 0.3 else None

        kinds = ["G1"] + (["G2"] if rnd.random() < 0.5 else [])
        kinds += ["Q"] if rnd.random() < 0.6 else ["Q1", "Q2"]
        if len(kinds) == 4 and n == 3:
            kinds.remove("G2")
        actions = []
        for kind in kinds:
            a = br.Action(kind, n, rnd.choice(sorted(er.PSI)) if kind.startswith("Q") else None)
            high = {"G1": 30, "G2": 12}.get(kind, 20)
            for s in range(n):
                if kind == "G1" or rnd.random() < 0.7:
                    a.uniform[s] = round(rnd.uniform(0, high), 1)
            for _ in range(rnd.choice((0, 0, 1))):
                s = rnd.randrange(n)
                a.points.append((s, round(rnd.uniform(0.1, lengths[s] - 0.1), 2), round(rnd.uniform(5, 60), 1)))
            for _ in range(rnd.choice((0, 0, 1))):
                s = rnd.randrange(n)
                u, v = sorted(round(rnd.uniform(0, lengths[s]), 2) for _ in range(2))
                if v - u < 0.2:
                    u, v = max(0.0, u - 0.3), min(lengths[s], v + 0.3)
                a.partials.append((s, round(u, 2), round(v, 2), round(rnd.uniform(2, 25), 1)))
            if not any(a.uniform) and not a.points and not a.partials:
                a.uniform[rnd.randrange(n)] = round(rnd.uniform(1, high), 1)
            actions.append(a)
        self.lengths = lengths
        self.ends = tuple(ends)

        # The keys of the new loads and supports, from a stream of their own so the
        # beams above stay the same whichever families are on.
        extra = random.Random(seed * 7 + 3)
        self.families = set(families)
        self.ei = None
        self.concrete = None
        self.section = None
        self.sections = None
        self.self_weight = False
        self.area_loads = {}  # action index -> (spacing m, kN/m^2 of each span)
        self.typed_uniform = [list(a.uniform) for a in actions]  # as the file writes them
        if "trapezi" in families:
            for a in actions:
                if extra.random() < 0.5:
                    s = extra.randrange(n)
                    u, v = sorted(round(extra.uniform(0, lengths[s]), 2) for _ in range(2))
                    if v - u < 0.3:
                        u, v = 0.0, lengths[s]
                    ends_ = [round(extra.uniform(0, 25), 1) for _ in range(2)]
                    if extra.random() < 0.4:
                        ends_[extra.randrange(2)] = 0.0  # a triangle
                    a.trapezoids.append((s, u, v, ends_[0], ends_[1]))
        if "coppie" in families:
            for a in actions:
                if extra.random() < 0.35:
                    s = extra.randrange(n)
                    # now and then on a support, at 0 or L of its span
                    at = extra.choice((0.0, lengths[s])) if extra.random() < 0.25 else \
                        round(extra.uniform(0.1, lengths[s] - 0.1), 2)
                    a.couples.append((s, at, round(extra.choice((-1, 1)) * extra.uniform(5, 60), 1)))
        if "carichi per area" in families and extra.random() < 0.4:
            # an action's uniform load per area, times its spacing, in place of its kN/m
            a = extra.randrange(len(actions))
            spacing = round(extra.uniform(2, 6), 2)
            per_area = [round(extra.uniform(0, 6), 2) for _ in range(n)]
            self.area_loads[a] = (spacing, per_area)
            actions[a].uniform = [p * spacing for p in per_area]
            self.typed_uniform[a] = [0.0] * n
        absolute = "rigidezza assoluta" in families and extra.random() < 0.8
        ei = self.relative
        if absolute:
            self.relative = None
            if extra.random() < 0.5:
                self.ei = [round(extra.uniform(2e4, 2e5), -2) for _ in range(n)]
                ei = self.ei
            else:
                self.concrete = extra.choice(CONCRETES)
                one = (round(extra.uniform(0.25, 0.5), 2), round(extra.uniform(0.35, 0.7), 2))
                # one section for every span, or one each
                self.section = one if extra.random() < 0.6 else None
                self.sections = [one if self.section else (round(extra.uniform(0.25, 0.5), 2),
                                                           round(extra.uniform(0.35, 0.7), 2)) for _ in range(n)]
                modulus = br.secant_modulus(float(self.concrete[1:].split("/")[0]))
                ei = [br.rectangle_ei(modulus, b_, h_) for b_, h_ in self.sections]
                if "peso proprio" in families and extra.random() < 0.6:
                    self.self_weight = True
                    actions[0].uniform = [q + br.CONCRETE_DENSITY * b_ * h_
                                          for q, (b_, h_) in zip(actions[0].uniform, self.sections)]
        springs, settlements = {}, []
        holding = [j for j in range(n + 1)
                   if not ((j == 0 and ends[0] == "sbalzo") or (j == n and ends[1] == "sbalzo"))]
        if absolute and "molle" in families and extra.random() < 0.6:
            for j in extra.sample(holding, min(len(holding) - 1, extra.randint(1, 2))):
                springs[j] = round(extra.uniform(5e3, 5e5), -2)
        if absolute and "cedimenti" in families and extra.random() < 0.6:
            for j in extra.sample(holding, min(len(holding), extra.randint(1, 2))):
                settlements.append((j, round(extra.uniform(-5, 15), 1) / 1000))
        self.actions = actions
        self.beam = br.Beam(lengths, ends, ei, actions, absolute, springs, settlements)

        self.permanents = "uniforme" if rnd.random() < 0.25 else "campata"
        self.g2_defined = "G2" in kinds and rnd.random() < 0.2
        # the sheet's scales: the deflections' own when there are deflections
        self.drawing = {"scala_lunghezze": extra.choice((20, 50, 100))}
        if absolute and "frecce" in families:
            self.drawing["scala_frecce"] = extra.choice((0.5, 1, 2, 2.5, 5))
        # the long term of the quasi-permanent deflections, every EI over (1 + phi)
        self.creep = round(extra.uniform(0.5, 3), 1) if absolute and "viscosita" in families else None
        self.creep_text = ("%.1f" % self.creep).replace(".", "," if extra.random() < 0.5 else ".") \
            if self.creep else None

    def shown(self):
        """The families of keys this beam's file writes."""
        b = self.beam
        has = {"trapezi": any(a.trapezoids for a in b.actions), "coppie": any(a.couples for a in b.actions),
               "rigidezza assoluta": b.absolute, "peso proprio": self.self_weight,
               "carichi per area": bool(self.area_loads), "molle": bool(b.springs), "cedimenti": bool(b.settlements)}
        return {f for f, here in has.items() if here}

    def place(self):
        return "beam %d (seed %d)" % (self.index, self.seed)

    def describe(self):
        b = self.beam
        return "%s: %d spans %s, ends %s, actions %s, permanents %s%s" % (
            self.place(), b.spans, b.lengths, "/".join(b.ends), ",".join(a.kind for a in b.actions),
            self.permanents, " g2-definiti" if self.g2_defined else "")

    def toml(self):
        def num(v):
            return repr(float(v)) if v != int(v) else str(int(v))

        def lst(vs):
            return "[" + ", ".join(num(v) for v in vs) + "]"
        b = self.beam
        t = ["# random beam %d, seed %d" % (self.index, self.seed), 'nome = "%s"' % self.name,
             'estremi = ["%s", "%s"]' % b.ends, "campate = " + lst(b.lengths)]
        if self.relative:
            t.append("rigidezze = " + lst(self.relative))
        if self.ei:
            t.append("ei = " + lst(self.ei))
        if self.concrete:
            t.append('calcestruzzo = "%s"' % self.concrete)
            if self.section:
                t.append("sezione = { b = %s, h = %s }" % tuple(map(num, self.section)))
            else:
                t.append("sezioni = [" + ", ".join("{ b = %s, h = %s }" % (num(b_), num(h_))
                                                   for b_, h_ in self.sections) + "]")
        if self.self_weight:
            t.append("peso_proprio = true")
        for k, a in enumerate(b.actions):
            t += ["", "[[azione]]", 'tipo = "%s"' % a.kind]
            if a.category:
                t.append('categoria = "%s"' % a.category)
            if any(self.typed_uniform[k]):
                t.append("uniforme = " + lst(self.typed_uniform[k]))
            if k in self.area_loads:
                t += ["interasse = " + num(self.area_loads[k][0]), "uniforme_mq = " + lst(self.area_loads[k][1])]
            for s, d, f in a.points:
                t += ["[[azione.concentrato]]", "campata = %d" % (s + 1), "distanza = " + num(d), "forza = " + num(f)]
            for s, u, v, w in a.partials:
                t += ["[[azione.distribuito]]", "campata = %d" % (s + 1), "da = " + num(u), "a = " + num(v),
                      "carico = " + num(w)]
            for s, u, v, qa, qb in a.trapezoids:
                t += ["[[azione.trapezio]]", "campata = %d" % (s + 1), "da = " + num(u), "a = " + num(v),
                      "carico_da = " + num(qa), "carico_a = " + num(qb)]
            for s, d, m in a.couples:
                t += ["[[azione.coppia]]", "campata = %d" % (s + 1), "distanza = " + num(d), "momento = " + num(m)]
        for j, k in sorted(b.springs.items()):
            t += ["", "[[molla]]", "appoggio = %d" % j, "k = " + num(k)]
        for j, v in b.settlements:
            t += ["", "[[cedimento]]", "appoggio = %d" % j, "valore = " + num(round(v * 1000, 3))]
        t += ["", "[disegno]"] + ["%s = %s" % (k, num(v)) for k, v in self.drawing.items()]
        return "\n".join(t) + "\n"

    def runs(self):
        """(label, rules, options, creep) of each run: slu and the three service
        states, and the quasi-permanent long term when there are deflections."""
        out = []
        for state in er.STATES:
            g2 = self.g2_defined and state == "slu"
            options = ["--stato", state, "--permanenti", self.permanents] + (["--g2-definiti"] if g2 else [])
            out.append(("calcola --stato " + state, er.Rules(state, self.permanents, g2), options, 0.0))
        if self.creep:
            out.append(("calcola --stato quasi-permanente --viscosita", er.Rules("quasi-permanente", self.permanents),
                        ["--stato", "quasi-permanente", "--permanenti", self.permanents, "--viscosita",
                         self.creep_text], self.creep))
        return out


# ---- Reading what the program wrote ----


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    head = rows[0]
    for name in ("Grandezza", "Appoggio", "Campata", "x [m]", "Valore", "Unit\u00e0", "Condizione"):
        if name not in head:
            raise ValueError("the CSV has no column %r: %s" % (name, head))
    return head, [dict(zip(head, r)) for r in rows[1:] if r]


# ---- The checks ----


class Check:
    """The reference of one beam in one state, and the differences it finds."""

    def __init__(self, case, label, rules, report, creep=0.0):
        self.state = rules.state
        self.creep = creep  # the long term: the deflections of the beam with every EI over (1 + creep)
        self.case = case
        self.beam = case.beam
        self.label = label
        self.env = br.Envelope(case.beam, rules, creep)
        self.report = report
        self.extremes = {}

    def add(self, kind, diff, tol, where):
        self.report["%s, %s" % (kind, self.label.split(" ", 1)[1])].add(diff, tol, "%s, %s, %s" % (
            self.case.place(), self.label, where))

    def problem(self, text):
        self.report["problems"].append("%s, %s: %s" % (self.case.place(), self.label, text))

    def span_extreme(self, s, which, largest):
        key = (s, which, largest)
        if key not in self.extremes:
            self.extremes[key] = self.env.span_extreme(s, which, largest)
        return self.extremes[key]

    def support_place(self, k):
        """(span, x, side) of support k as the moment there is read: past any couple
        standing at the end of a span, which is inside the span."""
        return (k - 1, self.beam.lengths[k - 1], 1.0) if k > 0 else (0, 0.0, -1.0)

    def support_sides(self, k):
        """The places just either side of support k along the beam."""
        out = []
        if k > 0:
            out.append((k - 1, self.beam.lengths[k - 1], -1.0))
        if k < self.beam.spans:
            out.append((k, 0.0, 1.0))
        return out

    def csv_rows(self, head, rows):
        """Every row of calcola's CSV against the reference, and the rows that must be
        there: the reactions of every support that holds the beam, fmax of every
        span in a service state when the stiffness is absolute."""
        beam = self.beam
        concomitant = "concomitanti" in FAMILIES
        seen = collections.Counter()
        for r in rows:
            what, value = r["Grandezza"], comma(r["Valore"])
            base, _, side_word = what.partition(" ")
            support, span, x = comma(r["Appoggio"]), comma(r["Campata"]), comma(r["x [m]"])
            seen[(base, None if support is None else int(support), None if span is None else int(span))] += 1
            if concomitant and "Concomitante" not in r:
                self.problem("the CSV has no column Concomitante: %s" % head)
                concomitant = False
            other = comma(r["Concomitante"]) if "Concomitante" in r else None
            unit = r["Unit\u00e0"]
            expected_unit = {"M": "kNm", "V": "kN", "R": "kN", "f": "mm"}.get(base[:1])
            if unit != expected_unit:
                self.problem("%s in %r, not %r" % (what, unit, expected_unit))
            if base in ("Mmax", "Mmin") and support is not None:
                k = int(support)
                s, at, side = self.support_place(k)
                hi, lo = self.env.quantity(s, [at], side, 1)
                exact = lo[0] if base == "Mmin" else hi[0]
                where = "%s support %d" % (what, k)
                self.add("moment", abs(value - exact), TOLERANCE, "%s: CSV %.2f, reference %.4f" % (
                    where, value, exact))
                if concomitant:
                    self.concomitant(where, other, (s, at, side), 1, exact, self.support_sides(k), 0)
            elif base in ("Mmax", "Mmin") and side_word:
                # either side of a couple, where M jumps
                s = int(span) - 1
                places = beam.couple_places(s)
                at = min(places, key=lambda p: abs(p - x)) if places else x
                side = -1.0 if side_word == "sx" else 1.0
                hi, lo = self.env.quantity(s, [at], side, 1)
                exact = hi[0] if base == "Mmax" else lo[0]
                where = "%s span %d at %.2f m" % (what, s + 1, at)
                self.add("moment", abs(value - exact), TOLERANCE, "%s: CSV %.2f, reference %.4f" % (
                    where, value, exact))
                if concomitant:
                    self.concomitant(where, other, (s, at, side), 1, exact, [(s, at, -1.0), (s, at, 1.0)], 0)
            elif base in ("Mmax", "Mmin"):
                s = int(span) - 1
                exact, at, side, _ = self.span_extreme(s, 1, base == "Mmax")
                where = "%s span %d" % (what, s + 1)
                self.add("moment", abs(value - exact), TOLERANCE, "%s: CSV %.2f, reference %.4f at %.3f m" % (
                    where, value, exact, at))
                self.abscissa(s, x, value, 1, base == "Mmax", where)
                if concomitant:
                    self.span_concomitant(where, other, s, x, at, side, base == "Mmax")
            elif base in ("Vmax", "Vmin"):
                s = int(span) - 1
                L = beam.lengths[s]
                if side_word:
                    places = beam.point_places(s)
                    at = min(places, key=lambda p: abs(p - x)) if places else x
                    side = -1.0 if side_word == "sx" else 1.0
                else:
                    at = L if abs(x - L) < 0.006 else 0.0
                    side = -1.0 if at > 0 else 1.0
                hi, lo = self.env.quantity(s, [at], side, 0)
                exact = hi[0] if base == "Vmax" else lo[0]
                where = "%s span %d at %.2f m" % (what, s + 1, at)
                self.add("shear", abs(value - exact), TOLERANCE, "%s: CSV %.2f, reference %.4f" % (
                    where, value, exact))
                if concomitant:
                    self.concomitant(where, other, (s, at, side), 0, exact, [(s, at, side)], 1)
            elif base in ("Rmax", "Rmin") and support is not None:
                k = int(support)
                hi, lo = self.env.reaction(k)
                exact = hi if base == "Rmax" else lo
                self.add("reaction", abs(value - exact), TOLERANCE, "%s support %d: CSV %.2f, reference %.4f" % (
                    what, k, value, exact))
                if k not in beam.holding():
                    self.problem("a reaction of support %d, which does not hold the beam" % k)
                if other is not None:
                    self.problem("%s support %d has a concomitant %.2f" % (what, k, other))
            elif base == "fmax" and span is not None:
                s = int(span) - 1
                exact, at, _, _ = self.span_extreme(s, 3, True)
                exact *= 1000.0
                where = "fmax span %d" % (s + 1)
                self.add("deflection", abs(value - exact), TOLERANCE, "%s: CSV %.2f mm, reference %.4f mm at %.3f m"
                         % (where, value, exact, at))
                self.abscissa(s, x, value, 3, True, where)
                if other is not None:
                    self.problem("%s has a concomitant %.2f" % (where, other))
            else:
                self.problem("a row %r the reference does not know" % what)
        if "reazioni" in FAMILIES:
            for k in beam.holding():
                for what in ("Rmax", "Rmin"):
                    if seen[(what, k, None)] != 1:
                        self.problem("%d rows %s of support %d" % (seen[(what, k, None)], what, k))
        if "frecce" in FAMILIES:
            want = 1 if beam.absolute and self.state != "slu" else 0
            for s in range(beam.spans):
                if seen[("fmax", None, s + 1)] != want:
                    self.problem("%d rows fmax of span %d, not %d" % (seen[("fmax", None, s + 1)], s + 1, want))

    def span_concomitant(self, where, value, s, x, at, side, largest):
        """The shear beside a span's moment extreme: at the place the CSV names when
        the extreme is reached at more than one (a breakpoint within the rounding of
        its x), else at the exact place; either side of it inside the span, the one
        of the larger magnitude where the shear jumps."""
        L = self.beam.lengths[s]
        near = [p for p in self.beam.breakpoints(s) if abs(p - x) <= X_ROUNDING + 1e-9]
        if abs(at - x) > X_ROUNDING + 1e-9 and near:
            at = min(near, key=lambda p: abs(p - x))
            best = None
            for sd in ((1.0,) if at == 0 else (-1.0,) if at == L else (-1.0, 1.0)):
                hi, lo = self.env.quantity(s, [at], sd, 1)
                v = hi[0] if largest else lo[0]
                if best is None or (v > best[0] if largest else v < best[0]):
                    best = (v, sd)
            exact, side = best
        else:
            hi, lo = self.env.quantity(s, [at], side or 1.0, 1)
            exact = hi[0] if largest else lo[0]
        sides = [(s, at, 1.0)] if at == 0 else [(s, at, -1.0)] if at == L else [(s, at, -1.0), (s, at, 1.0)]
        self.concomitant(where, value, (s, at, side or 1.0), 1, exact, sides, 0)

    def concomitant(self, where, value, place, which, exact, others, other):
        """The CSV's concomitant is the other quantity in an arrangement that reaches
        the extreme: the nearest of those the reference finds."""
        if value is None:
            self.problem("%s has no concomitant" % where)
            return
        found = self.env.concomitants(place, which, exact, others, other)
        if found.size == 0:
            self.problem("%s: no arrangement reaches %.4f" % (where, exact))
            return
        k = int(np.argmin(np.abs(found - value)))
        # where several arrangements reach the extreme the CSV may take any of them
        kind = "concomitant" if np.ptp(found) <= TOLERANCE else "concomitant, of tied arrangements"
        self.add(kind, abs(found[k] - value), TOLERANCE, "%s: concomitant CSV %.2f, reference %.4f%s" % (
            where, value, found[k], " (of %d arrangements reaching it)" % found.size if found.size > 1 else ""))

    def abscissa(self, s, x, value, which, largest, what):
        """The CSV's x, to its rounding, is where the envelope takes the CSV's value."""
        L = self.beam.lengths[s]
        xs = np.clip(np.linspace(x - X_ROUNDING, x + X_ROUNDING, 11), 0, L)
        best = math.inf
        for side in (-1.0, 1.0):
            hi, lo = self.env.quantity(s, xs, side, which)
            env = hi if largest else lo
            scale = 1000.0 if which == 3 else 1.0
            best = min(best, float(np.min(np.abs(env * scale - value))))
        self.add("x of an extreme", best, TOLERANCE, "%s: at the CSV's x = %.2f m the envelope is %.4f off %.2f" % (
            what, x, best, value))


def read_deflection_band(path):
    """The FRECCE layer of a sheet: its polylines (lists of (x, y)) and the
    ordinates of its horizontal lines (the axis)."""
    import ezdxf
    doc = ezdxf.readfile(path)
    lines, axes = [], set()
    for e in doc.modelspace():
        if e.dxf.layer != "FRECCE":
            continue
        kind = e.dxftype()
        if kind == "POLYLINE":
            lines.append([(v.dxf.location[0], v.dxf.location[1]) for v in e.vertices])
        elif kind == "LWPOLYLINE":
            lines.append([(p[0], p[1]) for p in e.get_points("xy")])
        elif kind == "LINE" and abs(e.dxf.start.y - e.dxf.end.y) < 1e-9:
            axes.add(round(e.dxf.start.y, 3))
    return lines, sorted(axes)


def check_deflection_band(check, path):
    """Every vertex of the FRECCE diagram against the greatest or least deflection
    of every arrangement at its abscissa: 100 units a metre along the beam, mm at
    scala_frecce (1 cm = that many mm) from the band's axis, down positive."""
    case, beam = check.case, check.beam
    lines, axes = read_deflection_band(path)
    want = beam.absolute and check.state != "slu"
    if not want:
        if lines or axes:
            check.problem("a FRECCE layer where there are no deflections")
        return
    if len(axes) != 1:
        check.problem("FRECCE has axes at %s" % axes)
        return
    lay = Layout(beam.lengths, case.drawing)
    units_per_mm = float(np.float32(case.drawing["scala_lunghezze"] / case.drawing["scala_frecce"]))
    axis = axes[0]
    by_span = collections.defaultdict(list)
    for pts in lines:
        X = np.array([p[0] for p in pts])
        Y = np.array([p[1] for p in pts])
        s = lay.span_of(float(np.median(X)))
        by_span[s].append((np.array([lay.local(s, v) for v in X]), (axis - Y) / units_per_mm))
    largest_slope = 0.0
    curves = {}
    for s in range(beam.spans):
        x, _ = check.env.grid(s)
        hi, lo = check.env.quantity(s, x, 1.0, 3)
        curves[s] = (hi, lo)
        largest_slope = max(largest_slope, float(np.abs(check.env.quantity(s, x, 1.0, 2)[0]).max()),
                            float(np.abs(check.env.quantity(s, x, 1.0, 2)[1]).max()))
    # the drawing's thousandths of a unit, in mm and along the beam (the slope in mm/m)
    tol = TOLERANCE + ROUNDING / units_per_mm + ROUNDING / 100 * largest_slope * 1000
    largest = max(float(np.abs(np.concatenate(c)).max()) for c in curves.values()) * 1000
    for s in range(beam.spans):
        drawn = by_span.get(s, [])
        if len(drawn) != 2:
            check.problem("FRECCE has %d polylines over span %d, not 2" % (len(drawn), s + 1))
            continue
        exact = []
        for x, f in drawn:
            if x.min() > 1e-3 or x.max() < beam.lengths[s] - 1e-3:
                check.problem("a FRECCE line of span %d runs over %.3f..%.3f m" % (s + 1, x.min(), x.max()))
            hi, lo = (v * 1000 for v in check.env.quantity(s, x, 1.0, 3))
            exact.append({"greatest": hi, "least": lo})
        # the two lines are the two branches, whichever way round follows them closer
        names = min((("greatest", "least"), ("least", "greatest")), key=lambda n: sum(
            float(np.abs(f - e[m]).sum()) for (_, f), e, m in zip(drawn, exact, n)))
        kind = check.label.split(" ", 1)[1]
        for (x, f), e, name in zip(drawn, exact, names):
            d = np.abs(f - e[name])
            k = int(np.argmax(d))
            where = "%s, %s, span %d, x = %%.3f m, the %s deflection: drawn %%.3f mm, reference %%.4f mm" % (
                case.place(), check.label, s + 1, name)
            check.report["FRECCE, " + kind].add_many(d, tol, where % (x[k], f[k], e[name][k]))
            # between the vertices a straight line stands for the curve, within 0.5 %
            # of the diagram's largest deflection, as the other diagrams
            a, b = x[:-1], x[1:]
            long_ = b - a > 1e-6
            if long_.any():
                q = np.array([0.25, 0.5, 0.75])[:, None]
                xq = (a[long_] + q * (b - a)[long_]).ravel()
                chord = (f[:-1][long_] + q * (f[1:] - f[:-1])[long_]).ravel()
                hi, lo = check.env.quantity(s, xq, 1.0, 3)
                between = (hi if name == "greatest" else lo) * 1000
                d = np.abs(chord - between)
                k = int(np.argmax(d))
                check.report["FRECCE between the vertices, " + kind].add_many(
                    d, tol + CHORD * largest, where % (xq[k], chord[k], between[k]))


def run_case(args):
    veldra, index, seed, keep = args
    case = Case(index, seed)
    report = collections.defaultdict(Worst)
    report["problems"] = []
    if keep:
        workdir = os.path.join(keep, case.name)
        os.makedirs(workdir, exist_ok=True)
    else:
        workdir = tempfile.mkdtemp(prefix=case.name + "-", dir=os.getcwd())
    try:
        with open(os.path.join(workdir, case.name + ".toml"), "w", encoding="utf-8") as f:
            f.write(case.toml())
        for k, (label, rules, options, creep) in enumerate(case.runs()):
            base = "S%d" % k
            argv = [veldra, "calcola", case.name + ".toml", "-o", base] + options
            done = subprocess.run(argv, cwd=workdir, capture_output=True, text=True)
            if done.returncode != 0:
                report["problems"].append("%s: %s exited %d: %s" % (
                    case.describe(), " ".join(argv[1:]), done.returncode, done.stderr.strip()))
                continue
            check = Check(case, label, rules, report, creep)
            head, rows = read_csv(os.path.join(workdir, base + ".csv"))
            check.csv_rows(head, rows)
            if "frecce" in FAMILIES:
                check_deflection_band(check, os.path.join(workdir, base + ".DXF"))
    except Exception as e:  # a fault of the reading is a failure, named with its beam
        import traceback
        report["problems"].append("%s: %s\n%s" % (case.describe(), e, traceback.format_exc()))
    finally:
        if not keep:
            for name in os.listdir(workdir):
                os.remove(os.path.join(workdir, name))
            os.rmdir(workdir)
    problems = report.pop("problems")
    return case.index, dict(report), problems, case.shown()


UNITS = {"FRECCE": "mm", "FRECCE between the vertices": "mm", "moment": "kNm", "shear": "kN", "reaction": "kN",
         "deflection": "mm", "concomitant": "kN|kNm",
         "x of an extreme": "kNm|mm"}


def beams(argv):
    p = argparse.ArgumentParser()
    p.add_argument("veldra")
    p.add_argument("--beams", type=int, default=40)
    p.add_argument("--seed", type=int, default=5000)
    p.add_argument("--only", type=int)
    p.add_argument("--keep", help="leave each beam's files in DIR/Rnnn")
    p.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    a = p.parse_args(argv)
    indices = [a.only] if a.only is not None else list(range(a.beams))
    work = [(os.path.abspath(a.veldra), i, a.seed + i, a.keep) for i in indices]
    if a.jobs > 1 and len(work) > 1:
        with multiprocessing.Pool(a.jobs) as pool:
            results = pool.map(run_case, work)
    else:
        results = [run_case(w) for w in work]
    total = collections.defaultdict(Worst)
    problems = []
    shown = collections.Counter()
    for _, report, probs, keys in sorted(results, key=lambda r: r[0]):
        for kind, worst in report.items():
            total[kind].merge(worst)
        problems += probs
        shown.update(keys)
    print("%d beams through veldra calcola (seeds %d..%d), each at slu, rara, frequente, quasi-permanente"
          % (len(work), work[0][2], work[-1][2]))
    print("families held to the reference: moments and shears%s" % "".join(", " + f for f in FAMILIES))
    inputs = [f for f in FAMILIES if f in EVERY_FAMILY]
    print("beams whose file has them: " + ", ".join("%s %d" % (f, shown[f]) for f in inputs))
    if a.only is None:
        problems += ["no beam has %s" % f for f in inputs if shown[f] == 0]
    failed = bool(problems)
    for kind in sorted(total):
        w = total[kind]
        failed |= w.over > 0
        unit = UNITS.get(kind.split(",")[0], "")
        print("  %-4s %-42s largest difference %.4f %s (bound %.4f), %d of %d over" % (
            "ok" if w.over == 0 else "FAIL", kind, w.diff, unit, w.tol, w.over, w.count))
        if w.over:
            print("         worst: %s" % w.where)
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
            problems.append("%s: %.9g, not %.9g" % (what, got, want))

    def single(lengths, ends, ei, setup, springs=None, settlements=()):
        a = br.Action("G1", len(lengths))
        setup(a)
        return br.Beam(lengths, ends, ei, [a], True, springs, settlements)

    def uniform(q):
        return lambda a: a.uniform.__setitem__(slice(None), [q] * len(a.uniform))

    def solved(beam, prescribed=None):
        loads = [beam.actions[0].span_loads(s, beam.lengths[s]) for s in range(beam.spans)]
        return br.Structure(beam).solve(loads, prescribed)

    def service(beam):
        return br.Envelope(beam, er.Rules("quasi-permanente"))

    q, L, EI, P_, C = 12.0, 6.0, 8.0e4, 30.0, 40.0
    # simple span: 5 q L^4 / 384 EI at mid span, q L / 2 at each support
    b = single([L], ("appoggio", "appoggio"), [EI], uniform(q))
    u, r, c = solved(b)
    expect("simple span, q: left reaction", r[0], q * L / 2)
    expect("simple span, q: right reaction", r[1], q * L / 2)
    f, at, _, _ = service(b).span_extreme(0, 3, True)
    expect("simple span, q: fmax 5qL^4/384EI", f, 5 * q * L ** 4 / (384 * EI))
    expect("simple span, q: fmax at L/2", at, L / 2, 1e-7)
    expect("simple span, q: M at L/2", c[0].at([L / 2], 0)[1, 0], q * L * L / 8)
    # propped cantilever: 3qL/8 and 5qL/8; fmax = qL^4/48EI t(1 - 3t^2 + 2t^3) at
    # t = (1 + sqrt 33)/16 = 0.4215 from the pin, about qL^4/185EI
    b = single([L], ("appoggio", "incastro"), [EI], uniform(q))
    u, r, c = solved(b)
    expect("propped cantilever, q: 3qL/8 at the pin", r[0], 3 * q * L / 8)
    expect("propped cantilever, q: 5qL/8 at the fixed end", r[1], 5 * q * L / 8)
    expect("propped cantilever, q: -qL^2/8 at the fixed end", c[0].at([L], -1)[1, 0], -q * L * L / 8)
    t = (1 + math.sqrt(33)) / 16
    f, at, _, _ = service(b).span_extreme(0, 3, True)
    expect("propped cantilever, q: fmax", f, q * L ** 4 / (48 * EI) * t * (1 - 3 * t * t + 2 * t ** 3))
    expect("propped cantilever, q: fmax about qL^4/185EI", f, q * L ** 4 / (185 * EI), 2e-3)
    expect("propped cantilever, q: fmax at 0.4215 L", at, t * L, 1e-7)
    # cantilever: q L^4 / 8EI and P L^3 / 3EI at the tip, the fixed end carries all
    for ends, tip in ((("incastro", "sbalzo"), L), (("sbalzo", "incastro"), 0.0)):
        b = single([L], ends, [EI], uniform(q))
        u, r, c = solved(b)
        expect("cantilever %s, q: tip qL^4/8EI" % "/".join(ends), c[0].at([tip], 0)[3, 0], q * L ** 4 / (8 * EI))
        if b.holding() != ([0] if tip else [1]):
            problems.append("cantilever %s: the supports holding it are %s" % ("/".join(ends), b.holding()))
        expect("cantilever %s, q: the fixed end's reaction qL" % "/".join(ends), r[b.holding()[0]], q * L)
        env = service(b)
        f, at, _, _ = env.span_extreme(0, 3, True)
        expect("cantilever %s, q: fmax at the tip" % "/".join(ends), at, tip)
        b = single([L], ends, [EI], lambda a: a.points.append((0, tip, P_)))
        u, r, c = solved(b)
        expect("cantilever %s, P at the tip: PL^3/3EI" % "/".join(ends), c[0].at([tip], 0)[3, 0],
               P_ * L ** 3 / (3 * EI))
    # an overhang a beyond a span L, q on the overhang alone: the tip q a^3 (4L + 3a)/24EI
    a_ = 2.0
    b = single([L, a_], ("appoggio", "sbalzo"), [EI, EI], lambda a: a.uniform.__setitem__(1, q))
    u, r, c = solved(b)
    expect("overhang, q on it: the tip", c[1].at([a_], 0)[3, 0], q * a_ ** 3 * (4 * L + 3 * a_) / (24 * EI))
    expect("overhang, q on it: the far support pulls down", r[0], -q * a_ * a_ / (2 * L))
    expect("overhang, q on it: the support under it", r[1], q * a_ + q * a_ * a_ / (2 * L))
    # a triangle from 0 at the left to w at the right of a simple span: Mmax w L^2/(9 sqrt 3)
    # at L/sqrt 3, reactions wL/6 and wL/3; held at both ends: -wL^2/30, -wL^2/20
    w = 18.0
    b = single([L], ("appoggio", "appoggio"), [EI], lambda a: a.trapezoids.append((0, 0.0, L, 0.0, w)))
    u, r, c = solved(b)
    m, at, _, _ = br.Envelope(b, er.Rules("rara")).span_extreme(0, 1, True)
    expect("triangle, simple span: Mmax wL^2/(9 sqrt 3)", m, w * L * L / (9 * math.sqrt(3)))
    expect("triangle, simple span: at L/sqrt 3", at, L / math.sqrt(3), 1e-7)
    expect("triangle, simple span: left reaction wL/6", r[0], w * L / 6)
    expect("triangle, simple span: right reaction wL/3", r[1], w * L / 3)
    b = single([L], ("incastro", "incastro"), [EI], lambda a: a.trapezoids.append((0, 0.0, L, 0.0, w)))
    u, r, c = solved(b)
    expect("triangle, held at both ends: -wL^2/30 at the low end", c[0].at([0.0], 1)[1, 0], -w * L * L / 30)
    expect("triangle, held at both ends: -wL^2/20 at the high end", c[0].at([L], -1)[1, 0], -w * L * L / 20)
    # a trapezoid is a uniform load and a triangle
    b = single([L], ("incastro", "appoggio"), [EI], lambda a: a.trapezoids.append((0, 1.0, 4.5, 6.0, 15.0)))
    b2 = single([L], ("incastro", "appoggio"), [EI], lambda a: (
        a.partials.append((0, 1.0, 4.5, 6.0)), a.trapezoids.append((0, 1.0, 4.5, 0.0, 9.0))))
    xs = np.linspace(0, L, 37)
    got, want = solved(b)[2][0].at(xs, 1), solved(b2)[2][0].at(xs, 1)
    expect("a trapezoid against a patch and a triangle, every quantity", float(np.abs(got - want).max()), 0.0)
    # a fixed-fixed span whose right end settles D: -6EI D/L^2 at the left, +6EI D/L^2
    # at the right, 12EI D/L^3 up at the left; nothing loads it
    D = 0.01
    b = single([L], ("incastro", "incastro"), [EI], lambda a: None)
    u, r, c = solved(b, {1: D})
    expect("settlement of a fixed end: M at the other end -6EI D/L^2", c[0].at([0.0], 1)[1, 0], -6 * EI * D / L ** 2)
    expect("settlement of a fixed end: M at it +6EI D/L^2", c[0].at([L], -1)[1, 0], 6 * EI * D / L ** 2)
    expect("settlement of a fixed end: reaction 12EI D/L^3", r[0], 12 * EI * D / L ** 3)
    expect("settlement of a fixed end: w at mid span D/2", c[0].at([L / 2], 0)[3, 0], D / 2)
    # a couple C (clockwise) at a on a simple span: reactions -C/L, +C/L, M from -Ca/L
    # to C(L - a)/L across it; w(x) = C x (3(L - a)^2 - L^2 + x^2)/(6 EI L) left of it
    a_ = 2.0
    b = single([L], ("appoggio", "appoggio"), [EI], lambda a: a.couples.append((0, a_, C)))
    u, r, c = solved(b)
    expect("couple, simple span: left reaction -C/L", r[0], -C / L)
    expect("couple, simple span: right reaction C/L", r[1], C / L)
    expect("couple, simple span: M just left -Ca/L", c[0].at([a_], -1)[1, 0], -C * a_ / L)
    expect("couple, simple span: M just right C(L - a)/L", c[0].at([a_], 1)[1, 0], C * (L - a_) / L)
    m, at, side, _ = br.Envelope(b, er.Rules("rara")).span_extreme(0, 1, True)
    expect("couple, simple span: Mmax C(L - a)/L", m, C * (L - a_) / L)
    if (at, side) != (a_, 1.0):
        problems.append("couple, simple span: Mmax at %g on side %g, not just right of %g" % (at, side, a_))
    x = 1.2
    expect("couple, simple span: w left of it", c[0].at([x], 0)[3, 0],
           C * x * (3 * (L - a_) ** 2 - L * L + x * x) / (6 * EI * L))
    # a couple C at a cantilever's tip is inside its span: M = -C all along it, the
    # tip's w C L^2 / 2EI; the tip's own moment, the other side of the jump, 0
    b = single([L], ("incastro", "sbalzo"), [EI], lambda a: a.couples.append((0, L, C)))
    u, r, c = solved(b)
    expect("couple at a cantilever's tip: the tip's w CL^2/2EI", c[0].at([L], -1)[3, 0], C * L * L / (2 * EI))
    expect("couple at a cantilever's tip: M at the fixed end -C", c[0].at([0.0], 1)[1, 0], -C)
    expect("couple at a cantilever's tip: the tip's moment 0", c[0].at([L], 1)[1, 0], 0.0)
    m, at, side, _ = br.Envelope(b, er.Rules("rara")).span_extreme(0, 1, True)
    expect("couple at a cantilever's tip: the span's Mmax -C", m, -C)
    # a spring of huge k is the rigid support
    for ends in (("appoggio", "appoggio"), ("incastro", "sbalzo")):
        setup = lambda a: (a.uniform.__setitem__(slice(None), [q, 0.6 * q]), a.points.append((1, 1.1, P_)))  # noqa
        rigid = single([L, 3.0], ends, [EI, 2 * EI], setup)
        stiff = single([L, 3.0], ends, [EI, 2 * EI], setup, springs={1: 1e13})
        (_, r1, c1), (_, r2, c2) = solved(rigid), solved(stiff)
        expect("a spring of 1e13 kN/m against a rigid support %s: reactions" % "/".join(ends),
               float(np.abs(r1 - r2).max()), 0.0, 1e-6)
        for s in range(2):
            xs = np.linspace(0, rigid.lengths[s], 21)
            d = np.abs(c1[s].at(xs, 1) - c2[s].at(xs, 1)).max(axis=1)
            expect("the same, span %d: M" % (s + 1), float(d[1]), 0.0, 1e-6)
            expect("the same, span %d: w" % (s + 1), float(d[3]), 0.0, 1e-9)
        # a soft spring gives k w = R
        soft = single([L, 3.0], ends, [EI, 2 * EI], setup, springs={1: 2e3})
        u3, r3, _ = solved(soft)
        expect("a spring of 2000 kN/m %s: its reaction k w" % "/".join(ends), r3[1], 2e3 * u3[2])
        # the foot of a stiff spring settling is the support settling
        free = single([L, 3.0], ends, [EI, 2 * EI], lambda a: None)
        footed = single([L, 3.0], ends, [EI, 2 * EI], lambda a: None, springs={1: 1e13})
        (_, r4, _), (u5, r5, _) = solved(free, {1: D}), solved(footed, {1: D})
        expect("a stiff spring's foot settling %s: the reactions of the support settling" % "/".join(ends),
               float(np.abs(r4 - r5).max()), 0.0, 1e-6)
        expect("a stiff spring's foot settling %s: the support goes down with it" % "/".join(ends), u5[2], D, 1e-9)
    # the long term by the effective modulus, every EI over (1 + phi), springs and
    # settlements as they are: a simple span on rigid supports (1 + phi) 5qL^4/384EI;
    # one whose support settles, unloaded, untouched (it does not bend); a fixed
    # span settling, unloaded, the same shape (w of a settlement alone does not
    # depend on EI) while its moments relax
    phi = 2.0
    b = single([L], ("appoggio", "appoggio"), [EI], uniform(q))
    f, at, _, _ = br.Envelope(b, er.Rules("quasi-permanente"), phi).span_extreme(0, 3, True)
    expect("long term, simple span, q: (1 + phi) 5qL^4/384EI", f, (1 + phi) * 5 * q * L ** 4 / (384 * EI))
    b = single([L], ("appoggio", "appoggio"), [EI], lambda a: a.uniform.__setitem__(0, 0.0), settlements=[(1, D)])
    env = br.Envelope(b, er.Rules("quasi-permanente"), phi)
    hi, lo = env.quantity(0, [L / 3], 0, 3)
    expect("long term, simple span settling D at its right: w(L/3) = D/3", hi[0], D / 3)
    b = single([L], ("incastro", "incastro"), [EI], lambda a: a.uniform.__setitem__(0, 0.0), settlements=[(1, D)])
    xs = np.linspace(0, L, 7)
    short = br.TermEffects(b, er.Rules("quasi-permanente")).at(0, xs, 0)[3]
    long_ = br.TermEffects(b, er.Rules("quasi-permanente"), phi).at(0, xs, 0)[3]
    expect("long term, fixed span settling D, unloaded: the same shape", float(np.abs(short - long_).max()), 0.0,
           1e-12)
    # on rigid supports that do not settle, with cantilevers: the deflection (1 + phi)
    # times at every point, the slope continuous into a cantilever
    for k in range(20):
        case = Case(k, 95000 + k, EVERY_FAMILY)
        beam = case.beam
        if not beam.absolute:
            continue
        rigid = copy.copy(beam)
        rigid.springs, rigid.settlements = {}, []
        short = br.TermEffects(rigid, er.Rules("quasi-permanente", case.permanents))
        long_ = br.TermEffects(rigid, er.Rules("quasi-permanente", case.permanents), phi)
        for s in range(beam.spans):
            xs = np.linspace(0, beam.lengths[s], 9)
            w0, w1 = short.at(s, xs, 1)[3], long_.at(s, xs, 1)[3]
            gap = float(np.abs(w1 - (1 + phi) * w0).max())
            if gap > 1e-9 * max(1e-9, float(np.abs(w0).max())):
                problems.append("%s, span %d: on rigid supports the long term is not (1 + phi) times: %g" % (
                    case.place(), s + 1, gap))
        long_ = br.TermEffects(beam, er.Rules("quasi-permanente", case.permanents), phi)
        for side, s, j in ((0, 0, 1), (1, beam.spans - 1, beam.spans - 1)):
            if beam.ends[side] != "sbalzo" or beam.spans == 1:
                continue
            other = s + 1 if side == 0 else s - 1
            here = long_.at(s, [beam.lengths[s] if side == 0 else 0.0], 0)[2]
            there = long_.at(other, [0.0 if side == 0 else beam.lengths[other]], 0)[2]
            gap = float(np.abs(here - there).max())
            if gap > 1e-12:
                problems.append("%s: the long term's slope turns at the cantilever's support by %g" % (
                    case.place(), gap))
        # on springs and settling supports EI / (1 + phi) is the beam of EI on springs
        # (1 + phi) times as stiff: a load's w (1 + phi) times that beam's, a
        # settlement's the same as its; M and V stay the elastic ones
        rules = er.Rules("quasi-permanente", case.permanents)
        elastic = br.TermEffects(beam, rules)
        stiff = br.TermEffects(br.Beam(beam.lengths, beam.ends, beam.ei, beam.actions, True,
                                       {j: (1 + phi) * v for j, v in beam.springs.items()}, beam.settlements), rules)
        scale = np.array([1.0 if t.settlement is not None else 1 + phi for t in long_.terms])[:, None]
        for s in range(beam.spans):
            xs = np.linspace(0, beam.lengths[s], 11)
            got, want, same = long_.at(s, xs, 1), stiff.at(s, xs, 1), elastic.at(s, xs, 1)
            for what, i, other, factor in (("w", 3, want, scale), ("M", 1, same, 1.0), ("V", 0, same, 1.0)):
                gap = float(np.abs(got[i] - factor * other[i]).max())
                if gap > 1e-9 * max(1e-3, float(np.abs(got[i]).max())):
                    problems.append("%s, span %d: the long term's %s on springs and settling supports is off by %g"
                                    % (case.place(), s + 1, what, gap))

    # the concrete's modulus: C25/30 gives 31476 MPa (NTC 2018, Tab. 11.2.b rounding)
    expect("Ecm of C25/30", br.secant_modulus(25), 31475.8, 1e-5)

    # the slope-deflection solver of envelope_reference, another method, on the beams
    # of exact_envelope_sheet: M and V at every breakpoint and between
    import exact_envelope_sheet as sheet
    for k in range(15):
        old = sheet.Case(k, 91000 + k)
        ob = old.beam
        acts = []
        for a in ob.actions:
            na = br.Action(a.kind, ob.spans, a.category)
            na.uniform, na.points, na.partials = list(a.uniform), list(a.points), list(a.partials)
            acts.append(na)
        nb = br.Beam(ob.lengths, ob.ends, ob.stiffness, acts)
        mine = br.TermEffects(nb, er.Rules("slu", "campata"))
        theirs = er.Effects(ob)
        for s in range(ob.spans):
            xs = np.unique(np.concatenate([np.linspace(0, ob.lengths[s], 13), ob.breakpoints(s)]))
            for side in (-1, 1):
                M, V = theirs.at(np.full(xs.size, s), xs, side)
                got = mine.at(s, xs, side)
                for t, term in enumerate(mine.terms):
                    for what, want, g in (("M", M[term.action, term.span], got[1, t]),
                                          ("V", V[term.action, term.span], got[0, t])):
                        gap = float(np.abs(want - g).max())
                        if gap > 1e-9 * max(1.0, float(np.abs(want).max())):
                            kind = ob.actions[term.action].kind
                            problems.append("%s: %s of %s on span %d along span %d differs from the slope-"
                                            "deflection solver by %g" % (old.place(), what, kind, term.span + 1,
                                                                         s + 1, gap))

    # Random beams of every family: the equilibrium of each term, the curves meeting
    # the far node, the slope and deflection continuous at every support, and the
    # envelope term by term equal to every arrangement tried.
    for k in range(20):
        case = Case(k, 93000 + k, EVERY_FAMILY)
        beam = case.beam
        effects = br.TermEffects(beam, er.Rules("slu", case.permanents))
        structure = br.Structure(beam)
        for t, term in enumerate(effects.terms):
            curves, reactions = effects.curves[t], effects.reactions[t]
            load = 0.0
            moment = 0.0  # about the left end, clockwise
            starts = np.concatenate([[0.0], np.cumsum(beam.lengths)[:-1]])
            if term.settlement is None:
                action = beam.actions[term.action]
                for s in range(beam.spans):
                    if term.span is not None and s != term.span:
                        continue
                    points, segs, couples = action.span_loads(s, beam.lengths[s])
                    for x, p in points:
                        load += p
                        moment += p * (starts[s] + x)
                    for u_, v_, qa, qb in segs:
                        force = (qa + qb) / 2 * (v_ - u_)
                        centroid = u_ + (v_ - u_) * (qa + 2 * qb) / (3 * (qa + qb)) if qa + qb else 0.0
                        load += force
                        moment += force * (starts[s] + centroid)
                    moment += sum(m for _, m in couples)
            where = "%s, term %d" % (case.place(), t)
            expect(where + ": the reactions carry the loads", float(reactions.sum()), load, 1e-9)
            nodes = np.concatenate([starts, [sum(beam.lengths)]])
            # the reactions' clockwise moment about the left end is -R x
            if term.settlement is None:
                action = beam.actions[term.action]
                loads = [action.span_loads(s, beam.lengths[s]) if term.span in (None, s) else br.empty_loads()
                         for s in range(beam.spans)]
                structure.solve(loads)
            else:
                structure.solve([br.empty_loads()] * beam.spans, {beam.settlements[term.settlement][0]:
                                                                  beam.settlements[term.settlement][1]})
            expect(where + ": the reactions balance the loads' moment",
                   float(-(reactions * nodes).sum() + structure.end_moments.sum()) + moment, 0.0, 1e-8)
            for s in range(beam.spans):
                V, M, th, w_ = curves[s].end
                nxt = curves[s + 1].at([0.0], -1)[:, 0] if s + 1 < beam.spans else None
                if nxt is not None:
                    expect(where + ": w continuous at support %d" % (s + 1), w_, nxt[3], 1e-9)
                    expect(where + ": slope continuous at support %d" % (s + 1), th, nxt[2], 1e-9)
                    expect(where + ": M continuous at support %d" % (s + 1), M, nxt[1], 1e-8)
                    expect(where + ": V jumps by the reaction at support %d" % (s + 1), nxt[0] - V,
                           reactions[s + 1], 1e-8)
            for j, kk in beam.springs.items():
                s, x = (j - 1, beam.lengths[j - 1]) if j > 0 else (0, 0.0)
                foot = beam.settlements[term.settlement][1] if term.settlement is not None and \
                    beam.settlements[term.settlement][0] == j else 0.0
                expect(where + ": the spring at %d gives k (w - its foot's settlement)" % j, reactions[j],
                       kk * (curves[s].at([x], 0)[3, 0] - foot), 1e-8)
        # w'' = -M/EI, by finite differences of the exact curves
        for s in range(beam.spans):
            L_ = beam.lengths[s]
            xs = np.linspace(0.05 * L_, 0.95 * L_, 7)
            h = 1e-4
            for t in range(len(effects.terms)):
                c = effects.curves[t][s]
                w0, wm, wp = (c.at(xs + d, 1)[3] for d in (0.0, -h, h))
                curv = (wp - 2 * w0 + wm) / h ** 2
                M = c.at(xs, 1)[1]
                bad = [x for x, a_, m in zip(xs, curv, M) if abs(x - np.array(beam.breakpoints(s))).min() > 2 * h
                       and abs(a_ + m / beam.ei[s]) > 1e-5 * max(1.0, abs(m / beam.ei[s]))]
                if bad:
                    problems.append("%s, span %d, term %d: w'' is not -M/EI at %s" % (case.place(), s + 1, t, bad))
        # the envelope term by term (each term at its worse factor, the worst leader)
        # is every arrangement's
        for rules in (er.Rules("slu", case.permanents), er.Rules("rara", case.permanents), er.Rules("frequente"),
                      er.Rules("slu", case.permanents, True)):
            env = br.Envelope(beam, rules)
            vals = [env.effects.reactions]
            for s in range(beam.spans):
                x, side = env.grid(s)
                at = env.effects.at(s, x[::7], side[::7])
                vals += [at[0], at[1], at[3]]
            values = np.concatenate(vals, axis=1)
            hi, _, lo, _ = br.every_arrangement(env.F, values)
            thi, tlo = term_by_term(env, rules, values)
            gap = max(float(np.abs(hi - thi).max()), float(np.abs(lo - tlo).max()))
            if gap > 1e-9 * max(1.0, float(np.abs(values).max())):
                problems.append("%s, %s: term by term and every arrangement differ by %g" % (
                    case.place(), rules.state, gap))

    for p in problems:
        print("problem: " + p)
    print("self-test: %d problems" % len(problems))
    return 1 if problems else 0


def term_by_term(env, rules, values):
    """The envelope with each term at its worse factor on its own, the worst leader."""
    beam = env.beam
    g1 = er.Action("G1", beam.spans)
    hi = np.full(values.shape[1], -np.inf)
    lo = np.full(values.shape[1], np.inf)
    for leader in rules.leaders(beam.actions):
        h = np.zeros(values.shape[1])
        l_ = np.zeros(values.shape[1])
        for t, term in enumerate(env.effects.terms):
            if term.settlement is not None:
                fav, unf = rules.factors(g1, False)
            else:
                fav, unf = rules.factors(beam.actions[term.action], term.action == leader)
            h += np.maximum(fav * values[t], unf * values[t])
            l_ += np.minimum(fav * values[t], unf * values[t])
        hi, lo = np.maximum(hi, h), np.minimum(lo, l_)
    return hi, lo


if __name__ == "__main__":
    if len(sys.argv) >= 2 and sys.argv[1] == "self-test":
        sys.exit(self_test())
    if len(sys.argv) >= 3 and sys.argv[1] == "beams":
        sys.exit(beams(sys.argv[2:]))
    print(__doc__)
    sys.exit(2)
