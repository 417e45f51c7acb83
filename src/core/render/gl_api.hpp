#pragma once
// The OpenGL 3.3 core entry points the renderer uses, loaded at run time
// through SDL. Types and constants come from the system's glcorearb.h.
#include <GL/glcorearb.h>

#include <string>

#define DM_GL_FUNCTIONS(X)                                                                        \
    X(PFNGLGETSTRINGPROC, GetString)                                                              \
    X(PFNGLGETERRORPROC, GetError)                                                                \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                          \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                            \
    X(PFNGLCLEARPROC, Clear)                                                                      \
    X(PFNGLENABLEPROC, Enable)                                                                    \
    X(PFNGLDISABLEPROC, Disable)                                                                  \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                              \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                              \
    X(PFNGLSCISSORPROC, Scissor)                                                                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                              \
    X(PFNGLCULLFACEPROC, CullFace)                                                                \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                              \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                      \
    X(PFNGLDRAWBUFFERPROC, DrawBuffer)                                                            \
    X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                        \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                        \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                          \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                        \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                      \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                        \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                            \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                        \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                              \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                            \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                            \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                              \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                              \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                              \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                              \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                                            \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                                            \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                                \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                  \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                            \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                            \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                            \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                      \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                  \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                          \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                          \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                            \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                      \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                          \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                      \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                          \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                  \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                  \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                        \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                    \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                            \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                          \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                  \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                            \
    X(PFNGLREADPIXELSPROC, ReadPixels)

// Beyond 3.3 core: null where the driver lacks them, and the renderer does without.
#define DM_GL_OPTIONAL_FUNCTIONS(X)                                                               \
    X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)                                              \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary)                                                \
    X(PFNGLPROGRAMBINARYPROC, ProgramBinary)

namespace gl {

#define DM_GL_DECLARE(type, name) extern type name;
DM_GL_FUNCTIONS(DM_GL_DECLARE)
DM_GL_OPTIONAL_FUNCTIONS(DM_GL_DECLARE)
#undef DM_GL_DECLARE

// Needs a current context. False with the first missing function named.
bool load(std::string& error);

}  // namespace gl
