// takeAsTheScreens: the record's numbers are what the fields hand back, for a text
// each field holds as written, and any other text is refused naming the field
// where the data file holds it.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

#include "base/report_words.h"
#include "base/typed_number.h"
#include "beam/data_file_fields.h"
#include "beam/data_file_format.h"
#include "beam/screen_fields.h"

namespace {
BeamData oneSpanBeam(const std::string& lengthText) {
    BeamData beam;
    beam.spanCount = 1;
    beam.spanCountText = "1";
    beam.conditionCount = 1;
    beam.conditionCountText = "1";
    beam.spanLengthText[1] = lengthText;
    beam.options.drawShear = "N";
    return beam;
}

// One text against the field's own reading: taken exactly when the field holds it
// as written, with the value the field hands back.
void expectAsTheField(const std::string& text) {
    BeamData beam = oneSpanBeam(text);
    beam.spanLength[1] = -12345.0f;  // a value no text below reads as
    const std::string refusal = takeAsTheScreens(beam);
    const TakenNumber held = takeWrittenNumber(text, fieldCells::length);
    SCOPED_TRACE("text \"" + text + "\"");
    ASSERT_EQ(refusal.empty(), held.letGo) << refusal;
    if (held.letGo) {
        EXPECT_EQ(beam.spanLength[1], takeNumberText(text, fieldCells::length).value);
    } else {
        EXPECT_NE(refusal.find("(testo della lunghezza della campata 1)"), std::string::npos) << refusal;
    }
}

// A record of every field a data file holds: the fields' numbers are whole and
// their texts agree, so any one text can be spoiled.
BeamData agreeingBeam(int spans, int conditions, const char* shear) {
    BeamData beam;
    beam.spanCount = static_cast<float>(spans);
    beam.spanCountText = std::to_string(spans);
    beam.conditionCount = static_cast<float>(conditions);
    beam.conditionCountText = std::to_string(conditions);
    for (int s = 1; s <= spans; ++s) {
        beam.spanLength[s] = static_cast<float>(s);
        beam.spanLengthText[s] = std::to_string(s);
        for (int c = 1; c <= conditions; ++c) {
            const float q = static_cast<float>(s + c);
            beam.loads(s, c) = {q, std::to_string(s + c), 0, "0", -1, "-1"};
        }
    }
    DrawingOptions& o = beam.options;
    o.drawShear = shear;
    o.momentScale = 100;
    o.momentScaleText = "100";
    o.lengthScale = 50;
    o.lengthScaleText = "50";
    o.axisDistance = 3;
    o.axisDistanceText = "3";
    o.shearScale = 20;
    o.shearScaleText = "20";
    o.dxfFileName = "TRAVE";
    return beam;
}

// The field of a data file at a number counted from 1, as the file's bytes hold it
// (the texts here hold no comma and no double quote).
std::string fieldOfBytes(const std::string& bytes, int number) {
    std::size_t at = 0;
    for (int n = 1; n < number; ++n) at = bytes.find(',', at) + 1;
    return bytes.substr(at, bytes.find(',', at) - at);
}
}  // namespace

TEST(ScreenFields, ASpanLengthIsTakenOnlyFromATextItsFieldHoldsAsWritten) {
    struct Case {
        std::string text;
        bool taken;
        float value;
    };
    const Case cases[] = {
        {"12.5", true, 12.5f},    {"-3.75", true, -3.75f}, {"", true, 0.0f},       {"5.", true, 5.0f},
        {".25", true, 0.25f},     {"0.001", true, 0.001f}, {"-0", true, 0.0f},     {"999999", true, 999999.0f},
        {"5  ", true, 5.0f},      {" 5", true, 5.0f},
        // the field would read these as other numbers: 13, 10, 4.5, 123456, 15, 12, 0, 0
        {"1e3", false, 0.0f},     {"0x10", false, 0.0f},   {"4.5x", false, 0.0f},  {"1234567", false, 0.0f},
        {"1,5", false, 0.0f},     {"1 2", false, 0.0f},    {"-", false, 0.0f},     {".", false, 0.0f},
        // and the field holds the user on these
        {"1.2.3", false, 0.0f},   {"5-", false, 0.0f},     {"--1", false, 0.0f},   {" -1", false, 0.0f},
    };
    for (const Case& c : cases) {
        BeamData beam = oneSpanBeam(c.text);
        const std::string refusal = takeAsTheScreens(beam);
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(refusal.empty(), c.taken) << refusal;
        if (c.taken) {
            EXPECT_EQ(beam.spanLength[1], c.value);
        }
        expectAsTheField(c.text);
    }
}

// Every text of up to six characters over a digit, point, minus, blank, an
// exponent letter, a comma and the empty cell.
TEST(ScreenFields, EveryShortTextIsTakenAsItsFieldHoldsIt) {
    const std::string alphabet = std::string("1.- E,") + blankCell;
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

// The refusal names the field where the file holds it: each number field's text
// spoiled in turn, in files of several counts, and the field the refusal names is,
// counted in the file's bytes, the spoiled one. Hidden shear fields are not taken.
TEST(ScreenFields, ARefusalNamesTheFieldTheFileHoldsTheTextIn) {
    const std::string spoiled = "9e9";
    for (const auto& [spans, conditions] : {std::pair{1, 1}, {3, 2}, {19, 2}, {2, 57}}) {
        for (const char* shear : {"S", "N"}) {
            const BeamData sound = agreeingBeam(spans, conditions, shear);
            {
                BeamData beam = sound;
                ASSERT_EQ(takeAsTheScreens(beam), "");
            }
            int texts = 0;
            forEachGroup(sound, [&](auto&& visitGroup) {
                visitGroup([&](const FieldName& name, const auto& value) {
                    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, std::string>) {
                        const std::string field = name.name;
                        if (field == "dxfFileName" || field == "drawShear") return;
                        SCOPED_TRACE(field + " " + std::to_string(name.span) + "/" + std::to_string(name.condition) +
                                     " of " + std::to_string(spans) + "x" + std::to_string(conditions) + " " + shear);
                        BeamData beam = sound;
                        // The one field of this name and place.
                        forEachGroup(beam, [&](auto&& visitSpoiled) {
                            visitSpoiled([&](const FieldName& other, auto& text) {
                                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(text)>, std::string>)
                                    if (field == other.name && name.span == other.span &&
                                        name.condition == other.condition)
                                        text = spoiled;
                            });
                        });
                        const std::string bytes = dataFileBytes(beam);
                        BeamData read;
                        readDataBytes(bytes, "T.cad", read);
                        const std::string refusal = takeAsTheScreens(read);
                        const bool hidden = std::string(shear) == "N" &&
                                            (field == "shearScaleText" || field == "axisDistanceText");
                        if (hidden) {
                            EXPECT_EQ(refusal, "");
                            return;
                        }
                        ++texts;
                        const std::string head = "il campo ";
                        ASSERT_EQ(refusal.rfind(head, 0), 0u) << refusal;
                        const int number = std::stoi(refusal.substr(head.size()));
                        EXPECT_EQ(fieldOfBytes(bytes, number), spoiled) << refusal;
                        const std::string place =
                            " \"9e9\" " + report::fieldPlace(name.reportName, name.span, name.condition);
                        EXPECT_EQ(refusal.substr(refusal.size() - place.size()), place) << refusal;
                    }
                });
            });
            EXPECT_GT(texts, 0);
        }
    }
}

TEST(ScreenFields, TheRefusalSaysWhatTheFieldHolds) {
    BeamData beam = oneSpanBeam("1e3");
    EXPECT_EQ(takeAsTheScreens(beam),
              "il campo 6 non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 6 caratteri: "
              "cifre, un punto, il segno meno all'inizio): \"1e3\" (testo della lunghezza della campata 1)");
    beam = oneSpanBeam("5");
    beam.spanCountText = "001";
    EXPECT_EQ(takeAsTheScreens(beam),
              "il campo 2 non \u00e8 un numero che la schermata terrebbe com'\u00e8 scritto (al pi\u00f9 2 caratteri: "
              "cifre, un punto, il segno meno all'inizio): \"001\" (testo del numero delle campate)");
    // A count's text that says more spans than the file holds: the fields are
    // numbered where the file holds them, by its number fields.
    BeamData read;
    readDataBytes(" 2 ,3, 1 ,1, 5 ,5, 4.5 ,4.5, 10 ,1e1, 0 ,0,-20 ,-20, 10 ,10,-20 ,-20, 0 ,0, 100 ,100, 50 ,50, 0 "
                  ",TRAVE,S, 3 ,3, 50 ,50,EOF",
                  "T.cad", read);
    const std::string refusal = takeAsTheScreens(read);
    EXPECT_EQ(refusal.substr(0, refusal.find(" non")), "il campo 10") << refusal;
    // A count's text beyond the tables leaves the rest to the gate's refusal.
    beam = oneSpanBeam("1e3");
    beam.spanCountText = "20";
    EXPECT_EQ(takeAsTheScreens(beam), "");
    EXPECT_EQ(beam.spanCount, 20);
}
