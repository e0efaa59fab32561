#pragma once
// The fields of the beam data file in the order the file holds them: the one
// table of that order, used by the writer, the reader and the tests alike. The
// file is made of groups, each read and written as one step: the counts; the
// length of every span; the loads of every span in every load condition
// (condition by condition, span by span); the stored drawing options.
//
// Each visit function hands every field of its group, in file order, to
// field(place, value), where value is a float& or std::string& (const for a
// const record). The loops are bounded by the counts as they stand when each
// loop starts, so a reader that fills the counts first bounds the rest by them.

#include <string>

#include "beam/beam_data.h"

// Which field: its name in the code, its name in the reports and, where it has
// them, its span and load condition.
struct FieldName {
    const char* name;
    const char* reportName;
    int span = 0;
    int condition = 0;
};

template <class Beam, class Field>
void visitCountFields(Beam& beam, Field&& field) {
    field(FieldName{"spanCount", "numero delle campate"}, beam.spanCount);
    field(FieldName{"spanCountText", "testo del numero delle campate"}, beam.spanCountText);
    field(FieldName{"conditionCount", "numero delle condizioni di carico"}, beam.conditionCount);
    field(FieldName{"conditionCountText", "testo del numero delle condizioni di carico"}, beam.conditionCountText);
}

// The entry is looked up before its fields are visited, so a count beyond the table
// ends the program at that entry whatever the file holds there.
template <class Beam, class Field>
void visitSpanLengthFields(Beam& beam, int span, Field&& field) {
    auto& length = beam.spanLength[span];
    auto& lengthText = beam.spanLengthText[span];
    field(FieldName{"spanLength", "lunghezza", span}, length);
    field(FieldName{"spanLengthText", "testo della lunghezza", span}, lengthText);
}

template <class Beam, class Field>
void visitLoadFields(Beam& beam, int span, int condition, Field&& field) {
    auto& load = beam.loads(span, condition);
    field(FieldName{"q", "Q", span, condition}, load.q);
    field(FieldName{"qText", "testo di Q", span, condition}, load.qText);
    field(FieldName{"ms", "MS", span, condition}, load.ms);
    field(FieldName{"msText", "testo di MS", span, condition}, load.msText);
    field(FieldName{"md", "MD", span, condition}, load.md);
    field(FieldName{"mdText", "testo di MD", span, condition}, load.mdText);
}

// hatched is not stored.
template <class Beam, class Field>
void visitOptionFields(Beam& beam, Field&& field) {
    auto& o = beam.options;
    field(FieldName{"momentScale", "scala dei momenti"}, o.momentScale);
    field(FieldName{"momentScaleText", "testo della scala dei momenti"}, o.momentScaleText);
    field(FieldName{"lengthScale", "scala delle lunghezze"}, o.lengthScale);
    field(FieldName{"lengthScaleText", "testo della scala delle lunghezze"}, o.lengthScaleText);
    field(FieldName{"reservedValue", "valore riservato"}, o.reservedValue);
    field(FieldName{"dxfFileName", "nome del file DXF"}, o.dxfFileName);
    field(FieldName{"drawShear", "risposta sul diagramma del taglio"}, o.drawShear);
    field(FieldName{"axisDistance", "distanza degli assi"}, o.axisDistance);
    field(FieldName{"axisDistanceText", "testo della distanza degli assi"}, o.axisDistanceText);
    field(FieldName{"shearScale", "scala dei tagli"}, o.shearScale);
    field(FieldName{"shearScaleText", "testo della scala dei tagli"}, o.shearScaleText);
}

// Calls group(visit) once per group in file order, where visit(field) visits the
// fields of that group. The counters are singles like every number of the
// program; with no span there is nothing to visit in any condition, however many
// conditions there are, which keeps a huge count from looping for ever.
template <class Beam, class Group>
void forEachGroup(Beam& beam, Group&& group) {
    group([&](auto&& field) { visitCountFields(beam, field); });
    const float spans = beam.spanCount;
    for (float s = 1; s <= spans; s += 1)
        group([&](auto&& field) { visitSpanLengthFields(beam, static_cast<int>(s), field); });
    const float loadSpans = beam.spanCount;
    const float conditions = beam.conditionCount;
    if (loadSpans >= 1)
        for (float c = 1; c <= conditions; c += 1)
            for (float s = 1; s <= loadSpans; s += 1)
                group([&](auto&& field) {
                    visitLoadFields(beam, static_cast<int>(s), static_cast<int>(c), field);
                });
    group([&](auto&& field) { visitOptionFields(beam, field); });
}
