#include "rules/character_file_write.h"

#include <utility>

#include "app/log.h"
#include "app/xml_file.h"
#include "rules/character_file_bounds.h"

CharacterFileWrite::CharacterFileWrite(std::string path, Wealth wealth, std::uint64_t changesWhenTaken)
    : path_(std::move(path)), wealth_(std::move(wealth)), changesWhenTaken_(changesWhenTaken) {}

bool CharacterFileWrite::write(std::size_t sizeLimit) {
    wealth_.writeWealth(*document_->RootElement());
    // Nothing a load would refuse is written: the load bounds what a file could save to, so the
    // save holds to the same bound (and the printer stops at the size limit, should the two
    // ever part).
    const std::size_t bound = characterFileBounds(*document_->RootElement()).savedBytes;
    bool written = false;
    if (bound > sizeLimit) {
        LOG_MESSAGE("Unable to save XML File at path : %s (the character could take %zu bytes, more than the %zu a "
                    "character file may hold)",
                    path_.c_str(), bound, sizeLimit);
    } else {
        written = saveXmlFile(*document_, path_, sizeLimit);
    }
    // Freed here, the tree with its pools: for a long campaign that takes over a tenth of a
    // second, which the frame loop must not wait for.
    document_.reset();
    std::vector<Transaction>().swap(wealth_.history);
    return written;
}
