// The floor the game's window figures are held against: 1000 lit cubes in 14
// instanced draws (12 000 triangles) in a window of the game's size, through
// the same SDL window and GL 3.3 core path, with nothing of the game's own.
// What a frame of it costs is what the machine charges for a plain 3D frame.
//
//     bench_cube_floor [--seconds S] [--frames N] [--window-size WxH] [--capture FILE.png] [--launch-times]
//
// Prints one JSON line shaped like the game's --bench line; the capture shows
// what was drawn, to check the floor draws what it claims. --launch-times
// first prints the line the game's --launch-times prints, so scripts/launch-times
// reads the floor's launch to its first frame as it reads the game's.
#include "app/frame_stats.hpp"
#include "app/launch_clock.hpp"
#include "core/net/image.hpp"
#include "core/platform/log.hpp"
#include "core/platform/window.hpp"
#include "core/render/gl_api.hpp"
#include "core/render/meshes.hpp"

#include <SDL2/SDL_events.h>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCubes = 1000;
constexpr int kDraws = 14;
constexpr int kSide = 10;  // a 10 × 10 × 10 block of cubes

// The textbook lit cube: diffuse and specular light per fragment from one sun, and fog.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProjection;
uniform vec3 uColor;
uniform vec3 uEye;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vNormal = mat3(model) * aNormal;
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uColor;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 toSun = normalize(vec3(0.4, 0.8, -0.3));
    vec3 toEye = normalize(uEye - vWorld);
    float diffuse = max(dot(n, toSun), 0.0);
    float specular = pow(max(dot(n, normalize(toSun + toEye)), 0.0), 32.0);
    vec3 lit = uColor * (0.3 + 0.8 * diffuse) + vec3(0.4 * specular);
    float fog = clamp((length(uEye - vWorld) - 30.0) / 60.0, 0.0, 1.0);
    fragColor = vec4(mix(lit, vec3(0.7, 0.8, 0.9), fog), 1.0);
}
)";

unsigned compile(GLenum kind, const char* source) {
    unsigned shader = gl::CreateShader(kind);
    gl::ShaderSource(shader, 1, &source, nullptr);
    gl::CompileShader(shader);
    return shader;
}

unsigned linkProgram() {
    unsigned program = gl::CreateProgram();
    unsigned vertex = compile(GL_VERTEX_SHADER, kVertex), fragment = compile(GL_FRAGMENT_SHADER, kFragment);
    gl::AttachShader(program, vertex);
    gl::AttachShader(program, fragment);
    gl::LinkProgram(program);
    gl::DeleteShader(vertex);
    gl::DeleteShader(fragment);
    int ok = 0;
    gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
    return ok ? program : 0;
}

struct Options {
    double seconds = 20;
    int frames = 0;  // 0: as many as the seconds allow
    int width = 576, height = 1024;
    std::string capture;
    bool launchTimes = false;
};

bool parse(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--launch-times")) {
            out.launchTimes = true;
            continue;
        }
        if (i + 1 == argc) return false;
        const char* value = argv[++i];
        if (!std::strcmp(argv[i - 1], "--seconds")) out.seconds = std::atof(value);
        else if (!std::strcmp(argv[i - 1], "--frames")) out.frames = std::atoi(value);
        else if (!std::strcmp(argv[i - 1], "--window-size")) {
            if (std::sscanf(value, "%dx%d", &out.width, &out.height) != 2) return false;
        } else if (!std::strcmp(argv[i - 1], "--capture")) out.capture = value;
        else return false;
    }
    return out.seconds > 0 && out.frames >= 0 && out.width > 0 && out.height > 0;
}

// The block turns as a whole and each cube on its own, so every frame uploads
// fresh matrices as the game does.
void placeCubes(float time, std::vector<core::Mat4>& models) {
    const core::Mat4 block = glm::rotate(core::Mat4(1.0f), 0.4f * time, core::Vec3(0.3f, 1, 0.1f));
    for (int i = 0; i < kCubes; ++i) {
        const core::Vec3 at = 1.8f * (core::Vec3(i % kSide, i / kSide % kSide, i / (kSide * kSide)) - 0.5f * (kSide - 1));
        models[size_t(i)] = glm::rotate(glm::translate(block, at), time + 0.1f * float(i), core::Vec3(1, 1, 0)) *
                            glm::scale(core::Mat4(1.0f), core::Vec3(1.1f));
    }
}

// The back buffer before the swap, top row first.
void capture(core::Vec2 size, const std::string& path) {
    core::Picture picture{int(size.x), int(size.y), {}};
    std::vector<uint8_t> rows(size_t(picture.width) * size_t(picture.height) * 4);
    gl::ReadBuffer(GL_BACK);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t row = size_t(picture.width) * 4;
    for (int y = picture.height - 1; y >= 0; --y)
        picture.pixels.insert(picture.pixels.end(), rows.begin() + std::ptrdiff_t(size_t(y) * row),
                              rows.begin() + std::ptrdiff_t(size_t(y + 1) * row));
    std::string error;
    if (!core::writePng(picture, path, error)) std::fprintf(stderr, "bench_cube_floor: %s\n", error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    app::LaunchClock launch;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_cube_floor [--seconds S] [--frames N] [--window-size WxH] "
                             "[--capture FILE.png] [--launch-times]\n");
        return 2;
    }
    core::Log log;
    log.addSink(std::make_shared<core::ConsoleSink>());
    core::WindowOptions windowOptions;
    windowOptions.title = "Dead Mile cube floor";
    windowOptions.placement = core::PixelRect{core::kCentredPosition, core::kCentredPosition, options.width,
                                              options.height};
    std::string error;
    auto window = core::Window::open(windowOptions, log, error);
    if (!window || !gl::load(error)) {
        std::fprintf(stderr, "bench_cube_floor: %s\n", error.c_str());
        return 1;
    }
    launch.mark("window");
    const unsigned program = linkProgram();
    if (!program) {
        std::fprintf(stderr, "bench_cube_floor: the shaders do not link\n");
        return 1;
    }

    const core::MeshData& cube = core::meshData(core::MeshKind::Cube);
    unsigned vao = 0, vbo = 0, ibo = 0, instances = 0;
    gl::GenVertexArrays(1, &vao);
    gl::BindVertexArray(vao);
    gl::GenBuffers(1, &vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(cube.vertices.size() * sizeof(core::MeshVertex)), cube.vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(core::MeshVertex),
                            reinterpret_cast<const void*>(offsetof(core::MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(core::MeshVertex),
                            reinterpret_cast<const void*>(offsetof(core::MeshVertex, normal)));
    gl::GenBuffers(1, &ibo);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cube.indices.size() * sizeof(uint16_t)), cube.indices.data(),
                   GL_STATIC_DRAW);
    gl::GenBuffers(1, &instances);
    for (unsigned column = 0; column < 4; ++column) {
        gl::EnableVertexAttribArray(3 + column);
        gl::VertexAttribDivisor(3 + column, 1);
    }

    gl::UseProgram(program);
    const int viewProjection = gl::GetUniformLocation(program, "uViewProjection");
    const int color = gl::GetUniformLocation(program, "uColor");
    const int eyeAt = gl::GetUniformLocation(program, "uEye");
    const core::Vec3 eye(0, 0, -34);
    const core::Mat4 camera = glm::perspectiveLH_NO(glm::radians(60.0f), float(options.width) / float(options.height),
                                                    0.3f, 200.0f) *
                              glm::lookAtLH(eye, core::Vec3(0), core::Vec3(0, 1, 0));
    gl::UniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(camera));
    gl::Uniform3fv(eyeAt, 1, glm::value_ptr(eye));
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_CULL_FACE);
    gl::FrontFace(GL_CW);

    std::vector<core::Mat4> models(kCubes);
    app::FrameStats stats;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const auto frameStart = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(frameStart - start).count();
        if (elapsed >= options.seconds || (options.frames && stats.frames() >= size_t(options.frames))) break;
        SDL_Event event;
        while (SDL_PollEvent(&event)) window->handleEvent(event);
        const core::Vec2 size = window->size();
        gl::Viewport(0, 0, int(size.x), int(size.y));
        gl::ClearColor(0.7f, 0.8f, 0.9f, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        placeCubes(float(elapsed), models);
        gl::BindBuffer(GL_ARRAY_BUFFER, instances);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(models.size() * sizeof(core::Mat4)), models.data(), GL_STREAM_DRAW);
        for (int d = 0; d < kDraws; ++d) {
            const int first = kCubes * d / kDraws, count = kCubes * (d + 1) / kDraws - first;
            for (unsigned column = 0; column < 4; ++column)
                gl::VertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, sizeof(core::Mat4),
                                        reinterpret_cast<const void*>(size_t(first) * sizeof(core::Mat4) +
                                                                      column * sizeof(core::Vec4)));
            const float hue = float(d) / kDraws;
            gl::Uniform3f(color, 0.4f + 0.5f * hue, 0.9f - 0.5f * hue, 0.5f + 0.3f * float(d % 3) / 2);
            gl::DrawElementsInstanced(GL_TRIANGLES, GLsizei(cube.indices.size()), GL_UNSIGNED_SHORT, nullptr, count);
        }
        if (!options.capture.empty() && elapsed + 0.1 >= options.seconds) {
            capture(size, options.capture);
            options.capture.clear();
        }
        window->swap();
        if (options.launchTimes && stats.frames() == 0) {
            launch.mark("first_frame");
            fmt::print("{}\n", launch.json().dump());
        }
        stats.addFrame(std::chrono::steady_clock::now() - frameStart, kCubes, kDraws);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    fmt::print("{{\"scene\": \"cube floor\", \"frames\": {}, \"triangles\": {}, \"draw_calls\": {}, "
               "\"frame_us\": {{\"p50\": {:.1f}, \"p95\": {:.1f}, \"p99\": {:.1f}}}, \"peak_rss_mb\": {:.1f}}}\n",
               stats.frames(), kCubes * cube.indices.size() / 3, kDraws, stats.percentileMicros(50),
               stats.percentileMicros(95), stats.percentileMicros(99), double(usage.ru_maxrss) / 1024.0);
    gl::DeleteBuffers(1, &instances);
    gl::DeleteBuffers(1, &ibo);
    gl::DeleteBuffers(1, &vbo);
    gl::DeleteVertexArrays(1, &vao);
    gl::DeleteProgram(program);
    return 0;
}
