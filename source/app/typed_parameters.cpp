#include "app/typed_parameters.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tinyxml2.h>

namespace {

void setFloatAttribute(tinyxml2::XMLElement* element, const char* attribute, float value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    element->SetAttribute(attribute, buffer);
}

void setIntAttribute(tinyxml2::XMLElement* element, const char* attribute, std::int32_t value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    element->SetAttribute(attribute, buffer);
}

// Writes the named float attributes of a fixed-size float array, in the given order.
template <std::size_t N>
void writeFloats(tinyxml2::XMLElement* element, const char* const (&names)[N], const std::array<float, N>& values) {
    for (std::size_t i = 0; i < N; ++i) setFloatAttribute(element, names[i], values[i]);
}

// Whether text from at on holds nothing but blanks.
bool onlyBlanksFrom(const char* at) {
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    return *at == '\0';
}

// A plain decimal number, which is what the program writes, read without the C library's slower
// parse: it reads to the same double.
bool readPlainNumber(const char* text, double& number) {
    const char* const stop = text + std::strlen(text);
    const auto [end, error] = std::from_chars(text, stop, number, std::chars_format::general);
    return error == std::errc{} && onlyBlanksFrom(end);
}

// Any number strtod takes: blanks before it, a plus, hex.
bool readAnyNumber(const char* text, double& number) {
    char* end = nullptr;
    number = std::strtod(text, &end);
    return end != text && onlyBlanksFrom(end);
}

// A float of the file: only a finite number within a float's range is taken ("nan", "inf",
// "1e39" and words are not), so that no such value reaches a matrix or the drawing code.
bool readFloat(const char* text, float& value) {
    double number = 0.0;
    if (!readPlainNumber(text, number) && !readAnyNumber(text, number)) return false;
    if (!std::isfinite(number) || std::fabs(number) > FLT_MAX) return false;
    value = static_cast<float>(number);
    return true;
}

// False when a value attribute was refused (its value is kept).
template <std::size_t N>
bool readFloats(const tinyxml2::XMLElement& element, const char* const (&names)[N], std::string& name,
                std::array<float, N>& values) {
    bool accepted = true;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), "name") == 0) {
            name = a->Value();
            continue;
        }
        for (std::size_t i = 0; i < N; ++i) {
            if (std::strcmp(a->Name(), names[i]) == 0) accepted &= readFloat(a->Value(), values[i]);
        }
    }
    return accepted;
}

// Reads "name" and the single "value" attribute through convert, which answers whether it
// took the text.
template <class T, class Convert>
bool readSingle(const tinyxml2::XMLElement& element, std::string& name, T& value, Convert convert) {
    bool accepted = true;
    for (const tinyxml2::XMLAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
        if (std::strcmp(a->Name(), "name") == 0) name = a->Value();
        else if (std::strcmp(a->Name(), "value") == 0) accepted &= convert(a->Value(), value);
    }
    return accepted;
}

constexpr const char* vector2Names[] = {"x", "y"};
constexpr const char* vector3Names[] = {"x", "y", "z"};
constexpr const char* vector4Names[] = {"x", "y", "z", "w"};
// Row and column; an XML name can't begin with a digit.
constexpr const char* matrixNames[] = {"_11", "_12", "_13", "_14", "_21", "_22", "_23", "_24",
                                       "_31", "_32", "_33", "_34", "_41", "_42", "_43", "_44"};

// Value attributes of each kind, written after "name" and read in document order.

void writeValue(tinyxml2::XMLElement* element, bool value) { setIntAttribute(element, "value", value ? 1 : 0); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, bool& value) {
    // Only the low byte of the number counts, as it did when the flag was a byte.
    return readSingle(element, name, value, [](const char* v, bool& out) {
        out = static_cast<std::uint8_t>(std::atoi(v)) != 0;
        return true;
    });
}

void writeValue(tinyxml2::XMLElement* element, float value) { setFloatAttribute(element, "value", value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, float& value) {
    return readSingle(element, name, value, readFloat);
}

void writeValue(tinyxml2::XMLElement* element, std::int32_t value) { setIntAttribute(element, "value", value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, std::int32_t& value) {
    return readSingle(element, name, value, [](const char* v, std::int32_t& out) {
        out = static_cast<std::int32_t>(std::atoi(v));
        return true;
    });
}

// Written as a signed number, so values of 2^31 and above come out negative; the reader takes
// the 32 bits back.
void writeValue(tinyxml2::XMLElement* element, std::uint32_t value) {
    setIntAttribute(element, "value", static_cast<std::int32_t>(value));
}
bool readValue(const tinyxml2::XMLElement& element, std::string& name, std::uint32_t& value) {
    return readSingle(element, name, value, [](const char* v, std::uint32_t& out) {
        out = static_cast<std::uint32_t>(std::atoi(v));
        return true;
    });
}

void writeValue(tinyxml2::XMLElement* element, const MatrixValue& value) { writeFloats(element, matrixNames, value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, MatrixValue& value) {
    return readFloats(element, matrixNames, name, value);
}

void writeValue(tinyxml2::XMLElement* element, const Vector4Value& value) { writeFloats(element, vector4Names, value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, Vector4Value& value) {
    return readFloats(element, vector4Names, name, value);
}

void writeValue(tinyxml2::XMLElement* element, const Vector3Value& value) { writeFloats(element, vector3Names, value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, Vector3Value& value) {
    return readFloats(element, vector3Names, name, value);
}

void writeValue(tinyxml2::XMLElement* element, const Vector2Value& value) { writeFloats(element, vector2Names, value); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, Vector2Value& value) {
    return readFloats(element, vector2Names, name, value);
}

void writeValue(tinyxml2::XMLElement* element, const std::string& value) { element->SetAttribute("value", value.c_str()); }
bool readValue(const tinyxml2::XMLElement& element, std::string& name, std::string& value) {
    return readSingle(element, name, value, [](const char* v, std::string& out) {
        out = v;
        return true;
    });
}

} // namespace

template <class T, ParameterKind K>
void TypedParameter<T, K>::writeXml(tinyxml2::XMLNode* parent) const {
    // The list kinds have no XML form.
    if constexpr (K <= ParameterKind::String) {
        tinyxml2::XMLElement* element = parent->GetDocument()->NewElement(parameterKindElementName(K));
        element->SetAttribute("name", getName().c_str());
        writeValue(element, value);
        parent->InsertEndChild(element);
    } else {
        (void)parent;
    }
}

template <class T, ParameterKind K>
bool TypedParameter<T, K>::readXml(const tinyxml2::XMLElement& element, std::string& name, T& value) {
    // A list kind's element carries nothing to read: it stands for an unnamed, empty list.
    if constexpr (K <= ParameterKind::String) {
        return readValue(element, name, value);
    } else {
        (void)element;
        (void)name;
        (void)value;
        return true;
    }
}

template class TypedParameter<bool, ParameterKind::Bool>;
template class TypedParameter<float, ParameterKind::Float>;
template class TypedParameter<std::int32_t, ParameterKind::Int>;
template class TypedParameter<std::uint32_t, ParameterKind::UnsignedInt>;
template class TypedParameter<MatrixValue, ParameterKind::Matrix>;
template class TypedParameter<Vector4Value, ParameterKind::Vector4>;
template class TypedParameter<Vector3Value, ParameterKind::Vector3>;
template class TypedParameter<Vector2Value, ParameterKind::Vector2>;
template class TypedParameter<std::string, ParameterKind::String>;
template class TypedParameter<PointPathValue, ParameterKind::PointPath>;
template class TypedParameter<IntVecArrayValue, ParameterKind::IntVecArray>;
template class TypedParameter<PointPathAndColourValue, ParameterKind::PointPathAndColour>;
template class TypedParameter<MatrixVectorValue, ParameterKind::MatrixVector>;
