#pragma once
// What a load of a saved character reads and the next save will not write back: elements,
// sections and attributes the format does not name, comments, texts, a document type and the
// entities it declares, and elements repeated where the record keeps one. Each kind is noted
// once, with how many there are and the first one's element and line.
#include <tinyxml2.h>

class LoadCorrections;

void noteWhatASaveDrops(const tinyxml2::XMLElement& root, LoadCorrections& corrections);
