#include "support/sdl_key_steps.h"

// Apart from the header: the X11 headers' macros would reach every test that types.
#include <SDL_syswm.h>

SDL_Event serverKeyPressEvent(Uint32 serverMs) {
    static SDL_SysWMmsg message;
    message = SDL_SysWMmsg{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event.type = KeyPress;
    message.msg.x11.event.xkey.time = serverMs;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.common.timestamp = serverMs;
    event.syswm.msg = &message;
    return event;
}
