#pragma once
// The record of what the user enters, BeamData (the control values the screens
// and the main flow share are FlowState, in screens/flow_state.h). Tables are
// indexed from 1 and every access checks its index: one beyond the capacity ends
// the program with the standard report, never undefined behaviour.

#include <array>
#include <cmath>
#include <string>

#include "base/program_end.h"

constexpr int maxSpans = 19;
constexpr int maxConditions = 57;

// The EI a span may be given (--rigidezze, a beam file's rigidezze), relative or
// in any unit: within these bounds the solve of any beam the tools take is finite.
constexpr double leastStiffness = 1e-15;
constexpr double mostStiffness = 1e15;
inline constexpr const char* stiffnessBoundsWords = "da 1e-15 a 1e15";

// A count the screens and the drawing accept: a whole number from least to most.
inline bool isWholeCount(float count, int least, int most) {
    return std::floor(count) == count && count >= static_cast<float>(least) && count <= static_cast<float>(most);
}

[[noreturn]] void throwIndexOutOfRange(const char* table, int index, int capacity);

template <class T, int Capacity>
class Table {
public:
    T& operator[](int i) { return items_[checked(i)]; }
    const T& operator[](int i) const { return items_[checked(i)]; }
    static constexpr int capacity() { return Capacity; }

private:
    static std::size_t checked(int i) {
        if (i < 1 || i > Capacity) throwIndexOutOfRange("tabella", i, Capacity);
        return static_cast<std::size_t>(i - 1);
    }
    std::array<T, Capacity> items_{};
};

struct SpanLoad {
    float q = 0;  // kN/m, positive downwards
    std::string qText;
    float ms = 0;  // kNm at the left end, positive when it stretches the lower fibres
    std::string msText;
    float md = 0;  // kNm at the right end
    std::string mdText;
};

// loads(s, c): span s (1..19) in load condition c (1..57).
class LoadTable {
public:
    SpanLoad& operator()(int span, int condition) { return items_[checked(span, condition)]; }
    const SpanLoad& operator()(int span, int condition) const { return items_[checked(span, condition)]; }

private:
    static std::size_t checked(int span, int condition) {
        if (span < 1 || span > maxSpans) throwIndexOutOfRange("campata", span, maxSpans);
        if (condition < 1 || condition > maxConditions)
            throwIndexOutOfRange("condizione di carico", condition, maxConditions);
        return static_cast<std::size_t>((span - 1) * maxConditions + (condition - 1));
    }
    std::array<SpanLoad, maxSpans * maxConditions> items_{};
};

struct DrawingOptions {
    std::string drawShear;  // "S" draws the shear diagram too
    float momentScale = 0;  // 1 cm = momentScale kNm
    std::string momentScaleText;
    float shearScale = 0;  // 1 cm = shearScale kN
    std::string shearScaleText;
    float lengthScale = 0;  // 1 cm = lengthScale cm
    std::string lengthScaleText;
    float axisDistance = 0;  // cm on the drawing between the two axes
    std::string axisDistanceText;
    std::string hatched;  // "S" (either case) hatches the diagrams
    std::string dxfFileName;  // without ".DXF"
    float reservedValue = 0;  // kept by the data file, used by nothing else
};

struct BeamData {
    float spanCount = 0;
    std::string spanCountText;
    float conditionCount = 0;
    std::string conditionCountText;
    Table<float, maxSpans> spanLength;
    Table<std::string, maxSpans> spanLengthText;
    LoadTable loads;
    DrawingOptions options;
    std::string useDataFile;   // "S" reads the input from a data file
    std::string saveDataFile;  // "S" saves the input in a data file
    std::string loadFileName;  // without ".cad"
    std::string saveFileName;
};
