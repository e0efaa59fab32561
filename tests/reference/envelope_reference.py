"""An independent continuous-beam solver and the exact envelope of the NTC 2018
combinations, for the tests that read the program's drawings back.

The beam is solved by the stiffness method on the support rotations (slope-
deflection, one rotation per support that can turn), each action's loads on each
span alone; a cantilever span is statically determinate and only hands its
support moment to the rest. Along a span, with M positive when it stretches the
bottom fibres:

    M(x) = M0(x) + MS (1 - x/L) + MD x/L        V(x) = V0(x) + (MD - MS)/L

M0, V0 those of the span simply supported under its own loads.

The envelope at a point is the greatest (least) value over every arrangement of
factors: each action on each span at its favourable or unfavourable factor (a
permanent action with one factor over the whole beam under the 'uniforme' rule),
each variable action leading in turn. `envelope` works that out term by term
(the beam is linear, so each term takes its worst factor on its own);
`brute_force_envelope` tries every arrangement, and the tests hold the two equal.

numpy only; nothing here comes from the program's code."""

import itertools
import math

import numpy as np

# Tab. 2.5.I: psi0, psi1, psi2 of each category of use.
PSI = {
    "A": (0.7, 0.5, 0.3), "B": (0.7, 0.5, 0.3), "C": (0.7, 0.7, 0.6), "D": (0.7, 0.7, 0.6),
    "E": (1.0, 0.9, 0.8), "F": (0.7, 0.7, 0.6), "G": (0.7, 0.5, 0.3), "H": (0.0, 0.0, 0.0),
    "neve": (0.5, 0.2, 0.0), "neve-1000": (0.7, 0.5, 0.2), "vento": (0.6, 0.2, 0.0),
}
STATES = ("slu", "rara", "frequente", "quasi-permanente")


class Action:
    """One action of a beam file: its type (G1, G2, Q, Q1, Q2, Q3), category and
    loads, positive downwards: uniform[s] kN/m on span s (0-based), points
    (span, distance m, force kN), partials (span, from m, to m, load kN/m)."""

    def __init__(self, kind, spans, category=None):
        self.kind = kind
        self.category = category
        self.uniform = [0.0] * spans
        self.points = []
        self.partials = []

    @property
    def variable(self):
        return self.kind.startswith("Q")

    def loads_on(self, span, length):
        """(points, partials) on one span, the uniform load as a partial over it."""
        parts = [(a, b, w) for s, a, b, w in self.partials if s == span]
        if self.uniform[span] != 0:
            parts.append((0.0, length, self.uniform[span]))
        return [(a, p) for s, a, p in self.points if s == span], parts


class Beam:
    def __init__(self, lengths, ends=("appoggio", "appoggio"), stiffness=None, actions=()):
        self.lengths = [float(v) for v in lengths]
        self.ends = tuple(ends)
        self.stiffness = [float(v) for v in stiffness] if stiffness else [1.0] * len(self.lengths)
        self.actions = list(actions)

    @property
    def spans(self):
        return len(self.lengths)

    def span_starts(self):
        return np.concatenate([[0.0], np.cumsum(self.lengths)[:-1]])

    def breakpoints(self, span):
        """Where a span's curves may bend or jump: its ends and every load's places."""
        L = self.lengths[span]
        xs = {0.0, L}
        for a in self.actions:
            points, parts = a.loads_on(span, L)
            xs.update(p for p, _ in points)
            for u, v, _ in parts:
                xs.update((u, v))
        return sorted(xs)

    def point_places(self, span):
        return sorted({p for a in self.actions for s, p, f in a.points if s == span and f != 0})


# ---- One span, simply supported ----

def simple_span(L, points, parts, x, side):
    """M0 and V0 at x (array) of a simply supported span; side -1 takes V just left
    of a point load, +1 just right (0: right, for places between loads)."""
    x = np.asarray(x, dtype=float)
    side = np.broadcast_to(np.asarray(side), x.shape)
    m = np.zeros_like(x)
    v = np.zeros_like(x)
    for a, p in points:
        b = L - a
        m += np.where(x <= a, p * b * x / L, p * a * (L - x) / L)
        left = (x < a) | ((x == a) & (side < 0))
        v += np.where(left, p * b / L, -p * a / L)
    for c, d, w in parts:
        total = w * (d - c)
        ra = total * (L - (c + d) / 2) / L
        covered = np.clip(x, c, d) - c  # length of the patch left of x
        # moment about x of the patch part left of x
        lever = np.where(x >= d, total * (x - (c + d) / 2), w * covered ** 2 / 2)
        m += ra * x - lever
        v += ra - w * covered
    return m, v


def fixed_end_moments(L, points, parts):
    """Member-end moments of a span held fixed at both ends, clockwise positive on
    the member: (left, right); a uniform q gives (-qL^2/12, +qL^2/12)."""
    left = right = 0.0
    for a, p in points:
        b = L - a
        left -= p * a * b * b / L ** 2
        right += p * a * a * b / L ** 2
    for c, d, w in parts:
        # the point-load moments integrated over the patch
        def f1(t):
            return L * L * t * t / 2 - 2 * L * t ** 3 / 3 + t ** 4 / 4  # int t (L-t)^2

        def f2(t):
            return L * t ** 3 / 3 - t ** 4 / 4  # int t^2 (L-t)
        left -= w * (f1(d) - f1(c)) / L ** 2
        right += w * (f2(d) - f2(c)) / L ** 2
    return left, right


def static_moment(L, points, parts, about):
    """The moment of a span's loads about x = about (sum of force times distance)."""
    total = 0.0
    for a, p in points:
        total += p * abs(a - about)
    for c, d, w in parts:
        total += w * (d - c) * abs((c + d) / 2 - about)
    return total


# ---- The continuous beam ----

class Solver:
    """The stiffness of a beam, assembled once; solve() gives MS, MD of every span
    (sagging positive) under any loading of its spans."""

    def __init__(self, beam):
        self.beam = beam
        n = beam.spans
        left, right = beam.ends
        for e in beam.ends:
            if e not in ("appoggio", "incastro", "sbalzo"):
                raise ValueError(e)
        self.cantilever = [False] * n
        if left == "sbalzo":
            self.cantilever[0] = True
        if right == "sbalzo":
            self.cantilever[n - 1] = True
        # the nodes that turn: not a fixed end, not a cantilever's free tip
        held = set()
        if left in ("incastro", "sbalzo"):
            held.add(0)
        if right in ("incastro", "sbalzo"):
            held.add(n)
        self.free = [i for i in range(n + 1) if i not in held]
        index = {node: k for k, node in enumerate(self.free)}
        self.index = index
        K = np.zeros((len(self.free), len(self.free)))
        for s in range(n):
            if self.cantilever[s]:
                continue
            k = 2 * beam.stiffness[s] / beam.lengths[s]
            local = k * np.array([[2.0, 1.0], [1.0, 2.0]])
            for r, a in enumerate((s, s + 1)):
                for c, b in enumerate((s, s + 1)):
                    if a in index and b in index:
                        K[index[a], index[b]] += local[r, c]
        if K.size and np.linalg.cond(K) > 1e12:
            raise ValueError("the beam is a mechanism")
        self.K = K

    def solve(self, span_loads):
        """span_loads[s] = (points, parts) on span s; returns arrays MS, MD."""
        beam, n = self.beam, self.beam.spans
        fem = np.zeros((n, 2))
        F = np.zeros(len(self.free))
        for s in range(n):
            L = beam.lengths[s]
            points, parts = span_loads[s]
            if self.cantilever[s]:
                if s == 0 and beam.ends[0] == "sbalzo":
                    # tip at the left: the support moment MD = -(moment of the loads about it)
                    fem[s] = (0.0, static_moment(L, points, parts, L))  # member-end moment at node 1 is -MD
                else:
                    fem[s] = (-static_moment(L, points, parts, 0.0), 0.0)
            else:
                fem[s] = fixed_end_moments(L, points, parts)
            for node, m in ((s, fem[s][0]), (s + 1, fem[s][1])):
                if node in self.index:
                    F[self.index[node]] += m
        theta = np.zeros(n + 1)
        if len(self.free):
            theta[self.free] = np.linalg.solve(self.K, -F)
        ms = np.zeros(n)
        md = np.zeros(n)
        for s in range(n):
            if self.cantilever[s]:
                ms[s], md[s] = fem[s][0], -fem[s][1]
                continue
            k = 2 * beam.stiffness[s] / beam.lengths[s]
            mij = fem[s][0] + k * (2 * theta[s] + theta[s + 1])
            mji = fem[s][1] + k * (theta[s] + 2 * theta[s + 1])
            ms[s], md[s] = mij, -mji
        return ms, md


class Effects:
    """M and V of every action on every span alone, at a set of places: arrays
    [action, loaded span, place]. Places are (span, x m, side) with side -1 just
    left of x, +1 just right."""

    def __init__(self, beam):
        self.beam = beam
        solver = Solver(beam)
        A, S = len(beam.actions), beam.spans
        self.ends = np.zeros((A, S, 2, S))  # [action, loaded span, MS/MD, span]
        empty = ([], [])
        for a, action in enumerate(beam.actions):
            for s in range(S):
                loads = [empty] * S
                loads[s] = action.loads_on(s, beam.lengths[s])
                if not loads[s][0] and not loads[s][1]:
                    continue
                ms, md = solver.solve(loads)
                self.ends[a, s, 0] = ms
                self.ends[a, s, 1] = md

    def at(self, span, x, side):
        span = np.asarray(span, dtype=int)
        x = np.asarray(x, dtype=float)
        side = np.broadcast_to(np.asarray(side, dtype=float), x.shape)
        beam = self.beam
        S = beam.spans
        L = np.asarray(beam.lengths)[span]
        t = x / L
        ms = self.ends[:, :, 0, :][:, :, span]  # [A, S, P]
        md = self.ends[:, :, 1, :][:, :, span]
        M = ms * (1 - t) + md * t
        V = (md - ms) / L
        for a, action in enumerate(beam.actions):
            for s in range(S):
                here = span == s
                if not here.any():
                    continue
                points, parts = action.loads_on(s, beam.lengths[s])
                if not points and not parts:
                    continue
                m0, v0 = simple_span(beam.lengths[s], points, parts, x[here], side[here])
                M[a, s, here] += m0
                V[a, s, here] += v0
        return M, V


# ---- The combinations of NTC 2018 ----

class Rules:
    def __init__(self, state="slu", permanents="campata", g2_defined=False):
        if state not in STATES or permanents not in ("campata", "uniforme"):
            raise ValueError((state, permanents))
        self.state = state
        self.permanents = permanents
        self.g2_defined = g2_defined

    def factors(self, action, leading):
        """(favourable, unfavourable) of an action, as the leading variable or not."""
        slu = self.state == "slu"
        if action.kind == "G1":
            return (1.0, 1.3) if slu else (1.0, 1.0)
        if action.kind == "G2":
            if not slu:
                return (1.0, 1.0)
            return (1.0, 1.3) if self.g2_defined else (0.8, 1.5)
        psi0, psi1, psi2 = PSI[action.category or "A"]
        if self.state == "slu":
            return (0.0, 1.5 if leading else 1.5 * psi0)
        if self.state == "rara":
            return (0.0, 1.0 if leading else psi0)
        if self.state == "frequente":
            return (0.0, psi1 if leading else psi2)
        return (0.0, psi2)

    def leaders(self, actions):
        """The leading variable action of each combination tried (-1: none leads)."""
        if self.state == "quasi-permanente":
            return [-1]
        found = [i for i, a in enumerate(actions) if a.variable]
        return found or [-1]

    def per_span(self, action):
        return action.variable or self.permanents == "campata"


def envelope(beam, rules, values):
    """Greatest and least over every arrangement, term by term: values[a, s, p] is
    action a on span s alone at place p."""
    high = np.full(values.shape[2], -np.inf)
    low = np.full(values.shape[2], np.inf)
    for leader in rules.leaders(beam.actions):
        hi = np.zeros(values.shape[2])
        lo = np.zeros(values.shape[2])
        for a, action in enumerate(beam.actions):
            fav, unf = rules.factors(action, a == leader)
            terms = values[a] if rules.per_span(action) else values[a].sum(axis=0, keepdims=True)
            hi += np.maximum(fav * terms, unf * terms).sum(axis=0)
            lo += np.minimum(fav * terms, unf * terms).sum(axis=0)
        high = np.maximum(high, hi)
        low = np.minimum(low, lo)
    return high, low


def arrangements(beam, rules):
    """Every arrangement of factors as a matrix [arrangement, action * span]."""
    A, S = len(beam.actions), beam.spans
    rows = []
    for leader in rules.leaders(beam.actions):
        choices = []  # for each action, the factor rows over its spans
        for a, action in enumerate(beam.actions):
            fav, unf = rules.factors(action, a == leader)
            if rules.per_span(action):
                choices.append([np.array(c) for c in itertools.product((fav, unf), repeat=S)])
            else:
                choices.append([np.full(S, fav), np.full(S, unf)])
        for pick in itertools.product(*choices):
            rows.append(np.concatenate(pick))
    return np.array(rows).reshape(-1, A * S)


def brute_force_envelope(beam, rules, values):
    """The same as envelope() by trying every arrangement: 2^(actions x spans) of them
    for each leading action."""
    F = arrangements(beam, rules)
    flat = values.reshape(-1, values.shape[2])
    high = np.full(values.shape[2], -np.inf)
    low = np.full(values.shape[2], np.inf)
    for start in range(0, F.shape[0], 8192):
        combos = F[start:start + 8192] @ flat
        high = np.maximum(high, combos.max(axis=0))
        low = np.minimum(low, combos.min(axis=0))
    return high, low


class ExactEnvelope:
    """The exact envelope of a beam under the rules: moment and shear, greatest and
    least, at any place; span extremes; the moment envelope's extreme over an
    interval of the beam (the shifted envelope)."""

    GRID = 0.005  # m between the samples the extremes are searched on

    def __init__(self, beam, rules):
        self.beam = beam
        self.rules = rules
        self.effects = Effects(beam)
        self._grid = None

    def moment(self, span, x):
        M, _ = self.effects.at(span, x, 0)
        return envelope(self.beam, self.rules, M)

    def shear(self, span, x, side):
        _, V = self.effects.at(span, x, side)
        return envelope(self.beam, self.rules, V)

    def reaction(self, k):
        """The greatest and least reaction (upwards) of support k: the shear just right
        of it less the shear just left, each taken outside its span, so that a point
        load standing on the support goes into it."""
        b = self.beam
        total = 0
        if k < b.spans:
            total = total + self.effects.at(np.array([k]), np.array([0.0]), -1)[1]
        if k > 0:
            total = total - self.effects.at(np.array([k - 1]), np.array([b.lengths[k - 1]]), 1)[1]
        high, low = envelope(b, self.rules, total)
        return float(high[0]), float(low[0])

    def samples(self, span):
        """x of a span's search grid: every breakpoint and a grid at most GRID apart."""
        L = self.beam.lengths[span]
        xs = np.linspace(0, L, int(math.ceil(L / self.GRID)) + 1)
        return np.unique(np.concatenate([xs, self.beam.breakpoints(span)]))

    def moment_grid(self):
        """The whole beam's grid: global x, span, local x, greatest, least."""
        if self._grid is None:
            starts = self.beam.span_starts()
            spans, xs = [], []
            for s in range(self.beam.spans):
                x = self.samples(s)
                spans.append(np.full(x.size, s))
                xs.append(x)
            span = np.concatenate(spans)
            x = np.concatenate(xs)
            hi, lo = self.moment(span, x)
            self._grid = (starts[span] + x, span, x, hi, lo)
        return self._grid

    def span_extremes(self, span):
        """(greatest, its x, least, its x) of the moment along a span."""
        x = self.samples(span)
        hi, lo = self.moment(np.full(x.size, span), x)
        result = []
        for values, largest in ((hi, True), (lo, False)):
            k = int(np.argmax(values) if largest else np.argmin(values))
            top, at = values[k], x[k]
            if 0 < k < x.size - 1:
                top, at = self._golden(span, x[k - 1], x[k + 1], top, at, largest)
            result += [top, at]
        return tuple(result)

    def _golden(self, span, a, b, top, at, largest):
        sign = 1.0 if largest else -1.0

        def f(u):
            hi, lo = self.moment(np.array([span]), np.array([u]))
            return sign * (hi[0] if largest else lo[0])
        r = (math.sqrt(5) - 1) / 2
        c, d = b - r * (b - a), a + r * (b - a)
        fc, fd = f(c), f(d)
        for _ in range(40):
            if fc > fd:
                b, d, fd = d, c, fc
                c = b - r * (b - a)
                fc = f(c)
            else:
                a, c, fc = c, d, fd
                d = a + r * (b - a)
                fd = f(d)
        u = (a + b) / 2
        value = f(u)
        if value > sign * top:
            return sign * value, u
        return top, at

    def shifted(self, global_x, a1):
        """Greatest and least of the moment envelope over [x - a1, x + a1] clipped to
        the beam, for each global x (m from the left end)."""
        g, gspan, gx, hi, lo = self.moment_grid()
        total = float(sum(self.beam.lengths))
        global_x = np.asarray(global_x, dtype=float)
        lo_end = np.clip(global_x - a1, 0, total)
        hi_end = np.clip(global_x + a1, 0, total)
        # the interval's ends themselves
        ends = np.concatenate([lo_end, hi_end])
        span, local = self.locate(ends)
        ehi, elo = self.moment(span, local)
        n = global_x.size
        best_hi = np.maximum(ehi[:n], ehi[n:])
        best_lo = np.minimum(elo[:n], elo[n:])
        first = np.searchsorted(g, lo_end, side="left")
        last = np.searchsorted(g, hi_end, side="right")
        # the grid's running extremes over each window, by a sparse table
        for values, best, largest in ((hi, best_hi, True), (lo, best_lo, False)):
            k = window_extreme_index(values, first, last, largest)
            inside = k >= 0
            kk = np.where(inside, k, 0)
            cand = values[kk]
            better = inside & ((cand > best) if largest else (cand < best))
            best[better] = cand[better]
            # a parabola through the window's best sample and its neighbours, when all
            # three lie inside the window and on one span
            ok = inside & (kk > 0) & (kk < g.size - 1)
            ok &= (kk - 1 >= first) & (kk + 1 < last)
            ok &= (gspan[np.clip(kk - 1, 0, None)] == gspan[kk]) & (gspan[np.clip(kk + 1, None, g.size - 1)] == gspan[kk])
            idx = kk[ok]
            if idx.size:
                x0, x1, x2 = g[idx - 1], g[idx], g[idx + 1]
                y0, y1, y2 = values[idx - 1], values[idx], values[idx + 1]
                A_ = (x2 * (y1 - y0) + x1 * (y0 - y2) + x0 * (y2 - y1))
                B_ = (x2 * x2 * (y0 - y1) + x1 * x1 * (y2 - y0) + x0 * x0 * (y1 - y2))
                with np.errstate(divide="ignore", invalid="ignore"):
                    top = np.where(A_ != 0, -B_ / (2 * A_), x1)
                top = np.clip(np.nan_to_num(top, nan=0.0), x0, x2)
                sp, loc = self.locate(top, prefer=gspan[idx])
                rhi, rlo = self.moment(sp, loc)
                r = rhi if largest else rlo
                sub = best[ok]
                sub = np.maximum(sub, r) if largest else np.minimum(sub, r)
                best[ok] = sub
        return best_hi, best_lo

    def locate(self, global_x, prefer=None):
        """(span, local x) of global places; at a support the span `prefer` when given."""
        starts = self.beam.span_starts()
        lengths = np.asarray(self.beam.lengths)
        global_x = np.asarray(global_x, dtype=float)
        span = np.clip(np.searchsorted(starts, global_x, side="right") - 1, 0, self.beam.spans - 1)
        if prefer is not None:
            span = np.asarray(prefer)
        local = np.clip(global_x - starts[span], 0, lengths[span])
        return span, local


def window_extreme_index(values, first, last, largest):
    """For each window values[first:last], the index of its greatest (least) value;
    -1 for an empty window. A sparse table: log n numpy passes."""
    n = values.size
    if n == 0:
        return np.full(first.shape, -1)
    better = np.greater if largest else np.less
    table = [np.arange(n)]
    span = 1
    while 2 * span <= n:
        prev = table[-1]
        a, b = prev[:n - 2 * span + 1], prev[span:n - span + 1]
        table.append(np.where(better(values[b], values[a]), b, a))
        span *= 2
    length = last - first
    out = np.full(first.shape, -1)
    ok = length > 0
    lvl = np.zeros_like(length)
    lvl[ok] = np.floor(np.log2(length[ok])).astype(int)
    for level in np.unique(lvl[ok]):
        sel = ok & (lvl == level)
        t = table[level]
        a = t[first[sel]]
        b = t[last[sel] - (1 << level)]
        out[sel] = np.where(better(values[b], values[a]), b, a)
    return out
