#pragma once
// The concrete classes of the Italian building code (NTC 2018, Tab. 4.1.I) and the
// elastic modulus a beam's stiffness takes from one: Ecm = 22000 (fcm / 10)^0.3 MPa
// with fcm = fck + 8 MPa (11.2.10.3), the secant modulus of the uncracked section.

#include <optional>
#include <string_view>
#include <vector>

struct ConcreteClass {
    std::string_view name;  // "C25/30": fck on cylinders / Rck on cubes, MPa
    double fck = 0;         // MPa
};

// C8/10 to C90/105, in order of strength.
const std::vector<ConcreteClass>& concreteClasses();

// The class of a name, in either case ("c25/30"); none when there is no such class.
std::optional<ConcreteClass> concreteClassNamed(std::string_view name);

// Ecm of a class, MPa.
double secantModulus(const ConcreteClass& concrete);

// EI of a rectangular section b x h (m) of a modulus in MPa: E b h^3 / 12, kNm^2.
double rectangleStiffness(double modulusMPa, double width, double height);
