#pragma once
// A GL program linked from one pair of stage sources, shared by every effect pass made from the
// same sources on a device, so that each is compiled and linked once (and a software driver
// builds its code once); the last pass to go deletes it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/context.h"

namespace gfx {

struct LinkedProgram {
    LinkedProgram(ContextLink context, unsigned name) : context(std::move(context)), name(name) {}
    ~LinkedProgram() { context->deleteObject(GlObject::Program, name); }
    LinkedProgram(const LinkedProgram&) = delete;
    LinkedProgram& operator=(const LinkedProgram&) = delete;

    ContextLink context;
    unsigned name;
    // The pass whose parameter values the program's uniforms hold (drawing thread): any other
    // pass sends all of its own before it draws.
    uint64_t uniformsOf = 0;
};

// The program the context has for key (drawing thread), or null.
std::shared_ptr<LinkedProgram> findLinkedProgram(ContextState& context, const std::string& key);
// Lets later passes of the same key share program (drawing thread).
void shareLinkedProgram(ContextState& context, const std::string& key, const std::shared_ptr<LinkedProgram>& program);

} // namespace gfx
