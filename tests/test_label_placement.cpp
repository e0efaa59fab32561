// Label placement on small constructed cases: texts never overlap, a text moves off
// its curves to the nearest free line in its direction when one is near, and a
// curve of another set is no obstacle. The crossing test is checked against a
// dense sampling of the segment, a different method.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "drawing/label_placement.h"

namespace {

constexpr float height = 10;  // a line is 12 units
constexpr float line = 12;

struct Segment {
    float x1, y1, x2, y2;
};

DrawingLabel text(float x, float y, DrawingLabel::Align align = DrawingLabel::Align::left,
                  std::string words = "-12,50 kNm") {
    return {x, y, std::move(words), align};
}

// Places the requests with the segments offered to their sets.
std::vector<DrawingLabel> place(const std::vector<LabelRequest>& requests,
                                const std::vector<std::pair<int, Segment>>& segments) {
    CurvesNearLabels curves(requests, height);
    for (const auto& [set, s] : segments) curves.add(set, s.x1, s.y1, s.x2, s.y2);
    return placeLabels(requests, height, &curves);
}

bool overlapsAny(const std::vector<DrawingLabel>& placed) {
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (labelBox(placed[i], height).overlaps(labelBox(placed[j], height))) return true;
    return false;
}

// Inside the box by more than a margin somewhere, or outside it grown by the margin
// all along, sampled at 20001 points.
enum class Sampled { inside, outside, grazing };
Sampled sampled(const LabelBox& b, const Segment& s) {
    constexpr double margin = 1e-3;
    bool near = false;
    for (int i = 0; i <= 20000; ++i) {
        const double t = i / 20000.0;
        const double x = s.x1 + (s.x2 - s.x1) * t;
        const double y = s.y1 + (s.y2 - s.y1) * t;
        if (x > b.left + margin && x < b.right - margin && y > b.bottom + margin && y < b.top - margin)
            return Sampled::inside;
        if (x > b.left - margin && x < b.right + margin && y > b.bottom - margin && y < b.top + margin) near = true;
    }
    return near ? Sampled::grazing : Sampled::outside;
}

TEST(LabelPlacement, MovesTextsOffEachOtherAndOffTheirCurvesToTheNearestFreeLine) {
    using Align = DrawingLabel::Align;
    struct Case {
        const char* name;
        std::vector<LabelRequest> requests;
        std::vector<std::pair<int, Segment>> segments;
        std::vector<float> baselines;  // where each text ends up
    };
    // The box of a text at baseline y runs from y - 2 to y + 10; "-12,50 kNm" is 60 wide.
    const std::vector<Case> cases = {
        {"nothing in the way: it stays", {{text(0, 0), 1, 0}}, {}, {0}},
        {"a second text on the first moves up a line", {{text(0, 0), 1, -1}, {text(30, 0), 1, -1}}, {}, {0, line}},
        {"down when it moves down", {{text(0, 0), -1, -1}, {text(30, 0), -1, -1}}, {}, {0, -line}},
        {"texts side by side stay", {{text(0, 0), 1, -1}, {text(61, 0), 1, -1}}, {}, {0, 0}},
        {"right aligned: its box ends at x", {{text(0, 0), 1, -1}, {text(0, 0, Align::right), 1, -1}}, {}, {0, 0}},
        {"centred on the other's edge", {{text(0, 0), 1, -1}, {text(0, 0, Align::centre), 1, -1}}, {}, {0, line}},
        {"a curve through it: up a line, clear of it", {{text(0, 0), 1, 0}}, {{0, {-5, 5, 80, 5}}}, {line}},
        {"a rising curve: up until the box is above it at its right end",
         {{text(0, 0), 1, 0}},
         {{0, {0, 0, 60, 50}}},
         {5 * line}},
        {"a curve of another set is no obstacle", {{text(0, 0), 1, 0}}, {{1, {-5, 5, 80, 5}}}, {0}},
        {"a text that keeps clear of no curve stays on one", {{text(0, 0), 1, -1}}, {{0, {-5, 5, 80, 5}}}, {0}},
        {"a curve along the box's edge does not cross it", {{text(0, 0), 1, 0}}, {{0, {-5, 10, 80, 10}}}, {0}},
        {"a curve across every line within reach: the first line clear of the texts",
         {{text(0, 0), 1, -1}, {text(0, 0), 1, 0}},
         {{0, {30, -100, 30, 1000}}},
         {0, line}},
        {"a text and a curve both in the way",
         {{text(0, 0), 1, -1}, {text(0, 0), 1, 0}},
         {{0, {-5, 17, 80, 17}}},
         {0, 2 * line}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DrawingLabel> placed = place(c.requests, c.segments);
        ASSERT_EQ(placed.size(), c.baselines.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_FLOAT_EQ(placed[i].y, c.baselines[i]) << "text " << i;
            EXPECT_EQ(placed[i].x, c.requests[i].label.x) << "text " << i << ": texts move only up or down";
            EXPECT_EQ(placed[i].text, c.requests[i].label.text);
        }
        EXPECT_FALSE(overlapsAny(placed));
    }
}

TEST(LabelPlacement, NoTwoTextsOverlapHoweverManyWantOnePlace) {
    // More texts on one place than lines within reach: the later ones go further.
    for (const int away : {1, -1}) {
        std::vector<LabelRequest> requests;
        for (int i = 0; i < 3 * nearbyLines; ++i)
            requests.push_back({text(static_cast<float>(i % 7) * 9, static_cast<float>(i % 3)), away, 0});
        const std::vector<DrawingLabel> placed = place(requests, {{0, {-100, 1, 200, 1}}});
        EXPECT_FALSE(overlapsAny(placed)) << "away " << away;
        for (std::size_t i = 0; i < placed.size(); ++i)
            EXPECT_GE(static_cast<float>(away) * (placed[i].y - requests[i].label.y), 0) << "text " << i << " moved back";
    }
}

TEST(LabelPlacement, ACurveCrossesABoxWhereItPassesThroughItsInside) {
    std::mt19937 random(19);
    std::uniform_real_distribution<float> coordinate(-40, 100);
    int inside = 0;
    int outside = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        const LabelRequest request{text(0, 0), 1, 0};
        // The box of the text where it is first; the strip reaches far above it.
        const LabelBox box = labelBox(request.label, height);
        const Segment s{coordinate(random), coordinate(random) - 50, coordinate(random), coordinate(random) - 50};
        CurvesNearLabels curves({request}, height);
        curves.add(0, s.x1, s.y1, s.x2, s.y2);
        const Sampled truth = sampled(box, s);
        if (truth == Sampled::grazing) continue;
        EXPECT_EQ(curves.crosses(0, box), truth == Sampled::inside)
            << s.x1 << " " << s.y1 << " " << s.x2 << " " << s.y2;
        ++(truth == Sampled::inside ? inside : outside);
    }
    EXPECT_GT(inside, 100) << "the trials reach the box";
    EXPECT_GT(outside, 100);
}

// A label's box is as wide as its characters, not its bytes: "−12,50 kN·m" is 11
// characters (60 + 6 units at this height) in 14 bytes of UTF-8, laid about its
// point as aligned; and it is the box the sheet's texts reckon with.
TEST(LabelPlacement, ABoxIsSixTenthsOfTheHeightACharacter) {
    using Align = DrawingLabel::Align;
    const std::string words = "\u221212,50 kN\u00b7m";
    ASSERT_EQ(words.size(), 14u);
    const struct {
        Align align;
        float left;
    } cases[] = {{Align::left, 100}, {Align::centre, 100 - 33}, {Align::right, 100 - 66}};
    for (const auto& c : cases) {
        const DrawingLabel label = text(100, 50, c.align, words);
        const LabelBox box = labelBox(label, height);
        EXPECT_FLOAT_EQ(box.left, c.left);
        EXPECT_FLOAT_EQ(box.right, c.left + 66);
        EXPECT_FLOAT_EQ(box.bottom, 48);
        EXPECT_FLOAT_EQ(box.top, 60);
        const SheetBox sheet = textBox(textOf(label, height));
        EXPECT_EQ(sheet.left, box.left);
        EXPECT_EQ(sheet.right, box.right);
    }
}

}  // namespace
