#pragma once
// The numbers of a saved character's sections brought to the form a save writes ("%d" within 32
// bits) before they are read, each kind of fault noted once with what it is read as.
#include <tinyxml2.h>

class LoadCorrections;
struct NumberSection;

// The numbers a section of this name holds; null for a section that holds none.
const NumberSection* numberSectionOf(const char* name);

// The numbers of one element of the section (not those below it), given its name.
void normaliseElementNumbers(tinyxml2::XMLElement& element, const char* name, const NumberSection& section,
                             LoadCorrections& corrections);

// The numbers of an element of the section and of everything below it.
void normaliseNumbers(tinyxml2::XMLElement& element, const NumberSection& section, LoadCorrections& corrections);
