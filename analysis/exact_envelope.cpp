/*
 * Superposes the effects of single loads and settlements to find the greatest and least moments
 * and shears of a continuous beam over the arrangements its combination rules admit.
 * combineActions comes first: it solves the beam once per action and span and once per settlement,
 * and fills the CombinedBeam the rest reads, with a list of terms and their factors for each
 * leader. At a point the terms' values go through worstPick, and along a span their polynomials
 * are cut where a term changes sign and summed with the factors that hold there. exactEnvelope
 * keeps an arrangement beside each extreme; criticalArrangements turns some of these into numbered
 * conditions, against which the extremes are then matched by value.
 */
#include "analysis/exact_envelope.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "analysis/support_results.h"

namespace {
std::size_t at(int index) { return static_cast<std::size_t>(index); }

int spanCount(const CombinedBeam& beam) { return static_cast<int>(beam.input.beam.length.size()); }

// span counts from 1, so 0 would wrap to a huge index.
double lengthOf(const CombinedBeam& beam, int span) { return beam.input.beam.length[at(span - 1)]; }

// Whether the term puts load on the span: span 0 in a term stands for the whole beam. A settlement
// term covers no span, since it acts through the support moments alone.
bool termCovers(const EnvelopeTerm& term, int span) {
    return term.settlement < 0 && (term.span == 0 || term.span == span);
}

// The G1 an imposed settlement takes the factors of.
const Action& settlementAction() {
    // Looked up once and kept for the whole run, because callers get a reference to it.
    static const Action g1 = *actionNamed("G1");
    return g1;
}

// The factors of every term with each leader.
std::vector<FactorPair> factorsWithLeader(const CombinedBeam& beam, int leader) {
    // One pair per term in the order of beam.terms, so that termFactors[l][t] belongs to terms[t].
    // A settlement is never passed as the leader, whichever action leads.
    std::vector<FactorPair> factors;
    for (const EnvelopeTerm& t : beam.terms)
        factors.push_back(t.settlement >= 0
                              ? factorsOf(beam.rules.combination, settlementAction(), false)
                              : factorsOf(beam.rules.combination, beam.input.actions[at(t.action)], t.action == leader));
    return factors;
}

}  // namespace

// The factor that pushes the sum furthest the way asked. With the pair 1 and 1.5 and a value of
// -20, the greatest takes 1 (-20 rather than -30) and the least takes 1.5 (-30). The two are
// compared by size, so it does not matter which of them is the larger. A value of 0 adds nothing
// to the sum, but its factor still ends up in the arrangement, hence the fixed choice.
double worseFactor(const FactorPair& pair, double value, bool greatest) {
    if (value == 0) return pair.favourable;
    const bool larger = (value > 0) == greatest;
    return larger ? std::max(pair.favourable, pair.unfavourable) : std::min(pair.favourable, pair.unfavourable);
}

namespace {

using PointPick = TermPick;
PointPick pickAt(const CombinedBeam& beam, const std::vector<double>& termValue, bool greatest) {
    return worstPick(beam, termValue, greatest);
}

}  // namespace

namespace {
// A term's value at support k out of the per-action, per-span table of unit effects
// and the settlements' own ([i][k]); a table not filled (rigid supports) gives 0.
double termSupportValue(const std::vector<std::vector<std::vector<double>>>& unit,
                        const std::vector<std::vector<double>>& settlement, const EnvelopeTerm& term, int k) {
    // A settlement has one row of supports and no spans, so it is settled before term.action is
    // used as an index.
    if (term.settlement >= 0) return settlement.empty() ? 0 : settlement[at(term.settlement)][at(k)];
    if (unit.empty()) return 0;
    const auto& ofAction = unit[at(term.action)];
    if (term.span != 0) return ofAction[at(term.span - 1)][at(k)];
    // A whole-beam term is the sum of its action's spans, each of which was solved alone with the
    // others unloaded.
    double sum = 0;
    for (const auto& values : ofAction) sum += values[at(k)];
    return sum;
}
}  // namespace

// The term's moment at support k (0 to the number of spans) with factor 1. Redistribution is
// already in the tables, so it must not be applied again to this value.
double termSupportMoment(const CombinedBeam& beam, const EnvelopeTerm& term, int k) {
    return termSupportValue(beam.unitMoment, beam.settlementMoment, term, k);
}

double termSupportDisplacement(const CombinedBeam& beam, const EnvelopeTerm& term, int k) {
    return termSupportValue(beam.unitDisplacement, beam.settlementDisplacement, term, k);
}

// The span as the term alone leaves it, with factor 1. A term that loads another span still bends
// this one through its end moments, so these are filled whether or not the term covers the span.
LoadedSpan termOnSpan(const CombinedBeam& beam, const EnvelopeTerm& term, int span) {
    LoadedSpan s;
    s.length = lengthOf(beam, span);
    if (termCovers(term, span)) s.loading = beam.input.loads[at(term.action)][at(span - 1)];
    // Span s lies between supports s - 1 and s.
    s.ms = termSupportMoment(beam, term, span - 1);
    s.md = termSupportMoment(beam, term, span);
    return s;
}

// termValue must follow the order of beam.terms. Under a given leader the terms are independent,
// so the worst sum is the sum of each term's own worst. Values 10 and -4 with pairs 1/1.3 and
// 0/1.5 give a greatest of 13 + 0 = 13 and a least of 10 - 6 = 4. This is done for each leader and
// the worst total wins.
TermPick worstPick(const CombinedBeam& beam, const std::vector<double>& termValue, bool greatest) {
    TermPick best;
    // Lets the first leader stand whatever its sign; starting from a best value of 0 would hide a
    // greatest that is negative.
    bool first = true;
    for (std::size_t l = 0; l < beam.leaders.size(); ++l) {
        const std::vector<FactorPair>& pairs = beam.termFactors[l];
        TermPick pick{0, beam.leaders[l], {}};
        for (std::size_t t = 0; t < termValue.size(); ++t) {
            const double f = worseFactor(pairs[t], termValue[t], greatest);
            pick.factor.push_back(f);
            pick.value += f * termValue[t];
        }
        // The comparison is strict, so on a tie the earlier leader stays. That keeps the choice,
        // and the arrangement made from it, the same from run to run.
        if (first || (greatest ? pick.value > best.value : pick.value < best.value)) best = std::move(pick);
        first = false;
    }
    return best;
}

// Spreads a pick's factors, one per term, over a table by action and span and a list by
// settlement. The pick must hold a factor for every term of the beam, in their order.
Arrangement arrangementOf(const CombinedBeam& beam, const TermPick& pick) {
    const std::size_t spans = at(spanCount(beam));
    Arrangement a;
    a.leader = pick.leader;
    a.factor.assign(beam.input.actions.size(), std::vector<double>(spans, 0.0));
    a.settlementFactor.assign(beam.input.settlements.size(), 0.0);
    for (std::size_t t = 0; t < beam.terms.size(); ++t) {
        const EnvelopeTerm& term = beam.terms[t];
        if (term.settlement >= 0) {
            a.settlementFactor[at(term.settlement)] = pick.factor[t];
            continue;
        }
        // A whole-beam term writes its one factor into all the spans of its action, a single-span
        // term into its own.
        for (std::size_t s = 0; s < spans; ++s)
            if (termCovers(term, static_cast<int>(s) + 1)) a.factor[at(term.action)][s] = pick.factor[t];
    }
    return a;
}

namespace {
// A value of the envelope and the arrangement behind it.
struct Found {
    Extreme value;
    Arrangement arrangement;
};

Found found(const CombinedBeam& beam, const PointPick& pick, double x) {
    return {{pick.value, x, 0, std::nullopt}, arrangementOf(beam, pick)};
}


// The pieces of a span where every term's moment is one polynomial: between the
// breakpoints of every action's load on it. termMoment[piece][term].
struct SpanTerms {
    std::vector<double> x;  // the breakpoints, 0 and L among them
    std::vector<std::vector<Polynomial>> termMoment;
};

// The breakpoints come from the loads of all the actions together, so that the terms share the
// same pieces. The factored sums rely on this: they add coefficients term by term, which holds
// only between common breakpoints.
SpanTerms spanTerms(const CombinedBeam& beam, int span) {
    SpanTerms out;
    const double length = lengthOf(beam, span);
    // This sum of unfactored loads serves for the breakpoints only; its values are used nowhere
    // else.
    SpanLoading all;
    for (const auto& loads : beam.input.loads) addTo(all, loads[at(span - 1)]);
    out.x = breakpoints(all, length);
    out.termMoment.assign(out.x.size() - 1, std::vector<Polynomial>(beam.terms.size()));
    for (std::size_t t = 0; t < beam.terms.size(); ++t) {
        // A term without load on the span is still cut at the same places, so it has a polynomial
        // in each piece.
        const std::vector<Polynomial> pieces = momentOnPieces(termOnSpan(beam, beam.terms[t], span), out.x);
        for (std::size_t i = 0; i < pieces.size(); ++i) out.termMoment[i][t] = pieces[i];
    }
    return out;
}

// The piece that holds x, from its left (x in (from, to]) or from its right
// ([from, to)); the first or the last piece beyond the span's ends.
std::size_t pieceLeftOf(const SpanTerms& terms, double x) {
    // Only the inner breakpoints are searched, which keeps the result between 0 and pieces - 1
    // even for x at or beyond the ends. With breakpoints 0, 2, 5 and x = 2 the inner range is {2}:
    // lower_bound gives piece 0 here, and upper_bound in pieceRightOf gives piece 1.
    const std::size_t pieces = terms.termMoment.size();
    const auto inner = terms.x.begin() + 1, innerEnd = terms.x.begin() + static_cast<std::ptrdiff_t>(pieces);
    return static_cast<std::size_t>(std::lower_bound(inner, innerEnd, x) - inner);
}

std::size_t pieceRightOf(const SpanTerms& terms, double x) {
    const std::size_t pieces = terms.termMoment.size();
    const auto inner = terms.x.begin() + 1, innerEnd = terms.x.begin() + static_cast<std::ptrdiff_t>(pieces);
    return static_cast<std::size_t>(std::upper_bound(inner, innerEnd, x) - inner);
}

// The envelope at points of the span whose terms are worked out.
std::vector<EnvelopeAt> envelopeAlongTerms(const CombinedBeam& beam, const SpanTerms& terms,
                                           const std::vector<double>& x) {
    std::vector<EnvelopeAt> out;
    std::vector<double> moment(beam.terms.size());
    std::vector<double> left(beam.terms.size());
    std::vector<double> right(beam.terms.size());
    for (double v : x) {
        // The two pieces differ only when v falls on an inner breakpoint; elsewhere the left and
        // right shears come out equal.
        const std::vector<Polynomial>& l = terms.termMoment[pieceLeftOf(terms, v)];
        const std::vector<Polynomial>& r = terms.termMoment[pieceRightOf(terms, v)];
        for (std::size_t t = 0; t < beam.terms.size(); ++t) {
            // The moment is taken on the right-hand piece, so at a couple's place this is the
            // value just after the jump.
            moment[t] = r[t].at(v);
            left[t] = l[t].slopeAt(v);
            right[t] = r[t].slopeAt(v);
        }
        // Six separate picks: the moment and the two shears may have different leaders and factors
        // at the same x, so these values need not occur together under one arrangement.
        out.push_back({pickAt(beam, moment, true).value, pickAt(beam, moment, false).value,
                       pickAt(beam, left, true).value, pickAt(beam, left, false).value,
                       pickAt(beam, right, true).value, pickAt(beam, right, false).value});
    }
    return out;
}

// The greatest (or least) moment of the envelope on a span. Between the roots of the
// terms' moments every term keeps its sign, so the worse factors stay the same and
// the envelope there is one polynomial: its extreme is at an end or at a root of its
// slope. A couple's jump falls between two pieces, and each piece's end counts: both
// sides of it are taken.
Found spanMomentExtreme(const CombinedBeam& beam, const SpanTerms& terms, bool greatest) {
    // Holds the value together with its leader and factors, so that the arrangement can be rebuilt
    // at the end without another search.
    PointPick best;
    double bestX = 0;
    bool first = true;
    const auto better = [&](double v) { return first || (greatest ? v > best.value : v < best.value); };
    for (std::size_t piece = 0; piece < terms.termMoment.size(); ++piece) {
        const double from = terms.x[piece];
        const double to = terms.x[piece + 1];
        const std::vector<Polynomial>& q = terms.termMoment[piece];
        // Roots shared by several terms appear more than once, hence the sort and the removal of
        // equal cuts: what is left are intervals with u < v.
        std::vector<double> cut = {from, to};
        for (const Polynomial& m : q) addRootsInside(m, from, to, cut);
        std::sort(cut.begin(), cut.end());
        cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
        for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
            const double u = cut[i];
            const double v = cut[i + 1];
            // The signs are read at the middle because a term may be exactly 0 at u or v. There
            // worseFactor would return the favourable factor, which could be the wrong one for the
            // rest of the interval.
            std::vector<double> mid;
            for (const Polynomial& m : q) mid.push_back(m.at((u + v) / 2));
            for (std::size_t l = 0; l < beam.leaders.size(); ++l) {
                const std::vector<FactorPair>& pairs = beam.termFactors[l];
                PointPick pick{0, beam.leaders[l], {}};
                // With the factors fixed, the combined moment is linear in the terms, so summing
                // coefficients gives the leader's moment exactly over the whole interval.
                Polynomial sum;
                for (std::size_t t = 0; t < q.size(); ++t) {
                    const double f = worseFactor(pairs[t], mid[t], greatest);
                    pick.factor.push_back(f);
                    sum.c0 += f * q[t].c0;
                    sum.c1 += f * q[t].c1;
                    sum.c2 += f * q[t].c2;
                    sum.c3 += f * q[t].c3;
                }
                // The ends and the peaks between them, in order (at most two peaks).
                double candidates[4] = {u};
                std::size_t count = 1;
                for (double x : stationaryPoints(sum))
                    if (x > u && x < v && isPeak(sum, x, greatest)) candidates[count++] = x;
                // A count of 3 means u and two peaks. They are put in order because the comparison
                // below is strict: among equal values of one leader on this interval the leftmost
                // x is kept.
                if (count == 3 && candidates[2] < candidates[1]) std::swap(candidates[1], candidates[2]);
                candidates[count++] = v;
                for (std::size_t c = 0; c < count; ++c) {
                    const double x = candidates[c];
                    const double value = sum.at(x);
                    if (!better(value)) continue;
                    // The value is set only now, since it depends on where the extreme falls,
                    // whereas the factors hold for the whole interval. best takes a copy because a
                    // later candidate of the same pick may still beat it.
                    pick.value = value;
                    best = pick;
                    bestX = x;
                    first = false;
                }
            }
        }
    }
    return found(beam, best, bestX);
}

// Values in the order of beam.terms, which is what worstPick expects.
std::vector<double> termValues(const CombinedBeam& beam, const std::function<double(const EnvelopeTerm&)>& value) {
    std::vector<double> values;
    for (const EnvelopeTerm& t : beam.terms) values.push_back(value(t));
    return values;
}

// Two values are the same when they differ by the rounding of a sum of effects.
bool sameValue(double a, double b) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(b)); }

// The effects of each condition, worked out once before the matching, so that comparing an extreme
// with all the conditions costs no further sums over the actions.
struct WrittenValues {
    std::vector<std::vector<double>> support;   // [condition][k]
    std::vector<std::vector<LoadedSpan>> span;  // [condition][s - 1]
};

}  // namespace

// Finds the condition that produces the extreme by comparing values, not arrangements, so a
// condition chosen for another section is named too if it reaches the same value. The tolerance
// grows with the value: at 250 it is 1e-9 * 251. The first match wins, and conditions count from
// 1; without a match e.condition is left as it was.
void nameCondition(Extreme& e, const std::function<double(std::size_t)>& valueOf, std::size_t conditions) {
    for (std::size_t w = 0; w < conditions; ++w)
        if (sameValue(valueOf(w), e.value)) {
            e.condition = static_cast<int>(w) + 1;
            return;
        }
}

namespace {

// The same of a moment, which a couple at its place gives on either side of it.
void nameMomentCondition(Extreme& e, const std::vector<LoadedSpan>& spans) {
    // Both sides are tried because spanMomentExtreme may have taken its value at the end of the
    // piece before the couple or at the start of the one after it.
    for (std::size_t w = 0; w < spans.size(); ++w)
        if (sameValue(momentRightOf(spans[w], e.at), e.value) || sameValue(momentLeftOf(spans[w], e.at), e.value)) {
            e.condition = static_cast<int>(w) + 1;
            return;
        }
}

// The extremes of e must already be filled in, since the optional ones are read without a test;
// exactEnvelope fills them for every span. The order of critical fixes the numbers given.
void nameConditions(const CombinedBeam& beam, const std::vector<CriticalArrangement>& critical, Envelope& e) {
    WrittenValues written;
    const int spans = spanCount(beam);
    for (const CriticalArrangement& a : critical) {
        written.support.push_back(supportMomentsUnder(beam, a.arrangement));
        std::vector<LoadedSpan> row;
        for (int s = 1; s <= spans; ++s) row.push_back(spanUnder(beam, a.arrangement, s));
        written.span.push_back(std::move(row));
    }
    const std::size_t n = critical.size();
    for (std::size_t k = 0; k < e.support.size(); ++k)
        nameCondition(e.support[k], [&](std::size_t w) { return written.support[w][k]; }, n);
    for (std::size_t s = 0; s < e.span.size(); ++s) {
        // s counts from 0 here, so this span runs from support s to support s + 1.
        SpanEnvelope& span = e.span[s];
        std::vector<LoadedSpan> spanOf;
        for (std::size_t w = 0; w < n; ++w) spanOf.push_back(written.span[w][s]);
        nameMomentCondition(*span.greatestMoment, spanOf);
        nameMomentCondition(*span.leastMoment, spanOf);
        // The end moments are copies of the support values, made before any condition was named,
        // so they need naming on their own.
        nameCondition(span.left.leastMoment, [&](std::size_t w) { return written.support[w][s]; }, n);
        nameCondition(span.right.leastMoment, [&](std::size_t w) { return written.support[w][s + 1]; }, n);
        // The end shears are taken on the side that lies within the span: to the right of 0 and to
        // the left of the length.
        const auto leftShear = [&](std::size_t w) { return shearRightOf(written.span[w][s], 0); };
        const auto rightShear = [&](std::size_t w) {
            return shearLeftOf(written.span[w][s], written.span[w][s].length);
        };
        nameCondition(*span.left.greatestShear, leftShear, n);
        nameCondition(*span.left.leastShear, leftShear, n);
        nameCondition(*span.right.greatestShear, rightShear, n);
        nameCondition(*span.right.leastShear, rightShear, n);
    }
}

// An empty string means the sizes agree. The code after this check indexes loads by action and
// span without testing again.
std::string matchRefusal(const BeamActions& input) {
    const std::size_t n = input.beam.length.size();
    if (input.actions.empty()) return "non c'è nessuna azione";
    if (input.loads.size() != input.actions.size()) return "ci vuole un carico per ogni azione";
    for (std::size_t a = 0; a < input.actions.size(); ++a)
        if (input.loads[a].size() != n)
            return input.actions[a].name + ": ci vuole un carico per ogni campata";
    return {};
}
}  // namespace

// Checks the input, solves the unit cases, then lists terms, leaders and factors, in that order:
// the terms index the tables just filled, and the factors are worked out from the finished list of
// terms. The first refusal met ends the work, with the name of the action or settlement in front.
Outcome<CombinedBeam> combineActions(const BeamActions& input, const EnvelopeRules& rules) {
    if (std::string refusal = matchRefusal(input); !refusal.empty()) return Refusal{std::move(refusal)};
    CombinedBeam beam;
    // A copy, because the loads are put in order below while the caller's input stays untouched.
    beam.input = input;
    // A loading that cannot stand keeps its order, for the solve to refuse its first
    // fault as listed (and no value that is not a number is sorted).
    for (std::vector<SpanLoading>& action : beam.input.loads)
        for (std::size_t s = 0; s < action.size(); ++s)
            if (loadingRefusal(action[s], input.beam.length[s]).empty()) action[s] = inSpanOrder(std::move(action[s]));
    beam.rules = rules;
    const int n = static_cast<int>(input.beam.length.size());
    // The beam itself first, so its refusals name no action.
    const Outcome<BeamSolution> unloaded = solveContinuousBeam(input.beam, std::vector<double>(at(n), 0.0));
    if (!unloaded) return unloaded.refused();
    // One solve for each action on each span, with the load at its full value and the other spans
    // bare. The result is unitMoment[action][span - 1][support], from which later sums build any
    // arrangement without solving again.
    for (std::size_t a = 0; a < input.actions.size(); ++a) {
        std::vector<std::vector<double>> perSpan, perSpanDisplacement;
        for (int s = 1; s <= n; ++s) {
            std::vector<SpanLoading> alone(at(n));
            alone[at(s - 1)] = beam.input.loads[a][at(s - 1)];
            Outcome<BeamSolution> solved = solveContinuousBeam(input.beam, alone);
            if (!solved) return Refusal{input.actions[a].name + ", " + solved.refusal()};
            BeamSolution& solution = *solved;
            // Since the effects add up linearly, scaling every unit case by the same factor gives
            // the same moments as scaling their sum. Only the moments change; the displacements
            // stay those of the elastic solution.
            for (int k = 0; k <= n; ++k)
                if (isRedistributableSupport(k, n, input.beam.ends))
                    solution.supportMoment[at(k)] *= rules.redistribution;
            perSpan.push_back(std::move(solution.supportMoment));
            perSpanDisplacement.push_back(std::move(solution.supportDisplacement));
        }
        beam.unitMoment.push_back(std::move(perSpan));
        beam.unitDisplacement.push_back(std::move(perSpanDisplacement));
    }
    // Each settlement alone, on the unloaded beam; its moments redistributed as a
    // load's are, its displacements (the settlement and the springs' give) not.
    for (const SupportSettlement& settlement : input.settlements) {
        const std::string name = "cedimento dell'appoggio " + std::to_string(settlement.support);
        // Tested before the support number is used as an index into imposed, which has n + 1
        // places.
        if (settlement.support < 0 || settlement.support > n)
            return Refusal{name + ": la trave ha gli appoggi da 0 a " + std::to_string(n)};
        const BeamEnds ends = input.beam.ends;
        if ((settlement.support == 0 && ends.left == BeamEnd::cantilever) ||
            (settlement.support == n && ends.right == BeamEnd::cantilever))
            return Refusal{name + ": è l'estremo libero di uno sbalzo, non un appoggio"};
        // Supports run from 0 to n, one more than the spans; only this one is moved.
        std::vector<double> imposed(at(n) + 1, 0.0);
        imposed[at(settlement.support)] = settlement.value;
        Outcome<BeamSolution> solved =
            solveContinuousBeam(input.beam, std::vector<SpanLoading>(at(n)), imposed);
        if (!solved) return Refusal{name + ", " + solved.refusal()};
        BeamSolution& solution = *solved;
        for (int k = 0; k <= n; ++k)
            if (isRedistributableSupport(k, n, input.beam.ends)) solution.supportMoment[at(k)] *= rules.redistribution;
        beam.settlementMoment.push_back(std::move(solution.supportMoment));
        beam.settlementDisplacement.push_back(std::move(solution.supportDisplacement));
    }
    // A term is what takes a factor of its own. Permanent actions under the wholeBeam rule take
    // one for the whole beam, the others one per span. On three spans, one permanent and one
    // variable action then give 1 + 3 = 4 terms, and a settlement adds a fifth.
    for (std::size_t a = 0; a < input.actions.size(); ++a) {
        const int action = static_cast<int>(a);
        if (!isVariable(input.actions[a]) && rules.combination.permanents == PermanentRule::wholeBeam)
            beam.terms.push_back({action, 0});
        else
            for (int s = 1; s <= n; ++s) beam.terms.push_back({action, s});
    }
    // A settlement index from 0 up marks these terms; code elsewhere tells them from load terms by
    // that sign before reading action or span.
    for (std::size_t i = 0; i < input.settlements.size(); ++i)
        beam.terms.push_back(EnvelopeTerm{.settlement = static_cast<int>(i)});
    beam.leaders = leaderChoices(rules.combination, input.actions);
    // This must follow the last push to beam.terms: each row needs a pair for every term, and
    // worstPick reads them by the same index.
    for (int leader : beam.leaders) beam.termFactors.push_back(factorsWithLeader(beam, leader));
    return beam;
}

// Moments at supports 0 to n as the sum of factor times unit moment, redistribution included. The
// arrangement must have a factor for each action and span and for each settlement, as
// arrangementOf makes it.
std::vector<double> supportMomentsUnder(const CombinedBeam& beam, const Arrangement& arrangement) {
    const int n = spanCount(beam);
    std::vector<double> m(at(n) + 1, 0.0);
    for (std::size_t a = 0; a < beam.unitMoment.size(); ++a)
        for (int s = 1; s <= n; ++s) {
            const double f = arrangement.factor[a][at(s - 1)];
            for (int k = 0; k <= n; ++k) m[at(k)] += f * beam.unitMoment[a][at(s - 1)][at(k)];
        }
    for (std::size_t i = 0; i < beam.settlementMoment.size(); ++i)
        for (int k = 0; k <= n; ++k) m[at(k)] += arrangement.settlementFactor[i] * beam.settlementMoment[i][at(k)];
    return m;
}

// The span with its factored loading and end moments under one arrangement. The loading comes from
// this span alone, the end moments from the loads on all the spans, which is why the inner loop
// runs over the whole beam.
LoadedSpan spanUnder(const CombinedBeam& beam, const Arrangement& arrangement, int span) {
    LoadedSpan s;
    s.length = lengthOf(beam, span);
    for (std::size_t a = 0; a < beam.input.loads.size(); ++a) {
        const std::vector<double>& factor = arrangement.factor[a];
        addTo(s.loading, scaled(beam.input.loads[a][at(span - 1)], factor[at(span - 1)]));
        for (std::size_t t = 0; t < factor.size(); ++t) {
            s.ms += factor[t] * beam.unitMoment[a][t][at(span - 1)];
            s.md += factor[t] * beam.unitMoment[a][t][at(span)];
        }
    }
    for (std::size_t i = 0; i < beam.settlementMoment.size(); ++i) {
        s.ms += arrangement.settlementFactor[i] * beam.settlementMoment[i][at(span - 1)];
        s.md += arrangement.settlementFactor[i] * beam.settlementMoment[i][at(span)];
    }
    return s;
}

ExactEnvelope exactEnvelope(const CombinedBeam& beam) {
    ExactEnvelope e;
    const int n = spanCount(beam);
    for (int k = 0; k <= n; ++k) {
        const std::vector<double> v =
            termValues(beam, [&](const EnvelopeTerm& t) { return termSupportMoment(beam, t, k); });
        // At a support only the least moment is sought. The place is written as 0, which suits a
        // copy made for a span's left end.
        const Found f = found(beam, pickAt(beam, v, false), 0);
        e.values.support.push_back(f.value);
        e.support.push_back(f.arrangement);
    }
    for (int s = 1; s <= n; ++s) {
        const SpanTerms terms = spanTerms(beam, s);
        const double length = lengthOf(beam, s);
        std::vector<double> left;
        std::vector<double> right;
        // The shear is the slope of the moment, so the end shears are the slopes of the first
        // piece at 0 and of the last piece at the length.
        for (const Polynomial& q : terms.termMoment.front()) left.push_back(q.slopeAt(0));
        for (const Polynomial& q : terms.termMoment.back()) right.push_back(q.slopeAt(length));
        const Found greatest = spanMomentExtreme(beam, terms, true);
        const Found least = spanMomentExtreme(beam, terms, false);
        const Found leftGreatest = found(beam, pickAt(beam, left, true), 0);
        const Found leftLeast = found(beam, pickAt(beam, left, false), 0);
        const Found rightGreatest = found(beam, pickAt(beam, right, true), length);
        const Found rightLeast = found(beam, pickAt(beam, right, false), length);

        SpanEnvelope values;
        values.greatestMoment = greatest.value;
        values.leastMoment = least.value;
        values.left = {e.values.support[at(s - 1)], leftGreatest.value, leftLeast.value};
        values.right = {e.values.support[at(s)], rightGreatest.value, rightLeast.value};
        // The copy from the support carries 0 as its place; seen from this span, the right support
        // lies at its length.
        values.right.leastMoment.at = length;
        e.values.span.push_back(values);
        // In the same order as the values above: moments, left shears, right shears, the greatest
        // before the least.
        e.span.push_back({greatest.arrangement, least.arrangement, leftGreatest.arrangement, leftLeast.arrangement,
                          rightGreatest.arrangement, rightLeast.arrangement});
    }
    // Called once values and arrangements are complete for the whole beam.
    addConcomitants(beam, e);
    return e;
}

// Works out the span's terms for a single point. For several points on one span, envelopeAlong
// does that work once for all of them.
EnvelopeAt envelopeAt(const CombinedBeam& beam, int span, double x) { return envelopeAlong(beam, span, {x}).front(); }

std::vector<EnvelopeAt> envelopeAlong(const CombinedBeam& beam, int span, const std::vector<double>& x) {
    return envelopeAlongTerms(beam, spanTerms(beam, span), x);
}

namespace {
// kNm: a greatest moment at or under this is rounding about zero, not sagging.
constexpr double sagThreshold = 1e-9;
}  // namespace

// Collects the arrangements behind the least support moments and the greatest span moments. Equal
// ones are merged: if one arrangement governs support 1 and span 3, it appears once with both
// listed. Supports are taken before spans, and the position in the result plus 1 is the condition
// number used when the extremes are named.
std::vector<CriticalArrangement> criticalArrangements(const CombinedBeam& beam, const ExactEnvelope& envelope) {
    std::vector<CriticalArrangement> out;
    const auto add = [&](const Arrangement& a, int support, int span) {
        auto same = std::find_if(out.begin(), out.end(), [&](const CriticalArrangement& c) { return c.arrangement == a; });
        // The insertion may move the vector's storage, so same is taken from what insert returns
        // and is used only until the next call.
        if (same == out.end()) same = out.insert(out.end(), CriticalArrangement{a, {}, {}});
        // The caller passes -1 for no support and 0 for no span, as support 0 is a real one while
        // spans start from 1.
        if (support >= 0) same->supports.push_back(support);
        if (span > 0) same->spans.push_back(span);
    };
    const int n = spanCount(beam);
    const BeamEnds ends = beam.input.beam.ends;
    for (int k = 0; k <= n; ++k) {
        // Inner supports take part whatever the ends are; an end support only when it is fixed.
        const bool takesMoment = (k > 0 && k < n) || (k == 0 && ends.left == BeamEnd::fixed) ||
                                 (k == n && ends.right == BeamEnd::fixed);
        if (takesMoment) add(envelope.support[at(k)], k, 0);
    }
    // A span no arrangement sags (a cantilever's) has no greatest moment worth a
    // condition: its "Mmax" would be nothing but the moment at its free end.
    for (int s = 1; s <= n; ++s) {
        const std::optional<Extreme>& greatest = envelope.values.span[at(s - 1)].greatestMoment;
        if (greatest && greatest->value > sagThreshold) add(envelope.span[at(s - 1)].greatestMoment, -1, s);
    }
    return out;
}

std::vector<std::vector<LoadedSpan>> spansUnderEach(const CombinedBeam& beam,
                                                    const std::vector<CriticalArrangement>& arrangements) {
    std::vector<std::vector<LoadedSpan>> out;
    for (const CriticalArrangement& a : arrangements) {
        std::vector<LoadedSpan> row;
        for (int s = 1; s <= spanCount(beam); ++s) row.push_back(spanUnder(beam, a.arrangement, s));
        out.push_back(std::move(row));
    }
    return out;
}

Envelope envelopeOfConditions(const CombinedBeam& beam, const ExactEnvelope& envelope,
                              const std::vector<CriticalArrangement>& conditions) {
    // Naming works on a copy, so the exact envelope can be matched again with another list of
    // conditions.
    Envelope e = envelope.values;
    nameConditions(beam, conditions, e);
    return e;
}

// The envelope of the shear just left and just right of every point load inside a span, each
// extreme with its condition where one matches. Loads of zero force or at the span's ends are
// passed over, and a span with no load left gives no entries.
std::vector<PointShearEnvelope> pointLoadShears(const CombinedBeam& beam,
                                                const std::vector<CriticalArrangement>& conditions) {
    std::vector<PointShearEnvelope> out;
    const int n = spanCount(beam);
    for (int s = 1; s <= n; ++s) {
        const double length = lengthOf(beam, s);
        std::vector<double> places;
        for (const auto& loads : beam.input.loads)
            for (const PointLoad& p : loads[at(s - 1)].points)
                if (p.force != 0 && p.distance > 0 && p.distance < length) places.push_back(p.distance);
        std::sort(places.begin(), places.end());
        // Loads of several actions at the same distance make one place. Only exactly equal
        // distances are merged.
        places.erase(std::unique(places.begin(), places.end()), places.end());
        if (places.empty()) continue;
        // The span's terms, and each condition's moment on the same pieces, worked
        // out once for every place: the shear on either side of a place is the slope
        // of the piece there.
        const SpanTerms terms = spanTerms(beam, s);
        const std::vector<EnvelopeAt> envelope = envelopeAlongTerms(beam, terms, places);
        // Cut at terms.x rather than at each condition's own breakpoints, so that one piece index
        // serves for the terms and for the conditions alike.
        std::vector<std::vector<Polynomial>> written;
        for (const CriticalArrangement& c : conditions)
            written.push_back(momentOnPieces(spanUnder(beam, c.arrangement, s), terms.x));
        for (std::size_t i = 0; i < places.size(); ++i) {
            const double x = places[i];
            const EnvelopeAt& e = envelope[i];
            PointShearEnvelope p{s, x, {e.shearLeftMax, x, 0, std::nullopt}, {e.shearLeftMin, x, 0, std::nullopt}, {e.shearRightMax, x, 0, std::nullopt},
                                 {e.shearRightMin, x, 0, std::nullopt}};
            // At a load standing at 2 m these are the piece ending there and the one starting
            // there; their slopes differ by the load's jump.
            const std::size_t leftPiece = pieceLeftOf(terms, x), rightPiece = pieceRightOf(terms, x);
            const auto left = [&](std::size_t w) { return written[w][leftPiece].slopeAt(x); };
            const auto right = [&](std::size_t w) { return written[w][rightPiece].slopeAt(x); };
            nameCondition(p.leftGreatest, left, written.size());
            nameCondition(p.leftLeast, left, written.size());
            nameCondition(p.rightGreatest, right, written.size());
            nameCondition(p.rightLeast, right, written.size());
            addConcomitants(beam, p);
            out.push_back(p);
        }
    }
    return out;
}

namespace {
// One branch of the envelope on one piece of a span: between the roots of the terms'
// values each term keeps its worse factor, so each leader's envelope there is one
// polynomial, and the branch is the greatest (least) of the leaders'.
void branchOnPiece(const CombinedBeam& beam, const std::vector<Polynomial>& term, double from, double to,
                   bool greatest, EnvelopeBranch& out) {
    // The cuts are made at the roots of the values passed in, moments or shears, because the
    // factors depend on the sign of that very quantity.
    std::vector<double> cut = {from, to};
    for (const Polynomial& q : term) addRootsInside(q, from, to, cut);
    std::sort(cut.begin(), cut.end());
    cut.erase(std::unique(cut.begin(), cut.end()), cut.end());
    // Reused from one interval to the next: each leader's entry is overwritten before
    // upperEnvelope reads it.
    std::vector<Polynomial> leaders(beam.leaders.size());
    for (std::size_t i = 0; i + 1 < cut.size(); ++i) {
        // At the middle a term has the sign it keeps over the interval, while at a cut it may be 0
        // and tell nothing.
        const double mid = (cut[i] + cut[i + 1]) / 2;
        for (std::size_t l = 0; l < beam.leaders.size(); ++l) {
            const std::vector<FactorPair>& pairs = beam.termFactors[l];
            Polynomial sum;
            for (std::size_t t = 0; t < term.size(); ++t) {
                const double f = worseFactor(pairs[t], term[t].at(mid), greatest);
                sum.c0 += f * term[t].c0;
                sum.c1 += f * term[t].c1;
                sum.c2 += f * term[t].c2;
                sum.c3 += f * term[t].c3;
            }
            leaders[l] = sum;
        }
        // Intervals must be handed over from left to right, as upperEnvelope appends to out and
        // may join a piece to the last one there. It also cuts where one leader overtakes another,
        // which the roots of the terms do not show.
        upperEnvelope(leaders, cut[i], cut[i + 1], greatest, out);
    }
}
}  // namespace

// The four branches of each span as exact polynomials, by the same choice of factors as
// spanMomentExtreme but keeping the whole curve instead of its extreme.
std::vector<SpanEnvelopeCurves> envelopeBranchesOf(const CombinedBeam& beam) {
    std::vector<SpanEnvelopeCurves> out;
    const int n = spanCount(beam);
    for (int s = 1; s <= n; ++s) {
        const SpanTerms terms = spanTerms(beam, s);
        SpanEnvelopeCurves curves;
        for (std::size_t piece = 0; piece < terms.termMoment.size(); ++piece) {
            const double from = terms.x[piece], to = terms.x[piece + 1];
            const std::vector<Polynomial>& moment = terms.termMoment[piece];
            // Shears change sign at other places than moments, so they are cut and factored on
            // their own: the shear branch is not the slope of the moment branch.
            std::vector<Polynomial> shear;
            for (const Polynomial& q : moment) shear.push_back(q.slope());
            branchOnPiece(beam, moment, from, to, true, curves.greatestMoment);
            branchOnPiece(beam, moment, from, to, false, curves.leastMoment);
            branchOnPiece(beam, shear, from, to, true, curves.greatestShear);
            branchOnPiece(beam, shear, from, to, false, curves.leastShear);
        }
        out.push_back(std::move(curves));
    }
    return out;
}
