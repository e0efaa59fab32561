"""A second independent solver of the continuous beam, for the results beside the
moments: reactions, deflections, trapezoidal loads, couples, springs, settlements
and the absolute stiffness they need; with the envelope of each found by trying
every arrangement of the NTC 2018 factors.

The beam is solved by the direct stiffness method: two degrees of freedom at every
support node (w downwards, theta = dw/dx), the Hermite beam element, each load
turned into the element's consistent nodal loads (exact for this element: the
integrals of the load against the cubic shape functions, by Gauss-Legendre of an
order that integrates them exactly). A spring adds k to its node's w; a settlement
prescribes it, or under a spring moves the spring's foot (a force k times the
settlement on the node); a cantilever's tip is a node with nothing holding it. The element's
end forces give V and M at its left end; along the span the curves are integrated
exactly piece by piece between the places where a load starts, ends or stands:

    V' = -q     M' = V     theta' = -M / EI     w' = theta

with V dropping by P under a point load and M rising by C at a clockwise couple.
The reactions are the forces the nodes must supply.

Signs: loads and w downwards positive, M sagging positive, V = dM/dx (positive at
the left end of a simply supported span loaded downwards), couples clockwise
positive, reactions upwards positive. Units kN, m; EI kNm^2.

numpy only; nothing here comes from the program's code. The rules (factors, psi,
leaders) are envelope_reference's."""

import copy
import itertools

import numpy as np
from numpy.polynomial import polynomial as P

import envelope_reference as er

# Ecm = 22000 ((fck + 8) / 10)^0.3 MPa (NTC 2018, 11.2.10.3)
CONCRETE_DENSITY = 25.0  # kN/m^3


def secant_modulus(fck):
    """Ecm in MPa of a concrete of characteristic strength fck (MPa)."""
    return 22000.0 * ((fck + 8.0) / 10.0) ** 0.3


def rectangle_ei(modulus_mpa, b, h):
    """EI of a b x h section (m), kNm^2."""
    return modulus_mpa * 1000.0 * b * h ** 3 / 12.0


class Action(er.Action):
    """An action with the loads of the shapes the beam file now writes besides
    uniform, point and partial: trapezoids (span, from, to, load at from, load at
    to, kN/m) and couples (span, distance, kNm clockwise)."""

    def __init__(self, kind, spans, category=None):
        super().__init__(kind, spans, category)
        self.trapezoids = []
        self.couples = []

    def span_loads(self, span, length):
        """(points, segments, couples) on one span: every distributed load a segment
        (from, to, load at from, load at to)."""
        segs = [(u, v, w, w) for s, u, v, w in self.partials if s == span]
        segs += [(u, v, a, b) for s, u, v, a, b in self.trapezoids if s == span]
        if self.uniform[span] != 0:
            segs.append((0.0, length, self.uniform[span], self.uniform[span]))
        points = [(a, p) for s, a, p in self.points if s == span]
        couples = [(c, m) for s, c, m in self.couples if s == span]
        return points, segs, couples


def empty_loads():
    return [], [], []


def loads_empty(loads):
    return not any(loads)


class Beam:
    """lengths m; ends (left, right) of appoggio | incastro | sbalzo; ei the EI of
    each span (kNm^2 when absolute, else relative); springs {support: kN/m};
    settlements [(support, m downwards)]."""

    def __init__(self, lengths, ends=("appoggio", "appoggio"), ei=None, actions=(), absolute=False,
                 springs=None, settlements=()):
        self.lengths = [float(v) for v in lengths]
        self.ends = tuple(ends)
        self.ei = [float(v) for v in ei] if ei else [1.0] * len(self.lengths)
        self.actions = list(actions)
        self.absolute = absolute
        self.springs = dict(springs or {})
        self.settlements = list(settlements)

    @property
    def spans(self):
        return len(self.lengths)

    def tip(self, node):
        """Whether a node is the free tip of a cantilever."""
        return (node == 0 and self.ends[0] == "sbalzo") or (node == self.spans and self.ends[1] == "sbalzo")

    def holding(self):
        """The supports that hold the beam: every node but a cantilever's tip."""
        return [j for j in range(self.spans + 1) if not self.tip(j)]

    def breakpoints(self, span):
        L = self.lengths[span]
        xs = {0.0, L}
        for a in self.actions:
            points, segs, couples = a.span_loads(span, L)
            xs.update(p for p, _ in points)
            xs.update(c for c, _ in couples)
            for u, v, _, _ in segs:
                xs.update((u, v))
        return sorted(xs)

    def point_places(self, span):
        """Where the shear jumps inside a span: under a point load."""
        out = set()
        for a in self.actions:
            out.update(p for p, f in a.span_loads(span, self.lengths[span])[0] if f != 0)
        return sorted(out)

    def couple_places(self, span):
        out = set()
        for a in self.actions:
            out.update(c for c, m in a.span_loads(span, self.lengths[span])[2] if m != 0)
        return sorted(out)


# ---- The element ----

GAUSS = np.polynomial.legendre.leggauss(6)  # exact to degree 11: a linear load times a cubic


def shapes(L, x):
    """The Hermite shape functions at x (array) and their derivatives: [4, n] each."""
    x = np.asarray(x, dtype=float)
    t = x / L
    n = np.array([1 - 3 * t ** 2 + 2 * t ** 3, L * (t - 2 * t ** 2 + t ** 3), 3 * t ** 2 - 2 * t ** 3,
                  L * (-t ** 2 + t ** 3)])
    d = np.array([(-6 * t + 6 * t ** 2) / L, 1 - 4 * t + 3 * t ** 2, (6 * t - 6 * t ** 2) / L, -2 * t + 3 * t ** 2])
    return n, d


def element_stiffness(L, ei):
    k = ei / L ** 3
    return k * np.array([[12, 6 * L, -12, 6 * L], [6 * L, 4 * L * L, -6 * L, 2 * L * L],
                         [-12, -6 * L, 12, -6 * L], [6 * L, 2 * L * L, -6 * L, 4 * L * L]])


def consistent_loads(L, loads):
    """The nodal loads (w1, theta1, w2, theta2) doing the loads' work on the shapes:
    a force on the shapes' values, a couple on their slopes."""
    points, segs, couples = loads
    f = np.zeros(4)
    for a, p in points:
        f += p * shapes(L, a)[0]
    for u, v, qa, qb in segs:
        xg = (v - u) / 2 * GAUSS[0] + (u + v) / 2
        q = qa + (qb - qa) * (xg - u) / (v - u)
        f += shapes(L, xg)[0] @ (GAUSS[1] * q) * (v - u) / 2
    for c, m in couples:
        f += m * shapes(L, c)[1]
    return f


class SpanCurve:
    """V, M, theta, w along one span, exact piece by piece from the state at its
    left end (before any load that stands exactly there)."""

    def __init__(self, L, ei, loads, v0, m0, th0, w0, places):
        points, segs, couples = loads
        self.L = L
        self.places = places  # the pieces' ends, 0 and L included
        self.jumps = {}  # x -> (drop of V, rise of M)
        for a, p in points:
            dv, dm = self.jumps.get(a, (0.0, 0.0))
            self.jumps[a] = (dv + p, dm)
        for c, m in couples:
            dv, dm = self.jumps.get(c, (0.0, 0.0))
            self.jumps[c] = (dv, dm + m)
        self.pieces = []
        V, M, th, w = v0, m0, th0, w0
        for a, b in zip(places[:-1], places[1:]):
            dv, dm = self.jumps.get(a, (0.0, 0.0))
            V, M = V - dv, M + dm
            q = np.zeros(2)
            for u, v, qa, qb in segs:
                if u <= a + 1e-12 and v >= b - 1e-12:
                    slope = (qb - qa) / (v - u)
                    q += [qa + slope * (a - u), slope]
            cv = P.polysub([V], P.polyint(q))
            cm = P.polyadd([M], P.polyint(cv))
            ct = P.polysub([th], P.polyint(cm) / ei)
            cw = P.polyadd([w], P.polyint(ct))
            self.pieces.append((a, b, cv, cm, ct, cw))
            h = b - a
            V, M, th, w = (P.polyval(h, c) for c in (cv, cm, ct, cw))
        self.end = (V, M, th, w)  # just left of L

    def at(self, x, side):
        """V, M, theta, w at x (array); side -1 just left of x, +1 just right, 0 the
        side inside the span."""
        x = np.asarray(x, dtype=float)
        side = np.broadcast_to(np.asarray(side, dtype=float), x.shape)
        side = np.where(side != 0, side, np.where(x < self.L, 1.0, -1.0))  # 0: the side inside the span
        out = np.zeros((4, x.size))
        done = np.zeros(x.size, dtype=bool)
        for k, (a, b, cv, cm, ct, cw) in enumerate(self.pieces):
            last = k == len(self.pieces) - 1
            first = k == 0
            sel = ~done & (((x > a) | ((x == a) & (side > 0))) & ((x < b) | ((x == b) & (side < 0)))
                           | (first & (x <= a) & (side < 0)) | (last & (x >= b) & (side > 0)))
            if not sel.any():
                continue
            u = x[sel] - a
            vals = [P.polyval(u, c) for c in (cv, cm, ct, cw)]
            if first:
                before = (x[sel] <= a) & (side[sel] < 0)  # the state before the loads at 0
                dv, dm = self.jumps.get(a, (0.0, 0.0))
                vals[0] = np.where(before, vals[0] + dv, vals[0])
                vals[1] = np.where(before, vals[1] - dm, vals[1])
            if last:
                after = (x[sel] >= b) & (side[sel] > 0)  # past the loads at L
                dv, dm = self.jumps.get(b, (0.0, 0.0))
                vals[0] = np.where(after, vals[0] - dv, vals[0])
                vals[1] = np.where(after, vals[1] + dm, vals[1])
            out[:, sel] = vals
            done |= sel
        return out


# ---- The beam ----

class Structure:
    """The beam's stiffness assembled once: nodes 0..n, w and theta at each."""

    def __init__(self, beam):
        self.beam = beam
        n = beam.spans
        size = 2 * (n + 1)
        K = np.zeros((size, size))
        for s in range(n):
            idx = [2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3]
            K[np.ix_(idx, idx)] += element_stiffness(beam.lengths[s], beam.ei[s])
        self.K_beam = K.copy()
        held = []
        for j in range(n + 1):
            if beam.tip(j):
                if j in beam.springs:
                    raise ValueError("a spring under a cantilever's tip")
                continue
            if j in beam.springs:
                K[2 * j, 2 * j] += beam.springs[j]
            else:
                held.append(2 * j)
        for side, j in ((0, 0), (1, n)):
            if beam.ends[side] == "incastro":
                held.append(2 * j + 1)
        self.K = K
        self.held = sorted(held)
        self.free = [d for d in range(size) if d not in self.held]
        Kff = K[np.ix_(self.free, self.free)]
        if Kff.size and np.linalg.cond(Kff) > 1e13:
            raise ValueError("the beam is a mechanism")
        self.Kff = Kff

    def solve(self, span_loads, prescribed=None):
        """span_loads[s] = (points, segments, couples); prescribed {node: w}. Gives
        the nodal displacements, the reactions of the holding supports and the
        curves of every span; end_moments keeps the fixed ends' moments."""
        beam, n = self.beam, self.beam.spans
        size = 2 * (n + 1)
        f = np.zeros(size)
        for s in range(n):
            if not loads_empty(span_loads[s]):
                f[2 * s:2 * s + 4] += consistent_loads(beam.lengths[s], span_loads[s])
        u = np.zeros(size)
        base = np.zeros(size)  # what the foot of a spring that settles pushes down
        for j, w in (prescribed or {}).items():
            if j in beam.springs:
                base[2 * j] = beam.springs[j] * w
            elif 2 * j in self.held:
                u[2 * j] = w
            else:
                raise ValueError("a settlement under a cantilever's tip")
        if self.free:
            rhs = (f + base)[self.free] - self.K[np.ix_(self.free, self.held)] @ u[self.held]
            u[self.free] = np.linalg.solve(self.Kff, rhs)
        # what the nodes supply, downwards: K u - f of the bare beam (at a spring
        # -k (w - its foot's settlement))
        supplied = self.K_beam @ u - f
        reactions = np.zeros(n + 1)
        for j in beam.holding():
            reactions[j] = -supplied[2 * j]
        self.end_moments = np.zeros(n + 1)  # clockwise, what a fixed end holds
        for d in self.held:
            if d % 2:
                self.end_moments[d // 2] = supplied[d]
        curves = []
        for s in range(n):
            L = beam.lengths[s]
            ue = u[2 * s:2 * s + 4]
            fe = consistent_loads(L, span_loads[s]) if not loads_empty(span_loads[s]) else np.zeros(4)
            end = element_stiffness(L, beam.ei[s]) @ ue - fe
            places = sorted({0.0, L} | set(beam.breakpoints(s)))
            curves.append(SpanCurve(L, beam.ei[s], span_loads[s], -end[0], end[1], ue[1], ue[0], places))
        return u, reactions, curves


class Term:
    """One term of the combination: an action on one span (span None: on all of
    them), or a settlement (its index)."""

    def __init__(self, action=None, span=None, settlement=None):
        self.action = action
        self.span = span
        self.settlement = settlement


class TermEffects:
    """Every term's effect solved once: reactions [T, supports] and the span curves
    [T][span]."""

    def __init__(self, beam, rules, creep=0.0):
        self.beam = beam
        self.rules = rules
        self.creep = creep
        self.structure = Structure(beam)
        # the long term by the effective modulus: the same beam, every EI over
        # (1 + creep), springs and settlements as they are; its theta and w only
        self.long_structure = None
        if creep:
            soft = copy.copy(beam)
            soft.ei = [e / (1 + creep) for e in beam.ei]
            self.long_structure = Structure(soft)
        self.terms = []
        self.reactions = []
        self.curves = []
        S = beam.spans
        for a, action in enumerate(beam.actions):
            loads = [action.span_loads(s, beam.lengths[s]) for s in range(S)]
            if rules.per_span(action):
                groups = [(s, [loads[k] if k == s else empty_loads() for k in range(S)])
                          for s in range(S) if not loads_empty(loads[s])]
            else:
                groups = [(None, loads)] if any(not loads_empty(x) for x in loads) else []
            for span, per_span in groups:
                u, r, c = self.structure.solve(per_span)
                self.terms.append(Term(a, span))
                self.reactions.append(r)
                self.curves.append(self.long_term(c, per_span, None))
        for i, (j, value) in enumerate(beam.settlements):
            u, r, c = self.structure.solve([empty_loads()] * S, {j: value})
            self.terms.append(Term(settlement=i))
            self.reactions.append(r)
            self.curves.append(self.long_term(c, [empty_loads()] * S, {j: value}))
        self.reactions = np.array(self.reactions).reshape(len(self.terms), S + 1)
        self.factors = arrangements(beam, rules, self.terms)

    def long_term(self, curves, span_loads, prescribed):
        """The curves with theta and w of the long term: the softer beam's, solved
        afresh; V and M stay the elastic beam's (the tables are of those)."""
        if not self.creep:
            return curves
        _, _, soft = self.long_structure.solve(span_loads, prescribed)
        out = []
        for c, k_ in zip(curves, soft):
            k = copy.copy(c)
            k.pieces = [(a, b, cv, cm, lt, lw) for (a, b, cv, cm, _, _), (_, _, _, _, lt, lw) in zip(c.pieces, k_.pieces)]
            out.append(k)
        return out

    def at(self, span, x, side):
        """V, M, theta, w of every term at places of one span: [4, T, n]; with creep
        theta and w of the long term."""
        x = np.atleast_1d(np.asarray(x, dtype=float))
        out = np.zeros((4, len(self.terms), x.size))
        for t, c in enumerate(self.curves):
            out[:, t, :] = c[span].at(x, side)
        return out


def arrangements(beam, rules, terms):
    """Every arrangement: [arrangement, term] factors, every leader, every term at
    each of its two factors (a settlement at G1's)."""
    g1 = er.Action("G1", beam.spans)
    rows = []
    for leader in rules.leaders(beam.actions):
        pairs = []
        for term in terms:
            if term.settlement is not None:
                pairs.append(rules.factors(g1, False))
            else:
                pairs.append(rules.factors(beam.actions[term.action], term.action == leader))
        rows += [list(p) for p in itertools.product(*pairs)]
    return np.array(rows, dtype=float).reshape(-1, len(terms))


CHUNK = 4096


def every_arrangement(F, values):
    """Greatest and least of F @ values over the arrangements (rows of F), with the
    row of each: values [T, n]."""
    n = values.shape[1]
    hi, lo = np.full(n, -np.inf), np.full(n, np.inf)
    ih, il = np.zeros(n, dtype=int), np.zeros(n, dtype=int)
    for start in range(0, F.shape[0], CHUNK):
        c = F[start:start + CHUNK] @ values
        kh, kl = c.argmax(axis=0), c.argmin(axis=0)
        vh, vl = c[kh, np.arange(n)], c[kl, np.arange(n)]
        bh, bl = vh > hi, vl < lo
        hi[bh], ih[bh] = vh[bh], kh[bh] + start
        lo[bl], il[bl] = vl[bl], kl[bl] + start
    return hi, ih, lo, il


def attaining(F, values, target, tol):
    """The rows of F whose sum F @ values (one place: values [T]) is within tol of
    target."""
    sums = F @ values
    return np.flatnonzero(np.abs(sums - target) <= tol)


class Envelope:
    """The envelope over every arrangement of reactions, moments, shears and
    deflections, with the extremes along a span found exactly, and the concomitant
    of an extreme: the other quantity in every arrangement that reaches it."""

    SAMPLES = 160  # inner points of a span the extremes are first sought on

    def __init__(self, beam, rules, creep=0.0):
        self.beam = beam
        self.rules = rules
        self.effects = TermEffects(beam, rules, creep)
        self.F = self.effects.factors

    # the combination of one arrangement (a row of F) as curves: the sum of the terms'
    def combined(self, row, span):
        f = self.F[row]
        return [(fac, c[span]) for fac, c in zip(f, self.effects.curves) if fac != 0]

    def reaction(self, support):
        """(Rmax, Rmin) of a support."""
        values = self.effects.reactions[:, support][:, None]
        hi, _, lo, _ = every_arrangement(self.F, values)
        return hi[0], lo[0]

    def quantity(self, span, x, side, which):
        """Greatest and least of V (0), M (1), w (3) at places of a span."""
        vals = self.effects.at(span, x, side)[which]
        hi, _, lo, _ = every_arrangement(self.F, vals)
        return hi, lo

    def grid(self, span):
        L = self.beam.lengths[span]
        xs = np.unique(np.concatenate([np.linspace(0, L, self.SAMPLES + 1), self.beam.breakpoints(span)]))
        # both sides of every place, the ends on the span's side: a couple at 0 or L
        # of the span is inside it, the support's moment the other side of its jump
        x = np.concatenate([xs, xs])
        side = np.concatenate([np.full(xs.size, -1.0), np.full(xs.size, 1.0)])
        inside = ~(((x == 0) & (side < 0)) | ((x == L) & (side > 0)))
        return x[inside], side[inside]

    def span_extreme(self, span, which, largest):
        """The greatest (least) of M (which=1) or w (3) along a span over every
        arrangement: the arrangements best on the grid near its best place, each
        searched exactly on its own curves. Value, x, the side of x it holds on
        (-1 just left, +1 just right, 0 both) and the arrangement (a row of F)."""
        x, side = self.grid(span)
        vals = self.effects.at(span, x, side)[which]
        hi, ih, lo, il = every_arrangement(self.F, vals)
        env, rows = (hi, ih) if largest else (lo, il)
        k = int(np.argmax(env) if largest else np.argmin(env))
        order = np.argsort(x, kind="stable")
        pos = int(np.flatnonzero(order == k)[0])
        near = order[max(0, pos - 3):pos + 4]
        best = (env[k], x[k], side[k], int(rows[k]))
        sign = 1.0 if largest else -1.0
        for row in sorted(set(rows[near].tolist())):
            value, at, at_side = self.row_extreme(row, span, which, largest)
            if sign * value > sign * best[0] + 1e-12:
                best = (value, at, at_side, row)
        return best

    def row_extreme(self, row, span, which, largest):
        """The extreme of one arrangement's curve along a span, exact: the terms'
        pieces summed. Value, x and its side."""
        parts = self.combined(row, span)
        if not parts:
            return 0.0, 0.0, 1.0
        best = None
        sign = 1.0 if largest else -1.0
        for k, (a, b, *_) in enumerate(parts[0][1].pieces):
            c = np.zeros(1)
            for fac, curve in parts:
                c = P.polyadd(c, fac * curve.pieces[k][2 + which])
            cands = [(0.0, 1.0), (b - a, -1.0)]  # a piece holds from just right of a to just left of b
            d = np.trim_zeros(P.polyder(c), "b")
            if d.size > 1:
                for r in P.polyroots(d):
                    if abs(r.imag) < 1e-9 and 0 < r.real < b - a:
                        cands.append((float(r.real), 0.0))
            for u, side in cands:
                value = float(P.polyval(u, c))
                if best is None or sign * value > sign * best[0]:
                    best = (value, a + u, side)
        return best

    def values_at(self, places, which):
        """V (0), M (1) or w (3) of every term at places (span, x, side): [T, n]."""
        out = np.zeros((len(self.effects.terms), len(places)))
        for k, (span, x, side) in enumerate(places):
            out[:, k] = self.effects.at(span, [x], side)[which][:, 0]
        return out

    def concomitants(self, place, which, target, others, other):
        """The other quantity in every arrangement that reaches target at place:
        which, other 0 (V) or 1 (M); in each arrangement, of its values at the
        places others (the two sides of a jump) the one of the larger magnitude."""
        here = self.values_at([place], which)[:, 0]
        rows = attaining(self.F, here, target, 1e-6 * max(1.0, abs(target)))
        there = self.values_at(others, other)
        sums = self.F[rows] @ there  # [rows, places]
        pick = np.argmax(np.abs(sums), axis=1)
        return sums[np.arange(rows.size), pick]
