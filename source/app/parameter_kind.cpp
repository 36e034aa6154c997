/*
 * Maps each ParameterKind to the XML element name it is saved under, and back. A kind's code is
 * its index into one name table, so that table's order must match the enum's. A separate test
 * tells which kinds are saved at all.
 */
#include "app/parameter_kind.h"

#include <string_view>

namespace {

constexpr const char* elementNames[parameterKindCount] = {
    "BoolParameter",    "FloatParameter",      "UnsignedIntParameter", "IntParameter",
    "Vector4Parameter", "Vector3Parameter",    "Vector2Parameter",     "MatrixParameter",
    "StringParameter",  "PointPathParameter",  "IntVecArrayParameter", "PointPathAndColourParameter",
    "MatrixVectorParameter",
};

} // namespace

const char* parameterKindElementName(ParameterKind kind) {
    const auto code = static_cast<std::uint32_t>(kind);
    // A code past the table gives an empty name instead of reading beyond it.
    return code < parameterKindCount ? elementNames[code] : "";
}

bool parameterKindFromElementName(const char* name, ParameterKind& kind) {
    // On a null name or no match, kind is left as the caller had it.
    if (!name) return false;
    // A load asks this of every element it reads: names of another length are passed over
    // without reading their letters.
    const std::string_view wanted(name);
    for (std::uint32_t code = 0; code < parameterKindCount; ++code) {
        if (wanted == std::string_view(elementNames[code])) {
            kind = static_cast<ParameterKind>(code);
            return true;
        }
    }
    return false;
}

bool parameterKindIsWritten(ParameterKind kind) {
    // Only kinds whose codes are not above String's are saved, so any kind placed after String in
    // the enum is not.
    return static_cast<std::uint32_t>(kind) <= static_cast<std::uint32_t>(ParameterKind::String);
}
