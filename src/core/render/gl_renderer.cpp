#include "core/render/gl_renderer.hpp"

#include "core/render/gl_api.hpp"
#include "core/render/shadows.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace core {

namespace {

// Everything but the fog's clamp and the picture is worked out per vertex:
// faces carry their own normals, so the sun stays flat per face, and the
// fragment stage is the cost on a software rasteriser. TEXTURED adds the
// picture, POINT_LIGHTS the lamps; instances that need neither go without.
constexpr const char* kLitVertex = R"(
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
uniform vec3 uCameraPosition;
uniform vec2 uFog;  // fog amount = distance * x + y
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec4 uPointPosition[8];
uniform vec4 uPointColor[8];
out vec4 vShade;
out float vFog;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef SHADOWS
// The sun's share apart, for the fragment to darken where the shadow picture says.
uniform mat4 uShadowMatrix;
out vec3 vSun;
out vec3 vShadow;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // For a rotation times a scale the inverse transpose is the same matrix with
    // each axis divided by its squared length, far cheaper than inverse().
    mat3 basis = mat3(model);
    vec3 scale2 = vec3(dot(basis[0], basis[0]), dot(basis[1], basis[1]), dot(basis[2], basis[2]));
    vec3 n = normalize(basis * (aNormal / max(scale2, vec3(1e-12))));
    vec3 sun = uSunColor * max(dot(n, -uSunDirection), 0.0);
    vec3 light = uAmbient;
#ifdef POINT_LIGHTS
    for (int k = 0; k < 4; ++k) {
        int i = int(iLights[k]);
        if (i < 0) break;
        vec3 toLight = uPointPosition[i].xyz - world.xyz;
        float distance = length(toLight);
        float falloff = clamp(1.0 - distance / uPointPosition[i].w, 0.0, 1.0);
        // Both sides of thin quads and planes catch the lamp.
        light += uPointColor[i].rgb * falloff * falloff * abs(dot(n, toLight / max(distance, 1e-4)));
    }
#endif
#ifdef SHADOWS
    vShade = vec4(iColor.rgb * mix(light, vec3(1.0), iEmissive), iColor.a);
    vSun = iColor.rgb * sun * (1.0 - iEmissive);
    // A little off the surface along its normal, so a face never shadows itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * 0.06, 1.0)).xyz;
#else
    vShade = vec4(iColor.rgb * mix(light + sun, vec3(1.0), iEmissive), iColor.a);
#endif
    // Unclamped, so it stays right across faces that run from near to far.
    vFog = length(world.xyz - uCameraPosition) * uFog.x + uFog.y;
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kLitFragment = R"(
in vec4 vShade;
in float vFog;
uniform vec3 uFogColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef SHADOWS
in vec3 vSun;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowPicture;  // where the square starts in the picture, 0 … 1 (in vShadow already)
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWS
    // Shadows thin out towards the square's edge, so its end never shows as a
    // line, and beyond it, where the wrapped picture holds other ground.
    vec2 edge = abs((vShadow.xy - uShadowPicture) * 2.0 - 1.0);
    // Float depth is compared unclamped: beyond the picture's far end is lit, as it was.
    // The read takes the varying as it comes: the software rasteriser reads
    // a picture at a worked-out place far more dearly (a sixth of the menu's shadows).
    float lit = max(texture(uShadowMap, vec3(vShadow.xy, min(vShadow.z, 1.0))),
                    smoothstep(0.75, 1.0, max(edge.x, edge.y)));
    vec4 shade = vec4(vShade.rgb + vSun * lit, vShade.a);
#else
    vec4 shade = vShade;
#endif
#ifdef TEXTURED
    vec4 base = shade * texture(uTexture, vUv);
#else
    vec4 base = shade;
#endif
    fragColor = vec4(mix(base.rgb, uFogColor, clamp(vFog, 0.0, 1.0)), base.a);
}
)";

// Depth only: the sun's picture of the casters.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0); }
)";

// Nothing to output: depth is written without the shader's help, and the shadow framebuffer has no
// colour attachment.
constexpr const char* kDepthFragment = R"(
void main() {}
)";

// Positions are in pixels from the top left corner with y pointing down; the result is clip space
// with y up. On a 576 x 1024 screen (0, 0) becomes (-1, 1), (288, 512) becomes (0, 0) and (576,
// 1024) becomes (1, -1).
constexpr const char* kSpriteVertex = R"(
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

// Quads standing in the scene; they share the sprites' fragment stage.
constexpr const char* kWorldSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

GLuint compile(GLenum kind, const char* defines, const char* source, std::string& error) {
    GLuint shader = gl::CreateShader(kind);
    // GLSL wants #version before anything else, so the defines go between it and the source; the
    // sources themselves carry no version line.
    const char* parts[] = {"#version 330 core\n", defines, source};
    gl::ShaderSource(shader, 3, parts, nullptr);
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

GLuint linkSources(const char* defines, const char* vertexSource, const char* fragmentSource, bool keepable,
                   std::string& error) {
    GLuint vertex = compile(GL_VERTEX_SHADER, defines, vertexSource, error);
    if (!vertex) return 0;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, defines, fragmentSource, error);
    if (!fragment) {
        gl::DeleteShader(vertex);
        return 0;
    }
    GLuint program = gl::CreateProgram();
    gl::AttachShader(program, vertex);
    gl::AttachShader(program, fragment);
    if (keepable) gl::ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    gl::LinkProgram(program);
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

// 0 when the driver no longer takes it (another version wrote it, or it is damaged).
GLuint programFrom(const ProgramBinary& binary) {
    GLuint program = gl::CreateProgram();
    gl::ProgramBinary(program, binary.format, binary.bytes.data(), static_cast<GLsizei>(binary.bytes.size()));
    GLint ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    gl::DeleteProgram(program);
    return 0;
}

ProgramBinary binaryOf(GLuint program) {
    GLint length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    ProgramBinary binary;
    if (length <= 0) return binary;
    binary.bytes.resize(static_cast<size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    gl::GetProgramBinary(program, length, &written, &format, binary.bytes.data());
    binary.format = format;
    binary.bytes.resize(static_cast<size_t>(std::max(written, 0)));
    return binary;
}

// GL takes attribute offsets as a pointer argument, though the value counts bytes from the start
// of the bound buffer.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void uploadPixels(GLuint texture, const Picture& image) {
    gl::BindTexture(GL_TEXTURE_2D, texture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = image.format == PixelFormat::Alpha8;
    gl::TexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, image.width, image.height, 0, alpha ? GL_RED : GL_RGBA,
                   GL_UNSIGNED_BYTE, image.pixels.data());
    // Coverage is sampled as white at that opacity, so the shaders need not know.
    const GLint channels[4] = {alpha ? GL_ONE : GL_RED, alpha ? GL_ONE : GL_GREEN, alpha ? GL_ONE : GL_BLUE,
                               alpha ? GL_RED : GL_ALPHA};
    for (GLenum c = 0; c < 4; ++c) gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + c, channels[c]);
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(Log& log, std::string& error) {
    if (!gl::load(error)) return nullptr;
    std::unique_ptr<GlRenderer> r(new GlRenderer(log));
    r->openProgramCache();
    if (!r->init(error)) return nullptr;
    return r;
}

void GlRenderer::openProgramCache() {
    if (!gl::ProgramParameteri || !gl::GetProgramBinary || !gl::ProgramBinary) return;
    GLint formats = 0;
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver without binaries may call the question itself an error; it is answered.
    gl::GetError();
    if (formats <= 0) return;
    auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(gl::GetString(name));
        return std::string(value ? value : "");
    };
    driver_ = text(GL_RENDERER) + "\n" + text(GL_VERSION) + "\n";
    programs_ = ProgramCache(ProgramCache::defaultFolder());
}

unsigned GlRenderer::link(const char* defines, const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
    if (!programs_.keeps()) return linkSources(defines, vertexSource, fragmentSource, false, error);
    std::string key = driver_ + defines;
    for (const char* source : {vertexSource, fragmentSource}) key.append(source).push_back('\0');
    int empty = -1;
    for (int place = 0; place < ProgramCache::kPlaces; ++place) {
        if (auto kept = programs_.find(key, place)) {
            if (GLuint program = programFrom(*kept)) return program;
        } else if (empty < 0) {
            empty = place;
        }
    }
    // Every place refused: this driver's binary takes the first.
    GLuint program = linkSources(defines, vertexSource, fragmentSource, true, error);
    if (program) programs_.keep(key, std::max(empty, 0), binaryOf(program));
    return program;
}

bool GlRenderer::initLit(LitProgram& lit, const char* defines, std::string& error) {
    lit.program = link(defines, kLitVertex, kLitFragment, error);
    if (!lit.program) return false;
    auto u = [&lit](const char* name) { return gl::GetUniformLocation(lit.program, name); };
    lit.viewProjection = u("uViewProjection");
    lit.cameraPosition = u("uCameraPosition");
    lit.fog = u("uFog");
    lit.fogColor = u("uFogColor");
    lit.sunDirection = u("uSunDirection");
    lit.sunColor = u("uSunColor");
    lit.ambient = u("uAmbient");
    lit.pointPosition = u("uPointPosition");
    lit.pointColor = u("uPointColor");
    lit.texture = u("uTexture");
    lit.shadowMatrix = u("uShadowMatrix");
    lit.shadowMap = u("uShadowMap");
    lit.shadowPicture = u("uShadowPicture");
    return true;
}

const GlRenderer::LitProgram* GlRenderer::litProgram(size_t k, const DrawList& list, const CameraPass& pass,
                                                    bool glowing) {
    LitProgram& lit = lit_[k];
    if (!lit.program && !lit.failed) {
        const std::string defines = std::string(k & kTextured ? "#define TEXTURED\n" : "") +
                                    (k & kPointLit ? "#define POINT_LIGHTS\n" : "") +
                                    (k & kShadowed ? "#define SHADOWS\n" : "");
        std::string error;
        lit.failed = !initLit(lit, defines.c_str(), error);
        if (lit.failed) log_.errorf("renderer: lit program {} ({}) draws nothing: {}", k, defines, error);
    }
    if (lit.failed) return nullptr;
    if (!(litReady_ & (1u << k))) {
        litReady_ |= 1u << k;
        // Glows are added to what lies below, and fade into the dark with
        // distance rather than towards the fog's colour.
        const bool glows = glowing && (k & ~kShadowed) == kTextured;
        useLit(lit, list, pass, glows ? Vec3(0) : list.fogColor);
    } else {
        gl::UseProgram(lit.program);
    }
    return &lit;
}

int GlRenderer::linkedLitPrograms() const {
    int linked = 0;
    for (const LitProgram& lit : lit_) linked += lit.program != 0;
    return linked;
}

bool GlRenderer::init(std::string& error) {
    if (!initShadows(error)) return false;
    spriteProgram_ = link("", kSpriteVertex, kSpriteFragment, error);
    if (!spriteProgram_) return false;
    spriteScreen_ = gl::GetUniformLocation(spriteProgram_, "uScreen");
    spriteTexture_ = gl::GetUniformLocation(spriteProgram_, "uTexture");
    worldSpriteProgram_ = link("", kWorldSpriteVertex, kSpriteFragment, error);
    if (!worldSpriteProgram_) return false;
    worldSpriteViewProjection_ = gl::GetUniformLocation(worldSpriteProgram_, "uViewProjection");
    worldSpriteTexture_ = gl::GetUniformLocation(worldSpriteProgram_, "uTexture");

    gl::GenBuffers(1, &instanceVbo_);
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
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                       data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, uv)));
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

    gl::GenVertexArrays(1, &worldSpriteVao_);
    gl::BindVertexArray(worldSpriteVao_);
    gl::GenBuffers(1, &worldSpriteVbo_);
    gl::BindBuffer(GL_ARRAY_BUFFER, worldSpriteVbo_);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldSpriteVertex),
                            offset(offsetof(WorldSpriteVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldSpriteVertex), offset(offsetof(WorldSpriteVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldSpriteVertex),
                            offset(offsetof(WorldSpriteVertex, color)));
    gl::BindVertexArray(0);

    Picture white{1, 1, {255, 255, 255, 255}};
    white_ = createTexture(white);
    if (GLenum e = gl::GetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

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
    gl::DeleteBuffers(1, &worldSpriteVbo_);
    gl::DeleteVertexArrays(1, &worldSpriteVao_);
    gl::DeleteTextures(1, &white_);
    gl::DeleteTextures(1, &colorTexture_);
    gl::DeleteRenderbuffers(1, &depthBuffer_);
    gl::DeleteFramebuffers(1, &framebuffer_);
    gl::DeleteTextures(1, &shadowTexture_);
    gl::DeleteFramebuffers(1, &shadowFramebuffer_);
    gl::DeleteProgram(depthProgram_);
    for (const LitProgram& lit : lit_) gl::DeleteProgram(lit.program);
    gl::DeleteProgram(spriteProgram_);
    gl::DeleteProgram(worldSpriteProgram_);
}

bool GlRenderer::initShadows(std::string& error) {
    depthProgram_ = link("", kDepthVertex, kDepthFragment, error);
    if (!depthProgram_) return false;
    depthViewProjection_ = gl::GetUniformLocation(depthProgram_, "uViewProjection");
    gl::GenTextures(1, &shadowTexture_);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Float depth: the software rasteriser writes and compares it as it
    // comes, where 16 or 24 bits are packed on every write and unpacked on
    // every read (a tenth of the garage's frame). At 768 texels a side it
    // takes the bytes 16 bits took at 1024.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                   GL_FLOAT, nullptr);
    // Linear with comparison: four depth tests blended, a soft edge for one read.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Clamped until the square has slid off the picture's start (see drawScene).
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenFramebuffers(1, &shadowFramebuffer_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    gl::DrawBuffer(GL_NONE);
    gl::ReadBuffer(GL_NONE);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the shadow picture cannot be drawn into on this driver";
    return complete;
}

// Back faces only, where the mesh is closed: the faces a caster turns to the
// sun then never shadow themselves. Outside the parts to draw again the kept
// picture stands; the scissor spares the software rasteriser those tiles.
void GlRenderer::drawShadowPass(const ShadowPass& shadow) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
    gl::Enable(GL_SCISSOR_TEST);
    gl::DepthMask(GL_TRUE);
    gl::UseProgram(depthProgram_);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 2);
    gl::CullFace(GL_FRONT);
    for (const ShadowRedraw& redraw : shadow.redraws) {
        const ShadowTexels& area = redraw.texels;
        gl::Scissor(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::UniformMatrix4fv(depthViewProjection_, 1, GL_FALSE, glm::value_ptr(redraw.viewProjection));
        for (uint32_t b = redraw.firstBatch; b < redraw.firstBatch + redraw.batchCount; ++b)
            drawBatch(shadow.batches[b]);
    }
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Disable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
}

uint32_t GlRenderer::createTexture(const Picture& image) {
    GLuint texture = 0;
    gl::GenTextures(1, &texture);
    uploadPixels(texture, image);
    // No mipmaps are uploaded, and GL's default filter expects them; without this line the texture
    // would be incomplete and unusable.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

void GlRenderer::updateTexture(uint32_t texture, const Picture& image) { uploadPixels(texture, image); }

void GlRenderer::destroyTexture(uint32_t texture) {
    GLuint name = texture;
    gl::DeleteTextures(1, &name);
}

void GlRenderer::resizeTarget(int width, int height) {
    if (!framebuffer_) {
        gl::GenFramebuffers(1, &framebuffer_);
        gl::GenTextures(1, &colorTexture_);
        gl::GenRenderbuffers(1, &depthBuffer_);
    }
    targetWidth_ = width;
    targetHeight_ = height;
    gl::BindTexture(GL_TEXTURE_2D, colorTexture_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
}

void GlRenderer::beginFrame(Vec2 size, bool offscreen) {
    width_ = std::max(1, static_cast<int>(size.x));
    height_ = std::max(1, static_cast<int>(size.y));
    offscreen_ = offscreen;
    if (offscreen_ && (width_ != targetWidth_ || height_ != targetHeight_)) resizeTarget(width_, height_);
}

// After the sun's picture: a clear left waiting while another framebuffer is
// drawn makes the software rasteriser run it as a pass of its own, a full
// screen of writes, where it is otherwise folded into the first draw.
void GlRenderer::clearFrame() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? framebuffer_ : 0);
    gl::Viewport(0, 0, width_, height_);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0, 0, 0, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Draws in GL 3.3 have no first-instance argument, so the attribute pointers are moved to the
// batch's first instance instead. For firstInstance 10 and column 2 the offset is 10 *
// sizeof(MeshInstance), plus the place of model, plus 2 * 16 bytes. The mesh's vertex array and
// instanceVbo_ must be bound, since the pointer calls write into the one and record the other.
void GlRenderer::setInstanceOffset(uint32_t firstInstance) {
    const size_t base = size_t{firstInstance} * sizeof(MeshInstance);
    for (GLuint column = 0; column < 4; ++column)
        gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                                offset(base + offsetof(MeshInstance, model) + column * sizeof(Vec4)));
    gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), offset(base + offsetof(MeshInstance, color)));
    gl::VertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            offset(base + offsetof(MeshInstance, emissive)));
    gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshInstance), offset(base + offsetof(MeshInstance, lights)));
}

// Faces turned away are skipped before they cost any pixels (in the sun's
// pass the culled side is flipped); a mirroring scale turns the winding round.
void GlRenderer::drawBatch(const MeshBatch& batch) {
    if (isClosed(batch.mesh)) {
        gl::Enable(GL_CULL_FACE);
        gl::FrontFace(batch.mirrored ? GL_CCW : GL_CW);
    } else {
        gl::Disable(GL_CULL_FACE);
    }
    const MeshBuffers& m = meshes_[static_cast<size_t>(batch.mesh)];
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    setInstanceOffset(batch.firstInstance);
    // The null pointer is offset 0 in the mesh's index buffer. Indices are 16 bits, so a mesh
    // cannot address more than 65536 vertices.
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr,
                              static_cast<GLsizei>(batch.instanceCount));
}

void GlRenderer::useLit(const LitProgram& lit, const DrawList& list, const CameraPass& pass, Vec3 fogColor) {
    gl::UseProgram(lit.program);
    gl::UniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    gl::Uniform3fv(lit.cameraPosition, 1, glm::value_ptr(pass.position));
    const float fogSpan = std::max(list.fogEnd - list.fogStart, 1e-4f);
    if (list.fog) gl::Uniform2f(lit.fog, 1 / fogSpan, -list.fogStart / fogSpan);
    else gl::Uniform2f(lit.fog, 0, 0);
    gl::Uniform3fv(lit.fogColor, 1, glm::value_ptr(fogColor));
    gl::Uniform3fv(lit.sunDirection, 1, glm::value_ptr(list.sunDirection));
    gl::Uniform3fv(lit.sunColor, 1, glm::value_ptr(list.sunColor));
    gl::Uniform3fv(lit.ambient, 1, glm::value_ptr(list.ambient));
    Vec4 positions[kMaxPointLights], colors[kMaxPointLights];
    const int count = static_cast<int>(std::min<size_t>(pass.pointLights.size(), kMaxPointLights));
    for (int i = 0; i < count; ++i) {
        positions[i] = Vec4(pass.pointLights[size_t(i)].position, pass.pointLights[size_t(i)].range);
        colors[i] = Vec4(pass.pointLights[size_t(i)].color, 1);
    }
    if (count) {
        gl::Uniform4fv(lit.pointPosition, count, glm::value_ptr(positions[0]));
        gl::Uniform4fv(lit.pointColor, count, glm::value_ptr(colors[0]));
    }
    gl::Uniform1i(lit.texture, 0);
    if (list.shadow.enabled) {
        // Clip space -1 … 1 to the picture's 0 … 1, depth included.
        const Mat4 toPicture = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
        const Vec2 start = Vec2(list.shadow.pictureX, list.shadow.pictureY) / static_cast<float>(kShadowMapSize);
        const Mat4 shadowMatrix =
            glm::translate(Mat4(1.0f), Vec3(start, 0)) * toPicture * list.shadow.lightViewProjection;
        gl::UniformMatrix4fv(lit.shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        gl::Uniform1i(lit.shadowMap, 1);
        gl::Uniform2f(lit.shadowPicture, start.x, start.y);
    }
}

void GlRenderer::drawScene(const DrawList& list, const SpriteBatch& textures) {
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::CullFace(GL_BACK);
    gl::ActiveTexture(GL_TEXTURE0);

    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(MeshInstance)),
                   list.instances.data(), GL_STREAM_DRAW);
    const bool shadows = list.shadow.enabled;
    if (shadows) {
        if (!list.shadow.redraws.empty()) drawShadowPass(list.shadow);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, shadowTexture_);
        // A square that starts at the picture's first texel (a still one, the
        // menu's) needs no wrap-around, and the software rasteriser reads a
        // clamped picture at a varying as it comes far more cheaply.
        const bool wraps = list.shadow.pictureX || list.shadow.pictureY;
        if (wraps != shadowWraps_) {
            shadowWraps_ = wraps;
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wraps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wraps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        }
        gl::ActiveTexture(GL_TEXTURE0);
    }
    clearFrame();

    for (const CameraPass& pass : list.passes) {
        gl::DepthMask(GL_TRUE);
        if (pass.clearColor) {
            gl::ClearColor(pass.clear.r, pass.clear.g, pass.clear.b, 1);
            gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else {
            gl::Clear(GL_DEPTH_BUFFER_BIT);
        }
        // Each program gets this pass's uniforms when a batch first uses it.
        litReady_ = 0;
        const LitProgram* current = nullptr;
        bool blending = false, painting = false, glowing = false, sprites = false;
        for (const MeshBatch& batch : pass.batches) {
            if (batch.transparent && !sprites) {
                drawWorldSprites(pass, textures);
                sprites = true;
                current = nullptr;
                painting = false;
            }
            if (batch.decal != painting) {
                painting = batch.decal;
                // Towards the camera by a few depth steps: on the surface, in front of it.
                if (painting) {
                    gl::Enable(GL_POLYGON_OFFSET_FILL);
                    gl::PolygonOffset(-1, -4);
                } else {
                    gl::Disable(GL_POLYGON_OFFSET_FILL);
                }
                gl::DepthMask(painting ? GL_FALSE : GL_TRUE);
            }
            if (batch.glow != glowing) {
                glowing = batch.glow;
                // The textured programs take the fog's colour for it again when next used.
                litReady_ &= ~((1u << kTextured) | (1u << (kTextured | kShadowed)));
                current = nullptr;
                if (glowing) {
                    gl::Enable(GL_BLEND);
                    gl::BlendFunc(GL_ONE, GL_ONE);
                } else if (!batch.transparent) {
                    gl::Disable(GL_BLEND);
                }
            }
            if (batch.transparent != blending) {
                blending = batch.transparent;
                if (blending) {
                    gl::Enable(GL_BLEND);
                    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                gl::DepthMask(blending ? GL_FALSE : GL_TRUE);
            }
            const size_t wanted = (batch.texture == kWhiteTexture ? 0 : kTextured) | (batch.pointLit ? kPointLit : 0) |
                                  (batch.shadowed ? kShadowed : 0);
            if (!current || current != &lit_[wanted]) {
                current = litProgram(wanted, list, pass, glowing);
                if (!current) continue;
            }
            gl::BindTexture(GL_TEXTURE_2D, textures.backendHandle(batch.texture));
            drawBatch(batch);
        }
        if (!sprites) drawWorldSprites(pass, textures);
        gl::Disable(GL_BLEND);
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        gl::Disable(GL_CULL_FACE);
        gl::DepthMask(GL_TRUE);
    }
    gl::BindVertexArray(0);
}

// Depth tested against the opaque meshes but not written, offset towards the
// camera like decals so a text on a sign's face stays in front of it; leaves
// blending off and depth writes on for the batches after it.
void GlRenderer::drawWorldSprites(const CameraPass& pass, const SpriteBatch& textures) {
    const WorldSprites& sprites = pass.sprites;
    if (sprites.draws.empty()) return;
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1, -4);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(worldSpriteProgram_);
    gl::UniformMatrix4fv(worldSpriteViewProjection_, 1, GL_FALSE, glm::value_ptr(pass.viewProjection));
    gl::Uniform1i(worldSpriteTexture_, 0);
    gl::BindVertexArray(worldSpriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, worldSpriteVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.vertices.size() * sizeof(WorldSpriteVertex)),
                   sprites.vertices.data(), GL_STREAM_DRAW);
    for (const SpriteDraw& d : sprites.draws) {
        gl::BindTexture(GL_TEXTURE_2D, textures.backendHandle(d.texture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(d.firstVertex), static_cast<GLsizei>(d.vertexCount));
    }
    gl::Disable(GL_BLEND);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::DepthMask(GL_TRUE);
}

void GlRenderer::drawSprites(const std::vector<SpriteVertex>& vertices, const std::vector<SpriteDraw>& draws,
                             const SpriteBatch& textures) {
    if (draws.empty()) return;
    // Without the depth test sprites neither read nor write depth; later draws cover earlier ones.
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(spriteProgram_);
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
    gl::Disable(GL_BLEND);
}

void GlRenderer::present() {
    // Direct drawing already went to the window's back buffer. In both cases Window::swap() is
    // still needed to show it.
    if (!offscreen_) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::readPixels(Picture& out) const {
    if (!width_) return false;
    out.width = width_;
    out.height = height_;
    out.pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
    std::vector<uint8_t> upsideDown(out.pixels.size());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_ ? framebuffer_ : 0);
    // The back buffer's content is undefined after a swap, so a direct frame has to be read before
    // it.
    if (!offscreen_) gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; pictures top to bottom.
    const size_t row = size_t(width_) * 4;
    // With height_ 4, row 0 is taken from GL row 3 and row 3 from GL row 0.
    for (int y = 0; y < height_; ++y)
        std::memcpy(out.pixels.data() + size_t(y) * row, upsideDown.data() + size_t(height_ - 1 - y) * row, row);
    // Blending also changes the target's alpha: 0.5 over 1 leaves 0.5 * 0.5 + 0.5 * 1 = 0.75.
    // Setting each fourth byte to 255 makes the picture opaque again.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // GL errors stay recorded until read, so one from an earlier call also makes this false,
    // although out has been filled.
    return gl::GetError() == GL_NO_ERROR;
}

}  // namespace core
