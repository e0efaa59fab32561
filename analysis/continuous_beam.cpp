#include "analysis/continuous_beam.h"

#include <algorithm>
#include <cmath>

#include "analysis/span_state.h"
#include "base/number_text.h"

namespace {
bool isPositiveNumber(double v) { return std::isfinite(v) && v > 0; }

std::string spanPrefix(std::size_t index) { return "campata " + std::to_string(index + 1) + ": "; }

// Fewer than two supports without moment and no fixed end: the beam turns.
std::string mechanismReason(int spans, BeamEnds ends) {
    // The spans - 1 interior supports carry the beam without stopping its rotation, and a pinned
    // end adds one more. Two spans that both overhang give 1, while three give 2 and stand.
    const int pinnedSupports =
        (spans - 1) + (ends.left == BeamEnd::pinned ? 1 : 0) + (ends.right == BeamEnd::pinned ? 1 : 0);
    const bool anyFixed = ends.left == BeamEnd::fixed || ends.right == BeamEnd::fixed;
    if (pinnedSupports >= 2 || anyFixed) return {};
    if (spans == 1 && ends.left == BeamEnd::cantilever && ends.right == BeamEnd::cantilever)
        return "una campata con due sbalzi non ha appoggi";
    if (spans == 1) return "una campata con uno sbalzo e un appoggio è un meccanismo: ruota attorno al suo unico appoggio";
    // Only two overhanging spans get this far: with one span handled above, a count below two
    // needs spans - 1 = 1 and no pinned end.
    return "due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio";
}

std::string supportPrefix(std::size_t k) { return "appoggio " + std::to_string(k) + ": "; }

// The free end of a cantilever, which no spring or settlement may stand under.
bool isFreeEnd(std::size_t k, std::size_t spans, BeamEnds ends) {
    return (k == 0 && ends.left == BeamEnd::cantilever) || (k == spans && ends.right == BeamEnd::cantilever);
}

std::string refusalOf(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads,
                      const std::vector<double>& settlement) {
    const std::size_t n = beam.length.size();
    if (n < 1 || n > static_cast<std::size_t>(maxSpans))
        return "la trave deve avere da 1 a " + std::to_string(maxSpans) + " campate";
    if (!beam.stiffness.empty() && beam.stiffness.size() != n) return "ci vuole una rigidezza per ogni campata";
    if (beam.absoluteStiffness && beam.stiffness.empty()) return "ci vuole una rigidezza per ogni campata";
    if (loads.size() != n) return "ci vuole un carico per ogni campata";
    for (std::size_t i = 0; i < n; ++i) {
        if (!isPositiveNumber(beam.length[i])) return spanPrefix(i) + "la lunghezza deve essere positiva";
        if (!beam.stiffness.empty() && !isPositiveNumber(beam.stiffness[i]))
            return spanPrefix(i) + "la rigidezza EI deve essere positiva";
        // Beyond these the flexibilities overflow and the moments are no numbers.
        if (!beam.stiffness.empty() && !(beam.stiffness[i] >= leastStiffness && beam.stiffness[i] <= mostStiffness))
            return spanPrefix(i) + "la rigidezza EI deve essere " + stiffnessBoundsWords;
        if (beam.absoluteStiffness && beam.stiffness[i] > mostAbsoluteStiffness)
            return spanPrefix(i) + "la rigidezza EI deve essere maggiore di 0 e al più 1e9 kNm²";
        if (const std::string why = loadingRefusal(loads[i], beam.length[i]); !why.empty())
            return spanPrefix(i) + why;
    }
    if (!beam.spring.empty() && beam.spring.size() != n + 1)
        return "ci vuole una molla per ogni appoggio (0 dove l'appoggio è rigido)";
    if (!settlement.empty() && settlement.size() != n + 1) return "ci vuole un cedimento per ogni appoggio";
    bool elastic = false;
    for (std::size_t k = 0; k < beam.spring.size(); ++k) {
        const double spring = beam.spring[k];
        if (!std::isfinite(spring)) return supportPrefix(k) + "la rigidezza della molla non è un numero";
        if (spring == 0) continue;
        if (!(spring > 0 && spring <= mostSpringStiffness))
            return supportPrefix(k) + "la rigidezza della molla deve essere maggiore di 0 e al più 1e9 kN/m";
        if (isFreeEnd(k, n, beam.ends)) return supportPrefix(k) + "l'estremo libero di uno sbalzo non sta su una molla";
        elastic = true;
    }
    for (std::size_t k = 0; k < settlement.size(); ++k) {
        if (!std::isfinite(settlement[k])) return supportPrefix(k) + "il cedimento non è un numero";
        if (settlement[k] == 0) continue;
        if (isFreeEnd(k, n, beam.ends)) return supportPrefix(k) + "l'estremo libero di uno sbalzo non ha cedimenti";
        elastic = true;
    }
    if (elastic && !beam.absoluteStiffness)
        return "molle e cedimenti vogliono la rigidezza EI assoluta delle campate, in kNm²";
    return mechanismReason(static_cast<int>(n), beam.ends);
}

// One row of a tridiagonal system: sub x[k-1] + diagonal x[k] + super x[k+1] = right.
struct TridiagonalRow {
    double sub = 0;
    double diagonal = 0;
    double super = 0;
    double right = 0;
};

// The Thomas algorithm. Every row here is diagonally dominant (the diagonal is twice
// the sum of its neighbours' coefficients), so elimination needs no pivoting.
std::vector<double> solveTridiagonal(std::vector<TridiagonalRow> rows) {
    const std::size_t m = rows.size();
    for (std::size_t k = 1; k < m; ++k) {
        const double w = rows[k].sub / rows[k - 1].diagonal;
        rows[k].diagonal -= w * rows[k - 1].super;
        rows[k].right -= w * rows[k - 1].right;
    }
    std::vector<double> x(m);
    for (std::size_t k = m; k-- > 0;) {
        const double next = k + 1 < m ? x[k + 1] : 0;
        x[k] = (rows[k].right - rows[k].super * next) / rows[k].diagonal;
    }
    return x;
}

// A small dense system by Gaussian elimination with partial pivoting: the springs'
// (symmetric, positive definite) one, a row for each spring.
std::vector<double> solveDense(std::vector<std::vector<double>> a, std::vector<double> b) {
    const std::size_t m = b.size();
    for (std::size_t c = 0; c < m; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < m; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < m; ++r) {
            const double w = a[r][c] / a[c][c];
            for (std::size_t j = c; j < m; ++j) a[r][j] -= w * a[c][j];
            b[r] -= w * b[c];
        }
    }
    std::vector<double> x(m);
    for (std::size_t r = m; r-- > 0;) {
        double sum = b[r];
        for (std::size_t j = r + 1; j < m; ++j) sum -= a[r][j] * x[j];
        x[r] = sum / a[r][r];
    }
    return x;
}

// The support moments, the beam and its loads past refusalOf, with the supports
// displaced by displacement (m downwards, 0..n; empty: none moves). A support that
// sinks against its neighbours turns the chords of its spans, which the
// three-moment equation meets as 6 (d[k] - d[k-1]) / L on the left and
// 6 (d[k] - d[k+1]) / L on the right.
std::vector<double> supportMoments(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads,
                                   const std::vector<double>& displacement) {
    const int n = static_cast<int>(beam.length.size());
    auto stiffness = [&](int span) { return beam.stiffness.empty() ? 1.0 : beam.stiffness[span - 1]; };
    auto flexibility = [&](int span) { return beam.length[span - 1] / stiffness(span); };
    // Six times the end rotations of each span simply supported (q L^3 / 4 EI for a
    // uniform load), at the end that meets the support.
    std::vector<LoadTerms> terms;
    for (int s = 1; s <= n; ++s) {
        const LoadTerms t = loadTerms(loads[static_cast<std::size_t>(s - 1)], beam.length[s - 1]);
        terms.push_back({6 * t.left / stiffness(s), 6 * t.right / stiffness(s)});
    }
    const auto d = [&](int k) { return displacement[static_cast<std::size_t>(k)]; };

    std::vector<double> m(static_cast<std::size_t>(n) + 1, 0.0);
    if (beam.ends.left == BeamEnd::cantilever) m[1] = overhangMomentFreeOnTheLeft(loads.front(), beam.length.front());
    if (beam.ends.right == BeamEnd::cantilever)
        m[static_cast<std::size_t>(n - 1)] = overhangMomentFreeOnTheRight(loads.back(), beam.length.back());

    // The unknown moments are those of supports first..last; the others are known.
    const int first = beam.ends.left == BeamEnd::pinned ? 1 : beam.ends.left == BeamEnd::cantilever ? 2 : 0;
    const int last = beam.ends.right == BeamEnd::pinned ? n - 1 : beam.ends.right == BeamEnd::cantilever ? n - 2 : n;
    std::vector<TridiagonalRow> rows;
    for (int k = first; k <= last; ++k) {
        // A fixed end is a support whose outer neighbour span has no flexibility.
        const double fLeft = k >= 1 ? flexibility(k) : 0;
        const double fRight = k <= n - 1 ? flexibility(k + 1) : 0;
        const double rLeft = k >= 1 ? terms[static_cast<std::size_t>(k - 1)].right : 0;
        const double rRight = k <= n - 1 ? terms[static_cast<std::size_t>(k)].left : 0;
        TridiagonalRow row{fLeft, 2 * (fLeft + fRight), fRight, -(rLeft + rRight)};
        if (!displacement.empty()) {
            if (k >= 1) row.right += 6 * (d(k) - d(k - 1)) / beam.length[k - 1];
            if (k <= n - 1) row.right += 6 * (d(k) - d(k + 1)) / beam.length[k];
        }
        if (k - 1 < first && k >= 1) {
            row.right -= row.sub * m[static_cast<std::size_t>(k - 1)];
            row.sub = 0;
        }
        if (k + 1 > last && k <= n - 1) {
            row.right -= row.super * m[static_cast<std::size_t>(k + 1)];
            row.super = 0;
        }
        rows.push_back(row);
    }
    const std::vector<double> unknown = solveTridiagonal(rows);
    for (std::size_t i = 0; i < unknown.size(); ++i) m[static_cast<std::size_t>(first) + i] = unknown[i];
    return m;
}

// The upward reaction of support k: the simply supported spans' share of their
// loads, and the steps of the support moments over each span's length.
double reactionAt(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads, const std::vector<double>& m,
                  std::size_t k) {
    const std::size_t n = beam.length.size();
    double r = 0;
    if (k >= 1) {
        const double l = beam.length[k - 1];
        r += totalForce(loads[k - 1], l) - leftReaction(loads[k - 1], l) + (m[k - 1] - m[k]) / l;
    }
    if (k + 1 <= n) {
        const double l = beam.length[k];
        r += leftReaction(loads[k], l) + (m[k + 1] - m[k]) / l;
    }
    return r;
}
}  // namespace

std::string_view italianName(BeamEnd end) {
    switch (end) {
        case BeamEnd::pinned: return "appoggio";
        case BeamEnd::fixed: return "incastro";
        case BeamEnd::cantilever: return "sbalzo";
    }
    return {};
}

bool parseBeamEnd(std::string_view word, BeamEnd& end) {
    // end is written only on a match, so a word that is not recognised leaves the caller's value
    // as it was.
    for (BeamEnd candidate : {BeamEnd::pinned, BeamEnd::fixed, BeamEnd::cantilever}) {
        if (sameWordInEitherCase(word, italianName(candidate))) {
            end = candidate;
            return true;
        }
    }
    return false;
}

Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<double>& load) {
    std::vector<SpanLoading> loads;
    for (double q : load) loads.push_back({q, {}, {}, {}, {}});
    return solveContinuousBeam(beam, loads);
}

Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads) {
    return solveContinuousBeam(beam, loads, {});
}

Outcome<BeamSolution> solveContinuousBeam(const ContinuousBeam& beam, const std::vector<SpanLoading>& loads,
                                          const std::vector<double>& settlement) {
    if (std::string refusal = refusalOf(beam, loads, settlement); !refusal.empty()) return Refusal{std::move(refusal)};
    const std::size_t supports = beam.length.size() + 1;
    // Without a settlement the displacements stay empty: the rigid solve, as it
    // always was.
    std::vector<double> displacement;
    if (std::any_of(settlement.begin(), settlement.end(), [](double d) { return d != 0; })) displacement = settlement;
    std::vector<std::size_t> springs;
    for (std::size_t k = 0; k < beam.spring.size(); ++k)
        if (beam.spring[k] > 0) springs.push_back(k);
    if (!springs.empty()) {
        // Each spring gives by its reaction over k: with the springs held at their
        // settlements the beam presses on them with the reactions held; moving
        // spring support j down 1 m changes the reaction of i by -beamStiffness[i][j].
        // So (beamStiffness + k) give = held, one row per spring.
        if (displacement.empty()) displacement.assign(supports, 0.0);
        const std::vector<double> heldMoments = supportMoments(beam, loads, displacement);
        const std::vector<SpanLoading> unloaded(beam.length.size());
        const std::size_t m = springs.size();
        std::vector<std::vector<double>> matrix(m, std::vector<double>(m, 0.0));
        std::vector<double> held(m);
        for (std::size_t j = 0; j < m; ++j) {
            std::vector<double> unit(supports, 0.0);
            unit[springs[j]] = 1;
            const std::vector<double> moments = supportMoments(beam, unloaded, unit);
            for (std::size_t i = 0; i < m; ++i) matrix[i][j] = -reactionAt(beam, unloaded, moments, springs[i]);
        }
        for (std::size_t i = 0; i < m; ++i) {
            matrix[i][i] += beam.spring[springs[i]];
            held[i] = reactionAt(beam, loads, heldMoments, springs[i]);
        }
        const std::vector<double> give = solveDense(std::move(matrix), std::move(held));
        for (std::size_t i = 0; i < m; ++i) displacement[springs[i]] += give[i];
    }

    BeamSolution solution;
    solution.supportMoment = supportMoments(beam, loads, displacement);
    const std::vector<double>& moment = solution.supportMoment;
    for (std::size_t s = 0; s + 1 < supports; ++s) solution.spanEnds.push_back({moment[s], moment[s + 1]});
    solution.supportDisplacement = displacement.empty() ? std::vector<double>(supports, 0.0) : displacement;
    // Only a settlement or a spring's give can take the numbers out of range here.
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!displacement.empty() && !(std::all_of(moment.begin(), moment.end(), finite) &&
                                   std::all_of(displacement.begin(), displacement.end(), finite)))
        return Refusal{"molle troppo cedevoli o cedimenti troppo grandi per la trave: la soluzione non è un numero"};
    return solution;
}

bool isRedistributableSupport(int support, int spans, BeamEnds ends) {
    // The two end supports are excluded as well, so a fixed end keeps its elastic moment. Three
    // spans with a left overhang leave only support 2.
    if (support <= 0 || support >= spans) return false;
    if (support == 1 && ends.left == BeamEnd::cantilever) return false;
    return !(support == spans - 1 && ends.right == BeamEnd::cantilever);
}

Outcome<BeamModel> solveLoadConditions(const BeamModel& beam, BeamEnds ends, const std::vector<double>& stiffness,
                                       double redistribution) {
    const int spans = beam.spanCount();
    const ContinuousBeam continuous{beam.length, stiffness, ends, false, {}};
    // The beam itself first, so its refusals name no load condition.
    const Outcome<BeamSolution> unloaded =
        solveContinuousBeam(continuous, std::vector<double>(static_cast<std::size_t>(spans)));
    if (!unloaded) return unloaded.refused();

    BeamModel solved = beam;
    for (std::size_t c = 0; c < solved.condition.size(); ++c) {
        std::vector<SpanLoadValues>& row = solved.condition[c];
        std::vector<double> load;
        for (const SpanLoadValues& span : row) load.push_back(span.q);
        const Outcome<BeamSolution> solution = solveContinuousBeam(continuous, load);
        if (!solution) return Refusal{"condizione di carico " + std::to_string(c + 1) + ", " + solution.refusal()};
        for (int s = 1; s <= spans; ++s) {
            EndMoments e = solution->spanEnds[static_cast<std::size_t>(s - 1)];
            if (isRedistributableSupport(s - 1, spans, ends)) e.ms *= redistribution;
            if (isRedistributableSupport(s, spans, ends)) e.md *= redistribution;
            row[static_cast<std::size_t>(s - 1)].ms = e.ms;
            row[static_cast<std::size_t>(s - 1)].md = e.md;
        }
    }
    return solved;
}

std::vector<std::vector<SpanLoadValues>> uniformConditionsOf(const std::vector<std::vector<LoadedSpan>>& spans) {
    std::vector<std::vector<SpanLoadValues>> conditions;
    for (const std::vector<LoadedSpan>& row : spans) {
        std::vector<SpanLoadValues>& values = conditions.emplace_back();
        for (const LoadedSpan& span : row) values.push_back({span.loading.uniform, span.ms, span.md});
    }
    return conditions;
}

BeamEnds endsFromMoments(const BeamModel& beam) {
    BeamEnds ends;
    if (beam.spanCount() < 1) return ends;
    const auto endOf = [&](int span, bool left) {
        const double length = beam.length[static_cast<std::size_t>(span - 1)];
        bool loaded = false, freeEnd = length > 0;
        for (int c = 1; c <= beam.conditionCount(); ++c) {
            const SpanLoadValues& load = beam.load(span, c);
            // Moments are written with at most two decimals into six cells.
            if (std::fabs(left ? load.ms : load.md) >= 0.005) return BeamEnd::fixed;
            if (!(length > 0)) continue;
            const SpanState s = spanState(beam, span, c);
            const double shear = left ? leftShear(s) : shearAt(s, length);
            // Six cells keep a large moment to 0.5 at worst: the shear it leaves at a free end.
            if (std::fabs(shear) > 0.5 / length + 1e-4 * std::fabs(s.q) * length) freeEnd = false;
            if (s.q != 0) loaded = true;
        }
        return freeEnd && loaded ? BeamEnd::cantilever : BeamEnd::pinned;
    };
    ends.left = endOf(1, true);
    ends.right = endOf(beam.spanCount(), false);
    return ends;
}
