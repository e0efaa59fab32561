// The NTC combination of a data file's beam: the hand case written condition by
// condition, and seeded random beams with pinned, fixed and overhanging ends whose
// written conditions are arrangements (each span's q a sum of one factor per
// action) and whose extremes, read from the written file, are the envelope's.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/ntc_combination.h"
#include "analysis/span_results.h"
#include "beam/beam_model.h"
#include "beam/condition_fields.h"
#include "tests/support/beam_samples.h"

namespace {

constexpr BeamEnd pinned = BeamEnd::pinned;
constexpr BeamEnd fixed = BeamEnd::fixed;
constexpr BeamEnd cantilever = BeamEnd::cantilever;

// The category's psi goes to the variable actions alone; permanent ones keep what actionNamed gave
// them. Both lookups are dereferenced unchecked, so the names and the category must be known
// words.
std::vector<Action> actionsNamed(const std::vector<std::string>& names, const char* category = "A") {
    std::vector<Action> actions;
    for (const std::string& n : names) {
        Action a = *actionNamed(n);
        if (isVariable(a)) a.psi = categoryNamed(category)->psi;
        actions.push_back(a);
    }
    return actions;
}

// What combina does with a data file: the record's model combined, the critical
// conditions written into the record's six-cell fields.
struct CombinedFile {
    NtcCombination c;
    BeamData beam;
};
Outcome<CombinedFile> combinedFile(const BeamData& input, const std::vector<Action>& actions, BeamEnds ends,
                                   const EnvelopeRules& rules = {}) {
    Outcome<NtcCombination> c = combineNtc(modelOf(input), actions, ends, {}, rules);
    if (!c) return c.refused();
    Outcome<BeamData> written = recordWithConditions(input, c->conditions, "condizione di carico");
    if (!written) return written.refused();
    return CombinedFile{std::move(*c), std::move(*written)};
}

// Two spans of 5 m, G1 = Q = 10: the conditions 1,3 G1 + 1,5 Q = 28 or 1,0 G1 = 10
// span by span; support 1 under 28 on both is -28 x 25 / 8 = -87.5, under 28 and 10
// -(28 + 10) x 25 / 16 = -59.375.
TEST(NtcCombination, TheHandCaseWritesThreeConditions) {
    const Outcome<CombinedFile> file =
        combinedFile(beamOf({5, 5}, {{10, 10}, {10, 10}}), actionsNamed({"G1", "Q"}), {pinned, pinned});
    ASSERT_TRUE(file) << file.refusal();
    const NtcCombination& c = file->c;
    // The engine's conditions are exact; the file's are cut to their six cells.
    const double exact[3][2][3] = {{{28, 0, -87.5}, {28, -87.5, 0}},
                                   {{28, 0, -59.375}, {10, -59.375, 0}},
                                   {{10, 0, -59.375}, {28, -59.375, 0}}};
    ASSERT_EQ(c.conditions.size(), 3u);
    for (std::size_t cond = 0; cond < 3; ++cond)
        for (std::size_t s = 0; s < 2; ++s) {
            ASSERT_EQ(c.conditions[cond].size(), 2u);
            EXPECT_NEAR(c.conditions[cond][s].q, exact[cond][s][0], 1e-12) << cond << " " << s;
            EXPECT_NEAR(c.conditions[cond][s].ms, exact[cond][s][1], 1e-12) << cond << " " << s;
            EXPECT_NEAR(c.conditions[cond][s].md, exact[cond][s][2], 1e-12) << cond << " " << s;
        }
    const BeamData& written = file->beam;
    ASSERT_EQ(written.conditionCount, 3);
    EXPECT_EQ(written.conditionCountText, "3");
    // The lengths' texts and the drawing options are the input's.
    EXPECT_EQ(written.spanLengthText[2], "5");
    EXPECT_EQ(written.options.reservedValue, 4.5f);
    EXPECT_EQ(written.options.drawShear, "N");
    const char* expected[3][2][3] = {{{"28", "0", "-87.5"}, {"28", "-87.5", "0"}},
                                     {{"28", "0", "-59.38"}, {"10", "-59.38", "0"}},
                                     {{"10", "0", "-59.38"}, {"28", "-59.38", "0"}}};
    for (int cond = 1; cond <= 3; ++cond)
        for (int s = 1; s <= 2; ++s) {
            const SpanLoad& l = written.loads(s, cond);
            EXPECT_EQ(l.qText, expected[cond - 1][s - 1][0]) << cond << " " << s;
            EXPECT_EQ(l.msText, expected[cond - 1][s - 1][1]) << cond << " " << s;
            EXPECT_EQ(l.mdText, expected[cond - 1][s - 1][2]) << cond << " " << s;
        }
    const Envelope& e = c.envelope;
    ASSERT_EQ(e.support.size(), 3u);
    ASSERT_EQ(e.span.size(), 2u);
    EXPECT_NEAR(e.support[1].value, -87.5, 1e-9);
    EXPECT_EQ(e.support[1].condition, 1);
    // A pinned end: 0 under every condition, the first counts.
    EXPECT_EQ(e.support[0].value, 0);
    EXPECT_EQ(e.support[0].condition, 1);
    EXPECT_NEAR(e.span[0].greatestMoment->value, 58.125 * 58.125 / 56, 1e-9);
    EXPECT_EQ(e.span[0].greatestMoment->condition, 2);
    EXPECT_EQ(e.span[1].greatestMoment->condition, 3);
    // The least moment of span 1 is over support 1.
    EXPECT_EQ(e.span[0].leastMoment->at, 5);
    EXPECT_NEAR(e.span[0].leastMoment->value, -87.5, 1e-9);
    EXPECT_EQ(e.span[0].leastMoment->condition, 1);
    EXPECT_EQ(e.span[0].right.leastMoment.condition, 1);
    // Span 1 at x = 0: the greatest shear 58.125 with condition 2; the least, span 1 at
    // its least (10) beside span 2 at its most (28), is condition 3.
    EXPECT_NEAR(e.span[0].left.greatestShear->value, 58.125, 1e-9);
    EXPECT_EQ(e.span[0].left.greatestShear->condition, 2);
    EXPECT_NEAR(e.span[0].left.leastShear->value, 10 * 2.5 - (10 + 28) * 25 / 16.0 / 5, 1e-9);
    EXPECT_EQ(e.span[0].left.leastShear->condition, 3);
    // At x = L of span 1, V = -q1 L / 2 + MB / L is greatest with both spans at 10:
    // -25 - 6.25 = -31.25, which no written condition gives.
    EXPECT_NEAR(e.span[0].right.greatestShear->value, -25 - 20 * 25 / 16.0 / 5, 1e-9);
    EXPECT_EQ(e.span[0].right.greatestShear->condition, 0);
    EXPECT_NEAR(e.span[0].right.leastShear->value, -87.5, 1e-9);
    EXPECT_EQ(e.span[0].right.leastShear->condition, 1);
}

TEST(NtcCombination, RefusesWhatCannotBeWritten) {
    struct RefusalCase {
        const char* name;
        BeamData input;
        std::vector<Action> actions;
        BeamEnds ends;
        const char* reason;
    };
    const RefusalCase cases[] = {
        {"fewer actions than conditions", beamOf({5, 5}, {{1, 1}, {1, 1}, {1, 1}}), actionsNamed({"G1", "Q"}),
         {pinned, pinned}, "ci vuole un'azione per ogni condizione di carico"},
        {"a q too wide", beamOf({5, 5}, {{1, 800000}, {1, 1}}), actionsNamed({"G1", "Q"}), {pinned, pinned},
         "condizione di carico 1, campata 2: q = 1040001,50 kN/m non entra nei sei caratteri del suo campo"},
        {"a mechanism", beamOf({5, 5}, {{1, 1}, {1, 1}}), actionsNamed({"G1", "Q"}), {cantilever, cantilever},
         "due campate entrambe a sbalzo sono un meccanismo: ruotano attorno al loro unico appoggio"},
    };
    for (const RefusalCase& c : cases) {
        const Outcome<CombinedFile> file = combinedFile(c.input, c.actions, c.ends);
        EXPECT_FALSE(file) << c.name;
        EXPECT_EQ(file.refusal(), c.reason) << c.name;
    }
    // The engine itself refuses all but the q too wide, which only a field cannot hold.
    const Outcome<NtcCombination> wide =
        combineNtc(modelOf(beamOf({5, 5}, {{1, 800000}, {1, 1}})), actionsNamed({"G1", "Q"}), {pinned, pinned}, {}, {});
    ASSERT_TRUE(wide) << wide.refusal();
    EXPECT_NEAR(wide->conditions[0][1].q, 1.3 * 800000 + 1.5, 1e-6);
}

// Whether q is a sum of one factor per action times its q, with one leader.
bool isAnArrangement(const CombinationRules& rules, const std::vector<Action>& actions, const std::vector<double>& qOf,
                     double q) {
    // -1 is tried as well, for combinations in which no variable action leads.
    std::vector<int> leaders = {-1};
    for (std::size_t a = 0; a < actions.size(); ++a)
        if (isVariable(actions[a])) leaders.push_back(static_cast<int>(a));
    // Each bit picks the unfavourable or the favourable factor of one action. Four actions with
    // two variable ones give 3 leaders * 16 patterns = 48 sums. One span is judged at a time, so
    // the leader is not compared between spans.
    for (int leader : leaders)
        for (unsigned bits = 0; bits < (1u << actions.size()); ++bits) {
            double sum = 0;
            for (std::size_t a = 0; a < actions.size(); ++a) {
                const FactorPair f = factorsOf(rules, actions[a], static_cast<int>(a) == leader);
                sum += ((bits >> a) & 1 ? f.unfavourable : f.favourable) * qOf[a];
            }
            // Half a hundredth, and the single the text reads back as.
            if (std::fabs(sum - q) <= 0.005 + 1e-6 * (1 + std::fabs(q))) return true;
        }
    return false;
}

TEST(NtcCombination, RandomBeamsWriteArrangementsWhoseExtremesAreTheEnvelope) {
    std::mt19937 random(2019);
    std::uniform_int_distribution<int> spanCount(1, 8);
    std::uniform_int_distribution<int> endKind(0, 2);
    std::uniform_real_distribution<float> length(1, 9);
    std::uniform_real_distribution<float> load(0, 40);
    const BeamEnd kinds[] = {pinned, fixed, cantilever};
    const std::vector<std::vector<std::string>> actionSets = {{"G1", "Q"}, {"G1", "G2", "Q"}, {"G1", "G2", "Q1", "Q2"}};
    const LimitState states[] = {LimitState::ultimate, LimitState::characteristic, LimitState::frequent,
                                 LimitState::quasiPermanent};
    int done = 0;
    for (int trial = 0; done < 60; ++trial) {
        const int n = spanCount(random);
        const BeamEnds ends{kinds[endKind(random)], kinds[endKind(random)]};
        const std::vector<std::string>& names = actionSets[static_cast<std::size_t>(trial) % actionSets.size()];
        std::vector<float> lengths;
        for (int s = 0; s < n; ++s) lengths.push_back(std::round(length(random) * 100) / 100);
        std::vector<std::vector<float>> q(names.size());
        for (auto& row : q)
            for (int s = 0; s < n; ++s) row.push_back(std::round(load(random) * 10) / 10);
        EnvelopeRules rules;
        rules.combination.state = states[static_cast<std::size_t>(trial / 3) % 4];
        rules.combination.permanents = trial % 2 == 0 ? PermanentRule::perSpan : PermanentRule::wholeBeam;
        if (rules.combination.state == LimitState::ultimate && trial % 5 == 0) rules.redistribution = 0.85;
        const std::vector<Action> actions = actionsNamed(names, trial % 4 == 0 ? "E" : "B");
        const Outcome<CombinedFile> file = combinedFile(beamOf(lengths, q), actions, ends, rules);
        if (file.refusal().find("meccanismo") != std::string::npos ||
            file.refusal().find("non ha appoggi") != std::string::npos)
            continue;
        ++done;
        SCOPED_TRACE("trial " + std::to_string(trial));
        ASSERT_TRUE(file) << file.refusal();
        const NtcCombination& c = file->c;
        const BeamData& w = file->beam;
        const int conditions = static_cast<int>(w.conditionCount);
        ASSERT_EQ(static_cast<std::size_t>(conditions), c.critical.size());
        ASSERT_LE(conditions, 2 * n + 1);

        // Every written q is an arrangement of the actions' q.
        for (int cond = 1; cond <= conditions; ++cond)
            for (int s = 1; s <= n; ++s) {
                std::vector<double> qOf;
                for (std::size_t a = 0; a < names.size(); ++a) qOf.push_back(q[a][static_cast<std::size_t>(s - 1)]);
                EXPECT_TRUE(isAnArrangement(rules.combination, actions, qOf, w.loads(s, cond).q))
                    << "condition " << cond << ", span " << s << ": q = " << w.loads(s, cond).q;
            }
        // The written file's extremes are the envelope's, to the rounding of q, MS and MD.
        const double tolerance = 0.02 * 81 + 0.02;
        std::vector<double> supportMin(static_cast<std::size_t>(n) + 1, HUGE_VAL);
        std::vector<double> spanMax(static_cast<std::size_t>(n), -HUGE_VAL);
        for (int cond = 1; cond <= conditions; ++cond)
            for (int s = 1; s <= n; ++s) {
                const SpanLoad& l = w.loads(s, cond);
                supportMin[static_cast<std::size_t>(s - 1)] = std::min<double>(supportMin[static_cast<std::size_t>(s - 1)], l.ms);
                supportMin[static_cast<std::size_t>(s)] = std::min<double>(supportMin[static_cast<std::size_t>(s)], l.md);
                spanMax[static_cast<std::size_t>(s - 1)] = std::max(
                    spanMax[static_cast<std::size_t>(s - 1)], spanExtremes({w.spanLength[s], l.q, l.ms, l.md}).largestMoment);
            }
        for (int k = 0; k <= n; ++k) {
            const bool takesMoment = (k > 0 && k < n) || (k == 0 && ends.left == fixed) || (k == n && ends.right == fixed);
            if (takesMoment) {
                EXPECT_NEAR(supportMin[static_cast<std::size_t>(k)], c.envelope.support[static_cast<std::size_t>(k)].value, tolerance)
                    << "support " << k;
            }
        }
        for (int s = 1; s <= n; ++s) {
            const double greatest = c.envelope.span[static_cast<std::size_t>(s - 1)].greatestMoment->value;
            // A span no arrangement sags has no condition of its own: the written
            // ones reach its greatest moment at most.
            if (greatest > 1e-9) {
                EXPECT_NEAR(spanMax[static_cast<std::size_t>(s - 1)], greatest, tolerance) << "span " << s;
                continue;
            }
            EXPECT_LE(spanMax[static_cast<std::size_t>(s - 1)], greatest + tolerance) << "span " << s;
            for (const CriticalArrangement& a : c.critical)
                EXPECT_EQ(std::count(a.spans.begin(), a.spans.end(), s), 0) << "span " << s << " hogs under every arrangement";
        }
        // Every value that names a condition is that condition's, as written.
        const auto expectWritten = [&](const Extreme& e, int span, double written) {
            if (e.condition == 0) return;
            EXPECT_NEAR(written, e.value, tolerance) << "span " << span << ", condition " << e.condition;
        };
        const auto spanOf = [&](int s, int cond) {
            const SpanLoad& l = w.loads(s, cond);
            return SpanState{w.spanLength[s], l.q, l.ms, l.md};
        };
        for (int k = 0; k <= n; ++k) {
            const Extreme& e = c.envelope.support[static_cast<std::size_t>(k)];
            ASSERT_LE(e.condition, conditions);
            if (e.condition > 0)
                expectWritten(e, 0, k < n ? w.loads(k + 1, e.condition).ms : w.loads(n, e.condition).md);
        }
        for (int s = 1; s <= n; ++s) {
            const SpanEnvelope& e = c.envelope.span[static_cast<std::size_t>(s - 1)];
            for (const Extreme* m : {&*e.greatestMoment, &*e.leastMoment})
                if (m->condition > 0) expectWritten(*m, s, momentAt(spanOf(s, m->condition), m->at));
            for (const Extreme* v : {&*e.left.greatestShear, &*e.left.leastShear})
                if (v->condition > 0) expectWritten(*v, s, leftShear(spanOf(s, v->condition)));
            for (const Extreme* v : {&*e.right.greatestShear, &*e.right.leastShear})
                if (v->condition > 0) expectWritten(*v, s, shearAt(spanOf(s, v->condition), w.spanLength[s]));
        }
    }
}

}  // namespace

// A written condition carries the exact values of its arrangement, each cut only by
// its own six cells: the moment it was written for, read back from the file, is the
// table's to the field's half hundredth. Solved again from loads cut to their texts
// it missed by more (-99,21 written beside -99,22 in the table, on a beam like this).
TEST(NtcCombination, AWrittenConditionGivesItsSupportsTableValueToTheField) {
    std::mt19937 random(2024);
    std::uniform_real_distribution<double> length(3, 7), load(5, 30);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        std::vector<float> lengths;
        for (int s = 0; s < 7; ++s) lengths.push_back(static_cast<float>(std::round(length(random) * 100) / 100));
        std::vector<std::vector<float>> q(4);
        for (auto& condition : q)
            for (int s = 0; s < 7; ++s) condition.push_back(static_cast<float>(std::round(load(random) * 100) / 100));
        const Outcome<CombinedFile> file =
            combinedFile(beamOf(lengths, q), actionsNamed({"G1", "G2", "Q1", "Q2"}, "B"), {trial % 2 ? fixed : pinned, pinned});
        ASSERT_TRUE(file) << file.refusal();
        const NtcCombination& c = file->c;
        for (std::size_t w = 0; w < c.critical.size(); ++w)
            for (int k : c.critical[w].supports) {
                const int condition = static_cast<int>(w) + 1;
                const SpanLoad& field = k >= 1 ? file->beam.loads(k, condition) : file->beam.loads(1, condition);
                const double written = k >= 1 ? field.md : field.ms;
                const std::string& text = k >= 1 ? field.mdText : field.msText;
                // Half the last decimal the six cells kept (two at most).
                const std::size_t point = text.find('.');
                const int decimals = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
                const double half = 0.5 * std::pow(10.0, -decimals);
                EXPECT_LE(std::fabs(written - c.envelope.support[static_cast<std::size_t>(k)].value), half * (1 + 1e-3))
                    << "support " << k << ", condition " << condition << ": " << text;
                if (k >= 1 && k < 7) {
                    EXPECT_EQ(file->beam.loads(k, condition).mdText, file->beam.loads(k + 1, condition).msText)
                        << "one support, one moment: support " << k;
                }
            }
    }
}
