#include "rules/character_file_write.h"

#include <utility>
#include <vector>

#include "app/log.h"
#include "app/xml_file.h"
#include "platform/heap.h"
#include "rules/character_file_bounds.h"
#include "rules/character_sheet.h"

CharacterFileWrite::CharacterFileWrite(std::string path, Wealth wealth, std::uint64_t changesWhenTaken)
    : path_(std::move(path)), wealth_(std::move(wealth)), changesWhenTaken_(changesWhenTaken) {}

bool CharacterFileWrite::write(std::size_t sizeLimit) {
    const bool written = printAndWrite(sizeLimit);
    // Freed here, the tree and the copied history: for a long campaign that takes a while, which
    // the frame loop must not wait for. Then the freed memory and printed text go back to the
    // system, here too.
    document_.reset();
    std::vector<Transaction>().swap(wealth_.history);
    platform::giveBackFreedHeap();
    return written;
}

bool CharacterFileWrite::printAndWrite(std::size_t sizeLimit) {
    // The text is judged as a load would judge the file, so nothing is written that would not
    // open again: the tree's part from the tree, the history's from the record it is written from.
    bool written = false;
    std::string text;
    const XmlRootTail loot = [this](XmlElementWriter& out) { wealth_.writeWealth(out); };
    if (!printXmlFile(*document_, sizeLimit, text, loot)) {
        LOG_MESSAGE("Unable to save XML File at path : %s (the character would take more than the %zu bytes a "
                    "character file may hold)",
                    path_.c_str(), sizeLimit);
    } else {
        XmlLoadCost cost;
        std::string refusal = xmlBytesRefusal(text, CharacterSheet::loadMemoryBound(), &cost);
        if (refusal.empty()) {
            refusal = CharacterSheet::fileRefusal(cost, characterFileBounds(*document_->RootElement(), &wealth_));
        }
        if (refusal.empty()) {
            written = writeXmlFile(text, path_);
        } else {
            LOG_MESSAGE("Unable to save XML File at path : %s (a load would refuse it: %s)", path_.c_str(),
                        refusal.c_str());
        }
    }
    return written;
}
