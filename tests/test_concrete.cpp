// The concrete classes and their modulus: Ecm against the rounded values of the
// European table the code's formula comes from, the names, and EI of a rectangle.

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/concrete.h"

namespace {

TEST(Concrete, SecantModulusMatchesThePublishedTableToItsRounding) {
    // Ecm in GPa as EN 1992-1-1 Tab. 3.1 prints it, rounded to a whole GPa.
    const struct {
        const char* name;
        double gpa;
    } table[] = {{"C12/15", 27}, {"C16/20", 29}, {"C20/25", 30}, {"C25/30", 31}, {"C30/37", 33},
                 {"C35/45", 34}, {"C40/50", 35}, {"C45/55", 36}, {"C50/60", 37}, {"C55/67", 38},
                 {"C60/75", 39}, {"C70/85", 41}, {"C80/95", 42}, {"C90/105", 44}};
    for (const auto& row : table) {
        const auto c = concreteClassNamed(row.name);
        ASSERT_TRUE(c) << row.name;
        EXPECT_NEAR(secantModulus(*c) / 1000, row.gpa, 0.5) << row.name;
    }
    // One to the unit, by hand: 22000 * 3.3^0.3.
    EXPECT_NEAR(secantModulus(*concreteClassNamed("C25/30")), 31475.8, 0.1);
}

TEST(Concrete, TheClassesOfTheCodeAndNoOthers) {
    EXPECT_EQ(concreteClasses().size(), 17u);
    EXPECT_EQ(concreteClasses().front().name, "C8/10");
    EXPECT_EQ(concreteClasses().back().name, "C90/105");
    EXPECT_EQ(concreteClassNamed("c28/35")->fck, 28);
    for (const char* wrong : {"C25", "C25/31", "C100/115", "", "25/30", "C25/30 "})
        EXPECT_FALSE(concreteClassNamed(wrong)) << wrong;
}

TEST(Concrete, RectangleStiffness) {
    // 30 x 50 cm at 30000 MPa: 30e6 kN/m^2 * 0.3 * 0.125 / 12 = 93750 kNm^2.
    EXPECT_NEAR(rectangleStiffness(30000, 0.30, 0.50), 93750, 1e-6);
}

}  // namespace
