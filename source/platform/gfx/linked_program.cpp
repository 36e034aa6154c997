/*
 * Maps source keys to weak references to linked programs in each context, so passes share a live
 * program but never keep it alive.
 */
#include "platform/gfx/linked_program.h"

namespace gfx {

std::shared_ptr<LinkedProgram> findLinkedProgram(ContextState& context, const std::string& key) {
    auto found = context.linkedPrograms.find(key);
    if (found == context.linkedPrograms.end()) return nullptr;
    std::shared_ptr<LinkedProgram> program = found->second.lock();
    // An expired entry is erased when it is looked up, so dead keys do not pile up.
    if (!program) context.linkedPrograms.erase(found);
    return program;
}

void shareLinkedProgram(ContextState& context, const std::string& key, const std::shared_ptr<LinkedProgram>& program) {
    context.linkedPrograms[key] = program;
}

} // namespace gfx
