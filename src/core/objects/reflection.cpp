#include "core/objects/reflection.hpp"

#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace core {

namespace {
// A function-local static, so classes can register from static initialisers in whatever order
// those run. std::less<> lets find take a string_view without building a string.
std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<ClassInfo>, std::less<>> classes;
    return classes;
}

// The output needs room for count floats. Elements are written as they are checked, so [1, "a"]
// sets the first float and then fails.
bool readNumbers(const Json& j, float* out, size_t count, LoadContext& ctx) {
    if (!j.is_array() || j.size() != count) return ctx.fail("expected an array of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
        if (!j[i].is_number()) return ctx.fail("expected an array of " + std::to_string(count) + " numbers");
        out[i] = j[i].get<float>();
    }
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer is malloc'd, hence the free below, which also accepts null. If
    // demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Keeps what follows the last "::", so core::Behaviour becomes Behaviour.
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

ClassInfo& ClassInfo::registerClass(std::string className) {
    auto& classes = registry();
    // The key is a copy, so className is still whole for the message and the move below.
    auto [it, inserted] = classes.try_emplace(className, std::make_unique<ClassInfo>());
    // Two component classes may not share a name: the loader finds them by it.
    if (!inserted) {
        std::fprintf(stderr, "two component classes are named %s; scene data finds classes by name, so rename one\n",
                     className.c_str());
        std::abort();
    }
    it->second->name = std::move(className);
    return *it->second;
}

const ClassInfo* ClassInfo::find(std::string_view className) {
    auto& classes = registry();
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second.get();
}

// Sorted by name, since the map is ordered.
std::vector<const ClassInfo*> ClassInfo::all() {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : registry()) out.push_back(info.get());
    return out;
}

// Returns a pointer into the vector, good only while no field is added. Of two equal names the
// first wins.
const FieldInfo* ClassInfo::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::method(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

bool FieldCodec<bool>::read(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.fail("expected true or false");
    out = j.get<bool>();
    return true;
}

bool FieldCodec<int>::read(const Json& j, int& out, LoadContext& ctx) {
    // A number written as 1.0 is a float in JSON and is refused here.
    if (!j.is_number_integer()) return ctx.fail("expected an integer");
    // Checked before the conversion, because get<int> would narrow a large value without
    // complaint.
    if (!fitsInt(j)) return ctx.fail("integer out of range");
    out = j.get<int>();
    return true;
}

bool FieldCodec<float>::read(const Json& j, float& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.fail("expected a number");
    out = j.get<float>();
    return true;
}

bool FieldCodec<std::string>::read(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.fail("expected a string");
    out = j.get<std::string>();
    return true;
}

// The readers write through the address of x, so the vector types must keep their components as
// consecutive floats.
bool FieldCodec<Vec2>::read(const Json& j, Vec2& out, LoadContext& ctx) { return readNumbers(j, &out.x, 2, ctx); }
bool FieldCodec<Vec3>::read(const Json& j, Vec3& out, LoadContext& ctx) { return readNumbers(j, &out.x, 3, ctx); }
bool FieldCodec<Vec4>::read(const Json& j, Vec4& out, LoadContext& ctx) { return readNumbers(j, &out.x, 4, ctx); }

// Data gives three angles in degrees, not the four quaternion components.
bool FieldCodec<Quat>::read(const Json& j, Quat& out, LoadContext& ctx) {
    Vec3 degrees;
    if (!readNumbers(j, &degrees.x, 3, ctx)) return false;
    out = euler(degrees);
    return true;
}

bool readColor(const Json& j, Color& out, LoadContext& ctx) {
    if (j.is_string()) {
        std::string text = j.get<std::string>();
        // Seven characters are "#rrggbb", nine add an alpha pair.
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
            float channel[4] = {1, 1, 1, 1};
            // Steps through the digits in pairs from index 1, c being the channel. With only three
            // pairs alpha keeps its initial 1. "#ff8000" gives 1, 128 / 255 (about 0.5) and 0.
            for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
                int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
                if (hi < 0 || lo < 0) return ctx.fail("expected a colour \"#rrggbb\"");
                channel[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {channel[0], channel[1], channel[2], channel[3]};
            return true;
        }
        return ctx.fail("expected a colour \"#rrggbb\"");
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float channel[4] = {1, 1, 1, 1};
        // Array values are taken as they are, neither divided by 255 nor clamped.
        if (!readNumbers(j, channel, j.size(), ctx)) return false;
        out = {channel[0], channel[1], channel[2], channel[3]};
        return true;
    }
    return ctx.fail("expected a colour [r, g, b(, a)] or \"#rrggbb\"");
}

bool LoadContext::fail(std::string_view message) {
    errors.push_back(location() + ": " + std::string(message));
    return false;
}

// Empty parts are left out. File "a.json", object "Root/Door" and field "speed" give "a.json:
// Root/Door: speed".
std::string LoadContext::location() const {
    std::string at = file;
    if (!objectPath.empty()) at += ": " + objectPath;
    if (!field.empty()) at += ": " + field;
    return at;
}

bool LoadContext::reference(const std::string& text, Assign assign) {
    if (text.size() < 2 || text[0] != '@') return fail("expected a reference \"@Path\", got \"" + text + "\"");
    size_t hash = text.find('#');
    PendingReference ref;
    // In "@Door#Lock" the hash is at 5, so four characters from index 1 make the path "Door" and
    // the rest, "Lock", is the type.
    ref.path = text.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
    if (hash != std::string::npos) ref.type = text.substr(hash + 1);
    // Stored now because the context will have moved on to other fields by the time the reference
    // is resolved.
    ref.location = location();
    ref.assign = std::move(assign);
    pending.push_back(std::move(ref));
    return true;
}

LoadContext::IndexScope::IndexScope(LoadContext& ctx, size_t index) : ctx(ctx), previousLength(ctx.field.size()) {
    ctx.field += fmt::format("[{}]", index);
}

// Cuts the index off again, also when a reader returns early on an error.
LoadContext::IndexScope::~IndexScope() { ctx.field.resize(previousLength); }

}  // namespace core
