/*
 * Draws lit, instanced meshes and 2D sprites with OpenGL into an offscreen framebuffer. create
 * loads the GL functions and init builds the two shader programs, the vertex arrays and the shared
 * instance buffer. In a frame beginFrame comes first, since it sizes, binds and clears the target
 * that drawScene and drawSprites then draw into without binding it themselves. present copies the
 * result to the window's framebuffer, and readPixels fetches it into a Picture. The methods lean
 * on state left by one another, such as blending being off between them, and need the GL context
 * to be current.
 */
#include "core/gl_renderer.hpp"

#include "core/gl_api.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>
#include <cstring>

namespace core {

namespace {

// Lighting is worked out per vertex: faces carry their own normals, so the sun
// stays flat per face, and the fragment stage (the cost on a software
// rasteriser) only blends, textures and fogs.
constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in float iEmissive;
layout(location = 9) in vec4 iLights;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uPointPosition[8];
uniform vec4 uPointColor[8];
out vec3 vWorld;
out vec3 vLight;
out vec2 vUv;
out vec4 vColor;
out float vEmissive;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For a rotation times a scale the inverse transpose is the same matrix with
    // each axis divided by its squared length, far cheaper than inverse().
    mat3 basis = mat3(model);
    vec3 scale2 = vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]), dot(basis[2], basis[2]));
    vec3 n = normalize(basis * (aNormal / max(scale2, vec3(1e-12))));
    vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDirection), 0.0);
    for (int k = 0; k < 4; ++k) {
        int i = int(iLights[k]);
        if (i < 0) break;
        vec3 toLight = uPointPosition[i].xyz - world.xyz;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPosition[i].w, 0.0, 1.0);
        // Both sides of thin quads and planes catch the lamp.
        light += uPointColor[i].rgb * falloff * falloff * abs(dot(n, toLight / max(distance, 1e-4)));
    }
    vWorld = world.xyz;
    vLight = light;
    vUv = aUv;
    vColor = iColor;
    vEmissive = iEmissive;
    gl_Position = uViewProjection * world;
}
)";

// vEmissive blends from lit colour at 0 to the plain base colour at 1. Fog comes after that, so
// glowing surfaces fade too: with a range of 10 to 30, a point 20 away is half fog. The 1e-4 keeps
// the division valid when both ends of the range are equal. Alpha is not touched by light or fog.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vLight;
in vec2 vUv;
in vec4 vColor;
in float vEmissive;
uniform vec3 uCameraPosition;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 color = mix(base.rgb * vLight, base.rgb, vEmissive);
    if (uFog != 0) {
        float f = clamp((length(vWorld - uCameraPosition) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

// Takes positions in pixels from the top left corner and flips y for clip space. On an 800 × 600
// screen (0, 0) becomes (-1, 1) and (400, 150) becomes (0, 0.5).
constexpr const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texel, so a white texel shows the vertex colour unchanged.
constexpr const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

// Returns 0 on failure, with the driver's log, cut to what fits in 1023 characters, in error. On
// success the caller has to delete the shader.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 1, &source, nullptr);
    gl::CompileShader(shader);
    GLint ok = 0;
    gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl::GetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader does not compile: ") + log;
        gl::DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on failure with error filled in, and leaves no shader or program behind in that case.
GLuint link(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        gl::DeleteShader(vertex);
        return 0;
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vertex);
    gl::AttachShader(program, fragment);
    gl::LinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program. This way neither outcome of the link has to clean them up.
    gl::DeleteShader(vertex);
    gl::DeleteShader(fragment);
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl::GetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shaders do not link: ") + log;
        gl::DeleteProgram(program);
        return 0;
    }
    return program;
}

// While a buffer is bound, GL reads the pointer argument of an attribute call as a byte offset
// into that buffer.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Allocates the storage anew, so the picture may differ in size from the one before. GL reads
// width × height × 4 bytes, which pixels must hold. The texture stays bound afterwards.
void uploadPixels(GLuint texture, const Picture& image) {
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   image.pixels.data());
}

}  // namespace

// If init fails halfway, r goes out of scope and the destructor frees what was already made.
std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error) {
    if (!gl::load(error)) return nullptr;
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->init(error)) return nullptr;
    return r;
}

bool GlRenderer::init(std::string& error) {
    litProgram_ = link(kLitVertex, kLitFragment, error);
    if (!litProgram_) return false;
    spriteProgram_ = link(kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram_) return false;
    auto u = [this](const char* name) { return gl::GetUniformLocation(litProgram_, name); };
    // Filled by position: the names have to stay in the order in which the fields of lit_ are
    // declared, or values go to the wrong uniforms.
    lit_ = {u("uViewProjection"), u("uCameraPosition"), u("uSunDirection"), u("uSunColor"),
            u("uAmbient"),        u("uPointPosition"),  u("uPointColor"),    u("uFog"),
            u("uFogColor"),       u("uFogRange"),       u("uTexture")};
    spriteScreen_ = gl::GetUniformLocation(spriteProgram_, "uScreen");
    spriteTexture_ = gl::GetUniformLocation(spriteProgram_, "uTexture");

    // One buffer holds the instances of all mesh kinds; drawScene fills it anew on each call.
    gl::GenBuffers(1, &instanceVbo_);
    // The enum value is the index into meshes_, and drawScene looks meshes up the same way.
    for (size_t k = 0; k < kMeshKindCount; ++k) {
        const MeshData& data = meshData(static_cast<MeshKind>(k));
        MeshBuffers& m = meshes_[k];
        gl::GenVertexArrays(1, &m.vao);
        gl::BindVertexArray(m.vao);
        gl::GenBuffers(1, &m.vbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                       data.vertices.data(), GL_STATIC_DRAW);
        gl::GenBuffers(1, &m.ibo);
        // The vertex array remembers its index buffer, so binding m.vao is enough to draw later.
        // The array must already be bound at this point.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        // The 16-bit indices go with GL_UNSIGNED_SHORT in drawScene; a mesh can address at most
        // 65536 vertices.
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, uv)));
        // Locations 3 to 9 are the i... inputs of kLitVertex: four matrix columns, colour,
        // emissive and lights. Divisor 1 advances them once per instance instead of per vertex.
        // Their pointers are left to setInstanceOffset, as they change with each batch.
        for (GLuint a = 3; a <= 9; ++a) {
            gl::EnableVertexAttribArray(a);
            gl::VertexAttribDivisor(a, 1);
        }
    }

    gl::GenVertexArrays(1, &spriteVao_);
    gl::BindVertexArray(spriteVao_);
    gl::GenBuffers(1, &spriteVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), offset(offsetof(SpriteVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), offset(offsetof(SpriteVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), offset(offsetof(SpriteVertex, color)));
    // Unbound so that later buffer and attribute calls cannot alter the sprite layout by accident.
    gl::BindVertexArray(0);

    // A single white texel leaves the colour it is multiplied with unchanged, in both fragment
    // shaders.
    Picture white{1, 1, {255, 255, 255, 255}};
    white_ = createTexture(white);
    // GL keeps an error flag until it is asked for, so this one check covers the calls above, and
    // also an error left pending from before init.
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Also runs after a partly finished init. GL ignores the name 0 when deleting, so members that
// were never created must still be 0.
GlRenderer::~GlRenderer() {
    if (!gl::DeleteBuffers) return;
    for (MeshBuffers& m : meshes_) {
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
        gl::DeleteVertexArrays(1, &m.vao);
    }
    gl::DeleteBuffers(1, &instanceVbo_);
    gl::DeleteBuffers(1, &spriteVbo_);
    gl::DeleteVertexArrays(1, &spriteVao_);
    gl::DeleteTextures(1, &white_);
    gl::DeleteTextures(1, &colorTexture_);
    gl::DeleteRenderbuffers(1, &depthBuffer_);
    gl::DeleteFramebuffers(1, &framebuffer_);
    gl::DeleteProgram(litProgram_);
    gl::DeleteProgram(spriteProgram_);
}

// The caller owns the returned name and gives it back through destroyTexture.
uint32_t GlRenderer::createTexture(const Picture& image) {
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    uploadPixels(texture, image);
    // The default minifying filter expects mipmaps. None are uploaded, so without this line the
    // texture would be incomplete and not sample its picture.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps linear filtering at the border from mixing in texels of the opposite edge.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The name stays valid and the filter and wrap settings survive, as they belong to the texture and
// not to its pixels.
void GlRenderer::updateTexture(uint32_t texture, const Picture& image) { uploadPixels(texture, image); }

void GlRenderer::destroyTexture(uint32_t texture) {
    GLuint name = texture;
    gl::DeleteTextures(1, &name);
}

// The GL names are made once, on the first call; later calls only replace the storage behind them.
// Leaves the new target bound.
void GlRenderer::resizeTarget(int width, int height) {
    if (!framebuffer_) {
        gl::GenFramebuffers(1, &framebuffer_);
        gl::GenTextures(1, &colorTexture_);
        gl::GenRenderbuffers(1, &depthBuffer_);
    }
    width_ = width;
    height_ = height;
    gl::BindTexture(GL_TEXTURE_2D, colorTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // As in createTexture, a filter without mipmaps is needed for the texture to be complete.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
}

void GlRenderer::beginFrame(Vec2 size) {
    // A size below 1, such as that of a minimised window, is raised to 1 so the target has pixels
    // at all. Fractions are cut: 800.9 gives 800.
    int w = std::max(1, static_cast<int>(size.x)), h = std::max(1, static_cast<int>(size.y));
    if (w != width_ || h != height_) resizeTarget(w, h);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::Viewport(0, 0, width_, height_);
    // The depth mask also applies to clearing: with writes off, the depth clear below would do
    // nothing.
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Points the per-instance attributes at the first instance of a batch, because OpenGL 3.3 has no
// draw call that takes a base instance. A firstInstance of 3 moves each pointer on by 3 ×
// sizeof(MeshInstance). The batch's vertex array and instanceVbo_ have to be bound before the
// call.
void GlRenderer::setInstanceOffset(uint32_t firstInstance) {
    const size_t base = size_t{firstInstance} * sizeof(MeshInstance);
    // A mat4 is passed as four vec4 columns: column 2 goes to location 5 and starts two Vec4 into
    // model.
    for (GLuint column = 0; column < 4; ++column)
        gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                offset(base + offsetof(MeshInstance, model) + column * sizeof(Vec4)));
    gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), offset(base + offsetof(MeshInstance, color)));
    gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            offset(base + offsetof(MeshInstance, emissive)));
    gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), offset(base + offsetof(MeshInstance, lights)));
}

// Runs the camera passes in list order into the bound framebuffer. Uniforms that hold for the
// whole scene are set once, those of the camera and its lights per pass. textures is only used to
// turn a batch's texture into its GL name.
void GlRenderer::drawScene(const DrawList& list, const SpriteBatch& textures) {
    gl::Enable(GL_DEPTH_TEST);
    // With equal depth the later draw wins, so a surface can be drawn again over itself.
    gl::DepthFunc(GL_LEQUAL);
    // Back faces are drawn as well, so quads and planes show from both sides.
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(litProgram_);
    gl::Uniform3fv(lit_.sunDirection, 1, glm::value_ptr(list.sunDirection));
    gl::Uniform3fv(lit_.sunColor, 1, glm::value_ptr(list.sunColor));
    gl::Uniform3fv(lit_.ambient, 1, glm::value_ptr(list.ambient));
    gl::Uniform1i(lit_.fog, list.fog ? 1 : 0);
    gl::Uniform3fv(lit_.fogColor, 1, glm::value_ptr(list.fogColor));
    gl::Uniform2f(lit_.fogRange, list.fogStart, list.fogEnd);
    gl::Uniform1i(lit_.texture, 0);
    gl::ActiveTexture(GL_TEXTURE0);

    // The instances of all passes go up in one upload; batches then pick their range by
    // firstInstance.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(MeshInstance)),
                   list.instances.data(), GL_STREAM_DRAW);

    for (const CameraPass& pass : list.passes) {
        // Must come before the clear, which would otherwise skip the depth buffer if writes were
        // off.
        gl::DepthMask(GL_TRUE);
        if (pass.clearColor) {
            gl::ClearColor(pass.clear.r, pass.clear.g, pass.clear.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            // Keeps the picture of the earlier passes but forgets their depth, so this pass draws
            // on top of them.
            gl::Clear(GL_DEPTH_BUFFER_BIT);
        }
        gl::UniformMatrix4fv(lit_.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
        gl::Uniform3fv(lit_.cameraPosition, 1, glm::value_ptr(pass.position));
        // The shader declares 8 slots for each of these arrays, so kMaxPointLights and that number
        // have to change together.
        Vec4 positions[kMaxPointLights], colors[kMaxPointLights];
        // Lights beyond the limit are dropped from the end of the list.
        const int count = static_cast<int>(std::min<size_t>(pass.pointLights.size(), kMaxPointLights));
        for (int i = 0; i < count; ++i) {
            // The range travels in w, where the shader divides the distance by it: a lamp with
            // range 10 has a falloff of 0.5 at distance 5, which is then squared to 0.25.
            positions[i] = Vec4(pass.pointLights[size_t(i)].position, pass.pointLights[size_t(i)].range);
            colors[i] = Vec4(pass.pointLights[size_t(i)].color, 1);
        }
        // Slots that are not written keep their values from an earlier pass, so an instance may
        // only name lights below count; a negative index ends its list.
        if (count) {
            gl::Uniform4fv(lit_.pointPosition, count, glm::value_ptr(positions[0]));
            gl::Uniform4fv(lit_.pointColor, count, glm::value_ptr(colors[0]));
        }
        bool blending = false;
        for (const MeshBatch& batch : pass.batches) {
            // State changes only where the flag differs from the batch before, so neighbouring
            // batches of one sort share it.
            if (batch.transparent != blending) {
                blending = batch.transparent;
                if (blending) {
                    gl::Enable(GL_BLEND);
                    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                // Transparent batches are still tested against the depth of opaque ones but do not
                // write their own, so they cannot hide something transparent that is drawn after
                // them.
                gl::DepthMask(blending ? GL_FALSE : GL_TRUE);
            }
            const MeshBuffers& m = meshes_[static_cast<size_t>(batch.mesh)];
            gl::BindVertexArray(m.vao);
            // The attribute pointers take hold of whichever array buffer is bound when they are
            // set, not when drawing.
            gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            setInstanceOffset(batch.firstInstance);
            gl::BindTexture(GL_TEXTURE_2D, textures.backendHandle(batch.texture));
            // The null pointer means offset 0 in the index buffer that m.vao remembers.
            gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                                      static_cast<GLsizei>(batch.instanceCount));
        }
        // The next pass starts with blending = false and does not switch it off itself, so the GL
        // state has to match again here.
        gl::Disable(GL_BLEND);
        gl::DepthMask(GL_TRUE);
    }
    gl::BindVertexArray(0);
}

// Uploads the vertices once and draws each range with its own texture. With the depth test off,
// later entries of draws cover earlier ones. An empty list returns before any state is changed.
void GlRenderer::drawSprites(const std::vector<SpriteVertex>& vertices, const std::vector<SpriteDraw>& draws,
                             const SpriteBatch& textures) {
    if (draws.empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(spriteProgram_);
    // The size set by beginFrame, so sprite positions count in pixels of the target.
    gl::Uniform2f(spriteScreen_, static_cast<float>(width_), static_cast<float>(height_));
    gl::Uniform1i(spriteTexture_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(spriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)), vertices.data(),
                   GL_STREAM_DRAW);
    for (const SpriteDraw& d : draws) {
        gl::BindTexture(GL_TEXTURE_2D, textures.backendHandle(d.texture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
    }
    gl::BindVertexArray(0);
    // drawScene counts on blending being off when it starts.
    gl::Disable(GL_BLEND);
}

// Copies one to one from the lower left corner, without scaling, and does not swap the window's
// buffers. Afterwards the window's framebuffer is bound, so beginFrame has to run before anything
// is drawn offscreen again.
void GlRenderer::present() {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns false before the first beginFrame, when there is no target yet. After present the frame
// can still be read, as the offscreen target is left untouched until it is cleared or resized.
bool GlRenderer::readPixels(Picture& out) const {
    if (!framebuffer_) return false;
    out.width = width_;
    out.height = height_;
    out.pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
    std::vector<uint8_t> upsideDown(out.pixels.size());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // Rows are written without padding, as the row copy below expects.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; pictures top to bottom.
    const size_t row = size_t(width_) * 4;
    // With a height of 3, picture row 0 comes from GL row 2, and row 2 from row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * row, upsideDown.data() + size_t(height_ - 1 - y) * row, row);
    // Blending also lowers the alpha of the target: a sprite of alpha 0.5 over 1 leaves 0.5 × 0.5
    // + 0.5 × 1 = 0.75. The picture is meant to be opaque, so alpha is set to full.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // An error still pending from an earlier GL call makes this false as well.
    return gl::GetError() == GL_NO_ERROR;
}

}  // namespace core
