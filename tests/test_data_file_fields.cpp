// The data file's field table: every field it lists is written and read back, and a
// change of any one field is seen by the file and by the tests' record comparison.

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "beam/data_file_fields.h"
#include "beam/data_file_format.h"
#include "tests/support/beam_samples.h"

namespace {
// Changes the k-th field of the table (counting from 0) and returns its name.
std::string changeField(BeamData& beam, std::size_t k) {
    std::size_t index = 0;
    std::string changed;
    forEachGroup(beam, [&](auto&& visitGroup) {
        visitGroup([&](const FieldName& place, auto& value) {
            if (index++ != k) return;
            changed = place.name;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(value)>, float>)
                value = value * 2 + 1;  // a different single however large the value
            else
                value += "x";
        });
    });
    return changed;
}

std::size_t fieldCount(const BeamData& beam) { return storedFields(beam).size(); }

TEST(DataFileFields, EveryFieldOfTheTableIsWrittenReadBackAndCompared) {
    const BeamData original = variedBeam(2, 3);
    const std::size_t fields = fieldCount(original);
    ASSERT_EQ(fields, 4 + 2 * 2 + 6 * 2 * 3 + 11u);
    // The counts are left out: changing them changes which fields there are.
    for (std::size_t k = 4; k < fields; ++k) {
        BeamData beam = original;
        const std::string name = changeField(beam, k);
        SCOPED_TRACE(name);
        const std::vector<std::string> differences = storedDifferences(original, beam);
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(differences[0].substr(0, name.size()), name);
        EXPECT_NE(dataFileBytes(beam), dataFileBytes(original)) << "the field is written";

        BeamData back = original;
        readDataBytes(dataFileBytes(beam), "T.cad", back);
        EXPECT_TRUE(storedDifferences(beam, back).empty()) << "the field is read back";
    }
}
}  // namespace
