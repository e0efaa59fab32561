#pragma once
// An independent solver of a continuous beam for the tests: the direct stiffness
// method with two degrees of freedom (deflection, rotation) at every node, the
// textbook fixed-end forces of a uniform load (w L^2 / 12) and of a point load
// (P a b^2 / L^2, P a^2 b / L^2), a patch load integrated from the point load's by
// Simpson's rule (exact: the point formulas are cubics in the load's position), a
// trapezoid by three-point Gauss (exact to degree 5, the point formulas times a
// linear load), a couple by its own closed form, springs as stiffness on a node's
// deflection, settlements as prescribed deflections, and dense Gaussian
// elimination; nodes inside the spans, resting on nothing, to read deflections
// there, and the nodal force every support takes. Nothing of the program's
// three-moment solver is used.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace stiffness_reference {

struct Point {
    double distance;  // m from the element's left node
    double force;     // kN downwards
};
struct Patch {
    double from;
    double to;
    double load;  // kN/m downwards
};
struct Trapezoid {
    double from;
    double to;
    double loadFrom;  // kN/m downwards at from
    double loadTo;    // and at to
};
struct Couple {
    double distance;
    double moment;  // kNm clockwise
};
struct Element {
    double length;
    double ei;
    double uniform;
    std::vector<Point> points;
    std::vector<Patch> patches;
    std::vector<Trapezoid> trapezoids;
    std::vector<Couple> couples;
};

enum class End { pinned, fixed, free };

// Fixed-end reactions of an element (upwards forces, counter-clockwise moments):
// left force, left moment, right force, right moment.
struct EndForces {
    double f1 = 0;
    double m1 = 0;
    double f2 = 0;
    double m2 = 0;
};

inline EndForces pointFixedEnd(double l, double a, double p) {
    const double b = l - a;
    return {p * b * b * (3 * a + b) / (l * l * l), p * a * b * b / (l * l), p * a * a * (a + 3 * b) / (l * l * l),
            -p * a * a * b / (l * l)};
}

// A clockwise couple C at a, b = L - a: the bending moments at the fixed ends are
// C b (2a - b) / L^2 and C a (a - 2b) / L^2, the reactions -+6 C a b / L^3.
inline EndForces coupleFixedEnd(double l, double a, double c) {
    const double b = l - a;
    const double force = 6 * c * a * b / (l * l * l);
    return {-force, -c * b * (2 * a - b) / (l * l), force, c * a * (a - 2 * b) / (l * l)};
}

inline EndForces fixedEndForces(const Element& e) {
    const double l = e.length;
    EndForces f{e.uniform * l / 2, e.uniform * l * l / 12, e.uniform * l / 2, -e.uniform * l * l / 12};
    auto add = [&](const EndForces& g, double weight) {
        f.f1 += weight * g.f1;
        f.m1 += weight * g.m1;
        f.f2 += weight * g.f2;
        f.m2 += weight * g.m2;
    };
    for (const Point& p : e.points) add(pointFixedEnd(l, p.distance, p.force), 1);
    for (const Patch& p : e.patches) {
        const int panels = 8;  // even
        const double h = (p.to - p.from) / panels;
        for (int i = 0; i <= panels; ++i) {
            const double weight = (i == 0 || i == panels) ? 1 : (i % 2 == 1 ? 4 : 2);
            add(pointFixedEnd(l, p.from + i * h, p.load), weight * h / 3);
        }
    }
    for (const Trapezoid& t : e.trapezoids) {
        const double half = (t.to - t.from) / 2, mid = (t.from + t.to) / 2;
        const double node[3] = {-std::sqrt(0.6), 0, std::sqrt(0.6)};
        const double weight[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9};
        for (int i = 0; i < 3; ++i) {
            const double s = (node[i] + 1) / 2;
            add(pointFixedEnd(l, mid + half * node[i], t.loadFrom + (t.loadTo - t.loadFrom) * s), weight[i] * half);
        }
    }
    for (const Couple& c : e.couples) add(coupleFixedEnd(l, c.distance, c.moment), 1);
    return f;
}

// Solves A x = b by Gaussian elimination with partial pivoting.
inline std::vector<double> solveDense(std::vector<std::vector<double>> a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double w = a[r][c] / a[c][c];
            for (std::size_t k = c; k < n; ++k) a[r][k] -= w * a[c][k];
            b[r] -= w * b[c];
        }
    }
    std::vector<double> x(n);
    for (std::size_t r = n; r-- > 0;) {
        double s = b[r];
        for (std::size_t k = r + 1; k < n; ++k) s -= a[r][k] * x[k];
        x[r] = s / a[r][r];
    }
    return x;
}

// The end moments of every element and the deflection of every node (m,
// downwards).
struct Solution {
    std::vector<std::pair<double, double>> moments;
    std::vector<double> deflection;
    std::vector<double> reaction;  // kN upwards at every node, 0 where it rests on nothing
};

// The bending moments (positive when they stretch the lower fibres) at both ends of
// every element. The outer nodes are held as the two ends say; every inner node
// rests on a support. Node i joins elements i - 1 and i. With spring[i] > 0 (kN/m)
// node i's support is a spring instead of a rigid one (a fixed end still does not
// turn); settlement[i] (m, downwards) is the prescribed deflection of a rigid
// support, or that of a spring's foot. Either may be empty. An inner node i with
// loose[i] rests on nothing.
inline Solution solveOnSupports(const std::vector<Element>& elements, End left, End right,
                                const std::vector<double>& spring, const std::vector<double>& settlement,
                                const std::vector<bool>& loose = {});

inline std::vector<std::pair<double, double>> solve(const std::vector<Element>& elements, End left, End right) {
    return solveOnSupports(elements, left, right, {}, {}).moments;
}

inline Solution solveOnSupports(const std::vector<Element>& elements, End left, End right,
                                const std::vector<double>& spring, const std::vector<double>& settlement,
                                const std::vector<bool>& loose) {
    const std::size_t n = elements.size();
    const std::size_t dofs = 2 * (n + 1);  // v0, r0, v1, r1, ...
    std::vector<std::vector<double>> k(dofs, std::vector<double>(dofs, 0.0));
    std::vector<double> load(dofs, 0.0);
    for (std::size_t e = 0; e < n; ++e) {
        const double l = elements[e].length;
        const double c = elements[e].ei / (l * l * l);
        const double ke[4][4] = {{12 * c, 6 * l * c, -12 * c, 6 * l * c},
                                 {6 * l * c, 4 * l * l * c, -6 * l * c, 2 * l * l * c},
                                 {-12 * c, -6 * l * c, 12 * c, -6 * l * c},
                                 {6 * l * c, 2 * l * l * c, -6 * l * c, 4 * l * l * c}};
        const std::size_t map[4] = {2 * e, 2 * e + 1, 2 * e + 2, 2 * e + 3};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) k[map[i]][map[j]] += ke[i][j];
        const EndForces f = fixedEndForces(elements[e]);
        const double fe[4] = {f.f1, f.m1, f.f2, f.m2};
        for (int i = 0; i < 4; ++i) load[map[i]] -= fe[i];
    }
    std::vector<bool> held(dofs, false);
    for (std::size_t node = 1; node < n; ++node) held[2 * node] = node >= loose.size() || !loose[node];
    held[0] = left != End::free;
    held[1] = left == End::fixed;
    held[2 * n] = right != End::free;
    held[2 * n + 1] = right == End::fixed;
    // The dofs' values where they are prescribed: v is upwards.
    std::vector<double> d(dofs, 0.0);
    for (std::size_t node = 0; node <= n; ++node) {
        const double sink = node < settlement.size() ? settlement[node] : 0;
        if (node < spring.size() && spring[node] > 0) {
            held[2 * node] = false;
            k[2 * node][2 * node] += spring[node];
            load[2 * node] -= spring[node] * sink;
        } else if (held[2 * node]) {
            d[2 * node] = -sink;
        }
    }

    std::vector<std::size_t> freeDofs;
    for (std::size_t dof = 0; dof < dofs; ++dof)
        if (!held[dof]) freeDofs.push_back(dof);
    std::vector<std::vector<double>> kr(freeDofs.size(), std::vector<double>(freeDofs.size()));
    std::vector<double> lr(freeDofs.size());
    for (std::size_t i = 0; i < freeDofs.size(); ++i) {
        lr[i] = load[freeDofs[i]];
        for (std::size_t dof = 0; dof < dofs; ++dof)
            if (held[dof]) lr[i] -= k[freeDofs[i]][dof] * d[dof];
        for (std::size_t j = 0; j < freeDofs.size(); ++j) kr[i][j] = k[freeDofs[i]][freeDofs[j]];
    }
    const std::vector<double> xr = solveDense(kr, lr);
    for (std::size_t i = 0; i < freeDofs.size(); ++i) d[freeDofs[i]] = xr[i];

    std::vector<std::pair<double, double>> moments;
    std::vector<double> reaction(n + 1, 0.0);
    for (std::size_t e = 0; e < n; ++e) {
        const double l = elements[e].length;
        const double c = elements[e].ei / (l * l * l);
        const double v1 = d[2 * e], r1 = d[2 * e + 1], v2 = d[2 * e + 2], r2 = d[2 * e + 3];
        const EndForces f = fixedEndForces(elements[e]);
        const double m1 = c * (6 * l * v1 + 4 * l * l * r1 - 6 * l * v2 + 2 * l * l * r2) + f.m1;
        const double m2 = c * (6 * l * v1 + 2 * l * l * r1 - 6 * l * v2 + 4 * l * l * r2) + f.m2;
        moments.push_back({-m1, m2});
        // What the nodes push up on the element's ends, which their supports take.
        reaction[e] += c * (12 * v1 + 6 * l * r1 - 12 * v2 + 6 * l * r2) + f.f1;
        reaction[e + 1] += c * (-12 * v1 - 6 * l * r1 + 12 * v2 - 6 * l * r2) + f.f2;
    }
    std::vector<double> deflection;
    for (std::size_t node = 0; node <= n; ++node) deflection.push_back(-d[2 * node]);
    return {moments, deflection, reaction};
}

// The same with every element cut into pieces equal parts, the new nodes loose:
// node p j + i is i parts into element j (a point load or a couple on a cut goes
// to the part before it, at its end).
inline Solution solveAtInnerNodes(const std::vector<Element>& elements, End left, End right,
                                  const std::vector<double>& spring, const std::vector<double>& settlement,
                                  std::size_t pieces) {
    std::vector<Element> parts;
    std::vector<double> partSpring, partSettlement;
    std::vector<bool> loose;
    const auto node = [&](const std::vector<double>& v, std::size_t j) { return j < v.size() ? v[j] : 0; };
    for (std::size_t j = 0; j < elements.size(); ++j) {
        const Element& e = elements[j];
        const double h = e.length / static_cast<double>(pieces);
        for (std::size_t i = 0; i < pieces; ++i) {
            const double from = h * static_cast<double>(i), to = i + 1 == pieces ? e.length : from + h;
            Element part{to - from, e.ei, e.uniform, {}, {}, {}, {}};
            const auto onPart = [&](double x) { return (x > from || (i == 0 && x == from)) && x <= to; };
            for (const Point& p : e.points)
                if (onPart(p.distance)) part.points.push_back({p.distance - from, p.force});
            for (const Couple& c : e.couples)
                if (onPart(c.distance)) part.couples.push_back({c.distance - from, c.moment});
            for (const Patch& p : e.patches)
                if (p.from < to && p.to > from)
                    part.patches.push_back({std::max(p.from, from) - from, std::min(p.to, to) - from, p.load});
            for (const Trapezoid& t : e.trapezoids)
                if (t.from < to && t.to > from) {
                    const auto load = [&](double x) { return t.loadFrom + (t.loadTo - t.loadFrom) * (x - t.from) / (t.to - t.from); };
                    const double a = std::max(t.from, from), b = std::min(t.to, to);
                    part.trapezoids.push_back({a - from, b - from, load(a), load(b)});
                }
            parts.push_back(part);
            partSpring.push_back(i == 0 ? node(spring, j) : 0);
            partSettlement.push_back(i == 0 ? node(settlement, j) : 0);
            loose.push_back(i != 0);
        }
    }
    partSpring.push_back(node(spring, elements.size()));
    partSettlement.push_back(node(settlement, elements.size()));
    loose.push_back(false);
    return solveOnSupports(parts, left, right, partSpring, partSettlement, loose);
}

}  // namespace stiffness_reference
