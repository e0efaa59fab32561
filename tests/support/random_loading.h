#pragma once
// Random loadings of a span for the tests of the solver and the envelope: a uniform
// load (or none), up to three point loads anywhere on the span, up to three patches
// between two random points, every value drawn from [low, high].

#include <algorithm>
#include <random>

#include "analysis/span_loading.h"

inline SpanLoading randomLoading(std::mt19937& random, double length, double low, double high) {
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_real_distribution<double> value(low, high);
    std::uniform_int_distribution<int> count(0, 3);
    SpanLoading l;
    l.uniform = count(random) == 0 ? 0 : value(random);
    for (int i = count(random); i > 0; --i) l.points.push_back({length * unit(random), value(random)});
    for (int i = count(random); i > 0; --i) {
        const double a = length * unit(random);
        const double b = length * unit(random);
        if (a != b) l.patches.push_back({std::min(a, b), std::max(a, b), value(random)});
    }
    return l;
}
