// takeAsTheScreens against takeNumberText, the field's own reading of a typed text:
// the record's numbers must be what the fields would let go, for plain numbers and
// for every other text alike.
#include <gtest/gtest.h>

#include <string>

#include "base/typed_number.h"
#include "beam/screen_fields.h"

namespace {
BeamData oneSpanBeam(const std::string& lengthText) {
    BeamData beam;
    beam.spanCountText = "1";
    beam.conditionCountText = "1";
    beam.spanLengthText[1] = lengthText;
    beam.options.drawShear = "N";
    return beam;
}

void expectAsTheField(const std::string& text) {
    BeamData beam = oneSpanBeam(text);
    beam.spanLength[1] = -12345.0f;  // a value no text below reads as
    const std::string refusal = takeAsTheScreens(beam);
    const TakenNumber taken = takeNumberText(text, fieldCells::length);
    SCOPED_TRACE("text \"" + text + "\"");
    ASSERT_EQ(refusal.empty(), taken.letGo) << refusal;
    if (taken.letGo) {
        EXPECT_EQ(beam.spanLength[1], taken.value);
    } else {
        EXPECT_NE(refusal.find("lunghezza"), std::string::npos) << refusal;
    }
}
}  // namespace

TEST(ScreenFields, ASpanLengthIsTakenAsItsFieldTakesTheText) {
    struct Case {
        std::string text;
        bool letGo;
        float value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5f},  {"-3.75", true, -3.75f}, {"", true, 0.0f},      {"-", true, 0.0f},
        {".", true, 0.0f},      {"5.", true, 5.0f},      {".25", true, 0.25f},  {"1 2", true, 12.0f},
        {"1.2.3", false, 0.0f}, {"5-", false, 0.0f},     {"--1", false, 0.0f},  {"1234567", true, 123456.0f},
        {"1e3", true, 13.0f},   {"0.001", true, 0.001f}, {"-0", true, 0.0f},    {"999999", true, 999999.0f},
    };
    for (const Case& c : cases) {
        BeamData beam = oneSpanBeam(c.text);
        const std::string refusal = takeAsTheScreens(beam);
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(refusal.empty(), c.letGo) << refusal;
        if (c.letGo) {
            EXPECT_EQ(beam.spanLength[1], c.value);
        }
        expectAsTheField(c.text);
    }
}

// Every text the field holds, over a digit, point, minus, blank, an exponent letter
// and the empty cell (longer texts are in the table above).
TEST(ScreenFields, EveryShortTextIsTakenAsItsFieldTakesIt) {
    const std::string alphabet = std::string("1.- E") + blankCell;
    std::string text;
    auto visit = [&](auto&& self, int length) -> void {
        expectAsTheField(text);
        if (::testing::Test::HasFatalFailure() || length == 0) return;
        for (char c : alphabet) {
            text.push_back(c);
            self(self, length - 1);
            text.pop_back();
            if (::testing::Test::HasFatalFailure()) return;
        }
    };
    visit(visit, fieldCells::length);
}
