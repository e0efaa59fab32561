/*
 * Looks a concrete class up by name in one fixed table and derives from its strength the modulus
 * that, with a section's sides, gives a bending stiffness.
 */
#include "analysis/concrete.h"

#include <cmath>

#include "base/number_text.h"

const std::vector<ConcreteClass>& concreteClasses() {
    // Built once, on the first call; the names view string literals, so copies of a class stay
    // valid.
    static const std::vector<ConcreteClass> classes = {
        {"C8/10", 8},   {"C12/15", 12}, {"C16/20", 16}, {"C20/25", 20}, {"C25/30", 25}, {"C28/35", 28},
        {"C30/37", 30}, {"C32/40", 32}, {"C35/45", 35}, {"C40/50", 40}, {"C45/55", 45}, {"C50/60", 50},
        {"C55/67", 55}, {"C60/75", 60}, {"C70/85", 70}, {"C80/95", 80}, {"C90/105", 90}};
    return classes;
}

std::optional<ConcreteClass> concreteClassNamed(std::string_view name) {
    for (const ConcreteClass& c : concreteClasses())
        if (sameWordInEitherCase(name, c.name)) return c;
    return std::nullopt;
}

// C25/30 gives 22000 * 3.3^0.3, about 31476 MPa.
double secantModulus(const ConcreteClass& concrete) { return 22000 * std::pow((concrete.fck + 8) / 10, 0.3); }

double rectangleStiffness(double modulusMPa, double width, double height) {
    // MPa is 1000 kN/m^2.
    return modulusMPa * 1000 * width * height * height * height / 12;
}
