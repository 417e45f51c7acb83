#include "core/render/gl_api.hpp"

#include <SDL2/SDL_video.h>

namespace gl {

#define DM_GL_DEFINE(type, name) type name = nullptr;
DM_GL_FUNCTIONS(DM_GL_DEFINE)
DM_GL_OPTIONAL_FUNCTIONS(DM_GL_DEFINE)
#undef DM_GL_DEFINE

bool load(std::string& error) {
#define DM_GL_LOAD(type, name)                                                   \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));            \
    if (!name) {                                                                 \
        error = "OpenGL function gl" #name " is missing";                        \
        return false;                                                            \
    }
    DM_GL_FUNCTIONS(DM_GL_LOAD)
#undef DM_GL_LOAD
#define DM_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));
    DM_GL_OPTIONAL_FUNCTIONS(DM_GL_LOAD_OPTIONAL)
#undef DM_GL_LOAD_OPTIONAL
    return true;
}

}  // namespace gl
