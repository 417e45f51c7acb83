#include "core/objects/assets.hpp"

#include "core/objects/asset_names.hpp"
#include "core/objects/game_object.hpp"
#include "core/platform/json_text.hpp"
#include "core/platform/log.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/world.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace core {

namespace {
// The casts matter because tolower is undefined for negative char values.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Asset files are small; a cap keeps a stray huge file from taking the memory.
constexpr size_t kMaxAssetFileBytes = 16 * 1024 * 1024;
// Deeper than any real scene needs, far short of what the stack can take.
constexpr int kMaxObjectNesting = 64;

bool parseJson(const std::string& text, const std::string& file, Json& out, std::vector<std::string>& errors) {
    std::string error;
    if (parseJsonText(text, out, error)) return true;
    errors.push_back(file + ": " + error);
    return false;
}

bool readVec3(const Json& j, Vec3& out, LoadContext& ctx) { return FieldCodec<Vec3>::read(j, out, ctx); }

// Sets the field name used in error locations and puts the former one back on every way out.
// Nested scopes on one context must end in reverse order, as locals do.
struct FieldScope {
    FieldScope(LoadContext& ctx, std::string name) : ctx(ctx), previous(std::move(ctx.field)) { ctx.field = std::move(name); }
    ~FieldScope() { ctx.field = std::move(previous); }
    LoadContext& ctx;
    std::string previous;
};

// Extends the object path for error locations, then cuts it back to its old length. Inside
// "Player", a scope for "Gun" gives "Player/Gun" and ends by trimming to 6 characters.
struct PathScope {
    PathScope(LoadContext& ctx, const std::string& name) : ctx(ctx), previousLength(ctx.objectPath.size()) {
        if (!ctx.objectPath.empty()) ctx.objectPath += '/';
        ctx.objectPath += name;
    }
    ~PathScope() { ctx.objectPath.resize(previousLength); }
    LoadContext& ctx;
    size_t previousLength;
};
}  // namespace

// The static empty string gives the returned reference something that outlives the call when no
// template is set.
const std::string& Prefab::name() const {
    static const std::string none;
    return asset ? asset->name : none;
}

// A JSON null clears the field, and "prefab:ui/menu" looks up "ui/menu". The pointer belongs to
// the cache in Assets, which only grows, so it holds as long as that Assets does. Component values
// are read at build time, when the template being built is already cached, so a field may name the
// very template it sits in.
bool FieldCodec<Prefab>::read(const Json& j, Prefab& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    constexpr std::string_view kScheme = "prefab:";
    if (!j.is_string() || !j.get<std::string>().starts_with(kScheme))
        return ctx.fail("expected a template \"prefab:name\"");
    if (!ctx.assets) return ctx.fail("templates cannot be used here");
    out.asset = ctx.assets->prefab(j.get<std::string>().substr(kScheme.size()), ctx);
    return out.asset != nullptr;
}

// Stops at the first bad setting with the earlier ones already written. Keys that are not given
// leave their value in `out` untouched.
bool readSceneSettings(const Json& j, SceneSettings& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected an object");
    for (auto& [key, value] : j.items()) {
        FieldScope scope(ctx, key);
        bool ok = true;
        if (key == "skyColor") ok = readColor(value, out.skyColor, ctx);
        else if (key == "ambientColor") ok = readColor(value, out.ambientColor, ctx);
        else if (key == "fog") ok = FieldCodec<bool>::read(value, out.fog, ctx);
        else if (key == "fogColor") ok = readColor(value, out.fogColor, ctx);
        else if (key == "fogStart") ok = FieldCodec<float>::read(value, out.fogStart, ctx);
        else if (key == "fogEnd") ok = FieldCodec<float>::read(value, out.fogEnd, ctx);
        else if (key == "sunRotation") ok = readVec3(value, out.sunEuler, ctx);
        else if (key == "sunColor") ok = readColor(value, out.sunColor, ctx);
        else if (key == "sunIntensity") ok = FieldCodec<float>::read(value, out.sunIntensity, ctx);
        else ok = ctx.fail("unknown scene setting");
        if (!ok) return false;
    }
    return true;
}

// The log and the world are kept by reference, so both must outlive this object.
Assets::Assets(std::string root, Log& log, World& world) : root_(std::move(root)), log_(log), world_(world) {}

// Where a link leads counts: the game reads only what is inside its folder.
bool Assets::resolvesInside(const std::string& file) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path resolved = fs::canonical(file, ec);
    if (ec) return true;  // missing: reading it says so
    const fs::path root = fs::canonical(root_, ec);
    if (ec) return false;
    const fs::path inside = resolved.lexically_relative(root);
    return !inside.empty() && *inside.begin() != "..";
}

bool Assets::readText(std::string_view relative, std::string& out) const {
    std::string error;
    const std::string file = path(relative);
    if (!resolvesInside(file)) {
        log_.errorf("{}: outside the assets folder", relative);
        return false;
    }
    if (readTextFile(file, kMaxAssetFileBytes, out, error)) return true;
    if (error != "no such file") log_.errorf("{}: {}", relative, error);
    return false;
}

const std::vector<std::string>& Assets::buildScenes() {
    if (buildListLoaded_) return buildScenes_;
    // Set before reading, so a missing or broken build.json is reported once and not read again on
    // every call.
    buildListLoaded_ = true;
    std::string text;
    std::vector<std::string> errors;
    Json j;
    if (!readText("build.json", text)) {
        log_.error("build.json: cannot be read from " + root_);
        return buildScenes_;
    }
    if (!parseJson(text, "build.json", j, errors)) {
        log_.error(errors.front());
        return buildScenes_;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        log_.error("build.json: expected {\"scenes\": [\"name\", ...]}");
        return buildScenes_;
    }
    // Entries that are not strings are skipped and take up no index: ["a", 3, "b"] puts "b" at
    // index 1.
    for (const Json& name : j["scenes"])
        if (name.is_string()) buildScenes_.push_back(name.get<std::string>());
        else log_.error("build.json: scenes: expected scene names");
    return buildScenes_;
}

int Assets::sceneIndex(std::string_view name) {
    const auto& scenes = buildScenes();
    for (size_t i = 0; i < scenes.size(); ++i)
        if (equalsIgnoreCase(scenes[i], name)) return static_cast<int>(i);
    return -1;
}

// The name is checked before it goes into a path. A file that exists but cannot be read gets the
// same "no such scene" error, with the actual reason in the log from readText. Scenes are not
// cached, so each call reads and compiles again.
std::shared_ptr<const SceneAsset> Assets::scene(std::string_view name, std::vector<std::string>& errors) {
    if (!isPlainAssetName(name, AssetNameKind::Scene)) {
        errors.push_back("scene " + quotedName(name) + ": not a plain scene name (letters, digits, _ and -)");
        return nullptr;
    }
    int index = sceneIndex(name);
    // A scene outside the build list still loads by its exact file name (tools, tests).
    std::string fileName = index >= 0 ? buildScenes_[static_cast<size_t>(index)] : std::string(name);
    std::string text;
    if (!readText("scenes/" + fileName + ".json", text)) {
        errors.push_back("scenes/" + fileName + ".json: no such scene");
        return nullptr;
    }
    return parseScene(fileName, text, errors);
}

// Works through the whole file even after errors, then returns the asset only if there were none.
// Its plans point at templates in the cache, so the asset must not be used after this Assets is
// gone.
std::shared_ptr<const SceneAsset> Assets::parseScene(std::string_view name, const std::string& text,
                                                     std::vector<std::string>& errors) {
    auto asset = std::make_shared<SceneAsset>();
    asset->name = name;
    asset->file = "scenes/" + std::string(name) + ".json";
    Json j;
    if (!parseJson(text, asset->file, j, errors)) return nullptr;
    LoadContext ctx(this, asset->file);
    if (!j.is_object()) {
        ctx.fail("expected {\"settings\": {...}, \"objects\": [...]}");
    } else {
        for (auto& [key, value] : j.items()) {
            if (key == "settings") {
                FieldScope scope(ctx, "settings");
                // The result can be ignored here, as for compileObject below: the errors collected
                // in the context decide at the end whether the scene is returned.
                readSceneSettings(value, asset->settings, ctx);
            } else if (key == "objects") {
                if (!value.is_array()) {
                    ctx.fail("objects: expected an array");
                    continue;
                }
                for (const Json& o : value) {
                    ObjectPlan plan;
                    if (compileObject(o, plan, ctx)) asset->roots.push_back(std::move(plan));
                }
            } else {
                ctx.fail("unknown key \"" + key + "\"");
            }
        }
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return ctx.errors.empty() ? asset : nullptr;
}

// Failed templates are not cached, so every use of a broken one reads it again and reports its
// errors again. The cache holds unique_ptrs, so returned pointers stay valid as more templates are
// added.
const PrefabAsset* Assets::prefab(std::string_view name, LoadContext& ctx) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second.get();
    if (!isPlainAssetName(name, AssetNameKind::Template)) {
        ctx.fail("template " + quotedName(name) + ": not a plain template name (letters, digits, _, - and /)");
        return nullptr;
    }
    std::string key(name);
    // If "a" uses "b" and "b" uses "a", the second request for "a" finds it here, since it enters
    // the cache only once compiled. Without this check the two would keep compiling each other
    // until the nesting limit stopped them.
    if (compiling_.count(key)) {
        ctx.fail("template \"" + key + "\" contains itself");
        return nullptr;
    }
    auto asset = std::make_unique<PrefabAsset>();
    asset->name = key;
    asset->file = "prefabs/" + key + ".json";
    std::string text;
    if (!readText(asset->file, text)) {
        ctx.fail("no such template \"" + key + "\"");
        return nullptr;
    }
    Json j;
    if (!parseJson(text, asset->file, j, ctx.errors)) return nullptr;
    compiling_.insert(key);
    // A context of its own makes errors name the template's file and start a fresh object path.
    // They are then added to the caller's errors.
    LoadContext inner(this, asset->file);
    bool ok = compileObject(j, asset->root, inner);
    compiling_.erase(key);
    ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
    if (!ok || !inner.errors.empty()) return nullptr;
    return prefabs_.emplace(key, std::move(asset)).first->second.get();
}

// Looks only at the top folder, since scene names cannot contain '/'. A missing folder sets ec and
// gives an empty list. Sorting is needed because directory order is unspecified.
std::vector<std::string> Assets::sceneFileNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(path("scenes"), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Assets::prefabNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path base = path("prefabs");
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        // prefabs/ui/menu.json becomes "ui/menu". generic_string writes '/' on every platform, the
        // separator template names use.
        std::string relative = std::filesystem::relative(it->path(), base).replace_extension().generic_string();
        names.push_back(relative);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Looks up the class and its fields by name but leaves the values unread, as there is no component
// yet to write them into. An unknown field does not end the loop, so all of them are reported.
bool Assets::compileComponent(const Json& j, ComponentPlan& plan, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        return ctx.fail("a component needs {\"type\": \"ClassName\", ...}");
    std::string type = j["type"].get<std::string>();
    plan.info = ClassInfo::find(type);
    if (!plan.info) return ctx.fail("unknown class \"" + type + "\"");
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        const FieldInfo* field = plan.info->field(key);
        if (!field) {
            ok = ctx.fail("unknown field \"" + key + "\" of " + type);
            continue;
        }
        plan.fields.emplace_back(field, value);
    }
    return ok;
}

// The order matters. The name is taken first so that errors carry the object's path, and the
// template next because it decides where the components go, whatever order the keys come in. A
// failed template use gives up the object at once, while other failures let the remaining keys be
// checked.
bool Assets::compileObject(const Json& j, ObjectPlan& plan, LoadContext& ctx) {
    if (!j.is_object()) return ctx.fail("expected an object");
    // Children and template uses both recurse through here.
    struct Nesting {
        explicit Nesting(int& depth) : depth(++depth) {}
        ~Nesting() { --depth; }
        int& depth;
    } nesting(nesting_);
    if (nesting_ > kMaxObjectNesting)
        return ctx.fail(fmt::format("objects and templates nested deeper than {} levels", kMaxObjectNesting));
    if (j.contains("name") && j["name"].is_string()) plan.name = j["name"].get<std::string>();
    PathScope path(ctx, plan.name);
    if (j.contains("prefab") && !compileTemplateUse(j["prefab"], plan, ctx)) return false;
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        FieldScope scope(ctx, key);
        if (key == "prefab") continue;
        // On an object that uses a template, components adjust the template's existing ones
        // instead of adding new ones. The call stands before `&& ok` so that it still runs after
        // an earlier key has failed.
        if (key == "components") ok = compileComponents(value, plan.prefab ? plan.overrides : plan.components, ctx) && ok;
        else if (key == "children") ok = compileChildren(value, plan, ctx) && ok;
        else ok = compileObjectHeader(key, value, plan, ctx) && ok;
    }
    return ok;
}

// The name stands bare here, without the "prefab:" that a component field needs.
bool Assets::compileTemplateUse(const Json& j, ObjectPlan& plan, LoadContext& ctx) {
    FieldScope scope(ctx, "prefab");
    if (!j.is_string()) return ctx.fail("expected a template name");
    plan.prefab = prefab(j.get<std::string>(), ctx);
    return plan.prefab != nullptr;
}

// The has flags tell buildObject which values a template use really gives. A use that sets only
// "position" keeps the template's name, tag, rotation and scale. Without a template the flags are
// not consulted and the plan's values are applied as they are.
bool Assets::compileObjectHeader(const std::string& key, const Json& value, ObjectPlan& plan, LoadContext& ctx) {
    if (key == "name") {
        plan.hasName = true;
        return FieldCodec<std::string>::read(value, plan.name, ctx);
    }
    if (key == "tag") {
        plan.hasTag = true;
        return FieldCodec<std::string>::read(value, plan.tag, ctx);
    }
    if (key == "active") {
        plan.hasActive = true;
        return FieldCodec<bool>::read(value, plan.active, ctx);
    }
    if (key == "position") {
        plan.hasPosition = true;
        return readVec3(value, plan.position, ctx);
    }
    if (key == "rotation") {
        plan.hasRotation = true;
        return FieldCodec<Quat>::read(value, plan.rotation, ctx);
    }
    if (key == "scale") {
        plan.hasScale = true;
        return readVec3(value, plan.scale, ctx);
    }
    return ctx.fail("unknown key");
}

bool Assets::compileComponents(const Json& j, std::vector<ComponentPlan>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected an array");
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::IndexScope index(ctx, i);
        ComponentPlan component;
        if (compileComponent(j[i], component, ctx)) out.push_back(std::move(component));
        else ok = false;
    }
    return ok;
}

bool Assets::compileChildren(const Json& j, ObjectPlan& plan, LoadContext& ctx) {
    if (!j.is_array()) return ctx.fail("expected an array");
    bool ok = true;
    for (const Json& c : j) {
        ObjectPlan child;
        // The enclosing scope has set the field to "children", which would mislead in an error
        // about the child itself. That scope restores the earlier field when it ends.
        ctx.field.clear();
        if (compileObject(c, child, ctx)) plan.children.push_back(std::move(child));
        else ok = false;
    }
    return ok;
}

// Creates the object and everything below it, and returns a plain pointer to it. Ownership goes to
// the flat list `out`, where a parent comes before its children. The objects are held by
// unique_ptr, so the pointers stay valid while the list grows. Errors go to the context and
// building continues, so the result is not null even when something failed.
GameObject* Assets::buildObject(World& world, const ObjectPlan& plan, std::vector<std::unique_ptr<GameObject>>& out,
                                LoadContext& ctx) {
    PathScope path(ctx, plan.name);
    GameObject* go = nullptr;
    if (plan.prefab) {
        LoadContext inner(this, plan.prefab->file);
        go = buildObject(world, plan.prefab->root, out, inner);
        // The template's own references are resolved before the overrides, because they start with
        // the name of the template's root. Renaming the root first would leave them dangling.
        // Children added by this use are not attached yet, so the template cannot refer to them.
        resolve(inner, {go});
        ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
        if (plan.hasName) go->name = plan.name;
        if (plan.hasTag) go->setTag(plan.tag);
        if (plan.hasActive) go->activeSelf_ = plan.active;
        if (plan.hasPosition) go->transform.setLocalPosition(plan.position);
        if (plan.hasRotation) go->transform.setLocalRotation(plan.rotation);
        if (plan.hasScale) go->transform.setLocalScale(plan.scale);
        for (const ComponentPlan& o : plan.overrides) {
            Component* target = nullptr;
            // Takes the first component of exactly this class: a derived class does not match, and
            // a second component of the same class cannot be reached.
            for (auto& c : go->components_)
                if (&c->classInfo() == o.info) {
                    target = c.get();
                    break;
                }
            if (!target) {
                ctx.fail("the template has no " + o.info->name + " to override");
                continue;
            }
            for (auto& [field, value] : o.fields) {
                FieldScope scope(ctx, field->name);
                // Read with the outer context, so errors and references in an override belong to
                // the file that wrote it, not to the template. Fields that are not named keep the
                // template's value.
                field->read(*target, value, ctx);
            }
        }
    } else {
        auto owned = std::make_unique<GameObject>(world, plan.name);
        go = owned.get();
        out.push_back(std::move(owned));
        go->setTag(plan.tag);
        go->activeSelf_ = plan.active;
        go->transform.setLocalPosition(plan.position);
        go->transform.setLocalRotation(plan.rotation);
        go->transform.setLocalScale(plan.scale);
        for (const ComponentPlan& cp : plan.components) {
            // A class can be registered without a create function; its name then compiles, but no
            // component can be made from it.
            if (!cp.info->create) {
                ctx.fail("class " + cp.info->name + " cannot be created from data");
                continue;
            }
            Component* c = go->attach(cp.info->create(), *cp.info);
            for (auto& [field, value] : cp.fields) {
                FieldScope scope(ctx, field->name);
                field->read(*c, value, ctx);
            }
        }
    }
    for (const ObjectPlan& childPlan : plan.children) {
        // These children come from the current plan, so they use its context even when the parent
        // came from a template.
        GameObject* child = buildObject(world, childPlan, out, ctx);
        child->transform.setParent(&go->transform, false);
    }
    return go;
}

// Runs after the objects are built, so a reference may point to one that comes later in the file.
// For "Player/Gun/Muzzle", the root named "Player" is found first and "Gun/Muzzle" is then
// searched below it; plain "Player" gives the root itself. If two roots share a name, the first
// one is used.
bool Assets::resolve(LoadContext& ctx, const std::vector<GameObject*>& roots) {
    bool ok = true;
    for (auto& ref : ctx.pending) {
        std::string_view path = ref.path;
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        GameObject* target = nullptr;
        for (GameObject* root : roots)
            if (root->name == first) {
                target = root;
                break;
            }
        if (target && slash != std::string_view::npos) {
            Transform* t = target->transform.find(path.substr(slash + 1));
            target = t ? &t->gameObject() : nullptr;
        }
        std::string error;
        if (!target) error = "dangling reference \"@" + ref.path + "\"";
        else if (ref.assign(*target, ref.type, error)) continue;
        // The location was saved with the reference, since the context has moved on by now.
        ctx.errors.push_back(ref.location + ": " + error);
        ok = false;
    }
    ctx.pending.clear();
    return ok;
}

// Starts at `first` to skip objects that were in the list before this build. Paths are rebuilt
// from the parents, "Muzzle" growing to "Gun/Muzzle" and then "Player/Gun/Muzzle", so they show
// the final names, including those changed by a template use.
void Assets::checkNames(LoadContext& ctx, const std::vector<std::unique_ptr<GameObject>>& built, size_t first) {
    for (size_t i = first; i < built.size(); ++i) {
        const GameObject& object = *built[i];
        for (const auto& c : object.components_) {
            if (!c->classInfo().checkNames) continue;
            std::string path = object.name;
            for (const Transform* t = object.transform.parent(); t; t = t->parent())
                path = t->gameObject().name + "/" + path;
            ctx.objectPath = std::move(path);
            ctx.field.clear();
            c->classInfo().checkNames(*c, ctx);
        }
    }
    ctx.objectPath.clear();
    ctx.field.clear();
}

// References are resolved and names checked only after all roots stand, since both need the
// finished tree. Both output lists are added to, and roots already in `rootObjects` can also be
// the target of a reference. On failure the objects built so far stay in the lists, so the caller
// must discard them.
bool Assets::build(World& world, const std::vector<ObjectPlan>& roots, const std::string& file,
                   std::vector<std::unique_ptr<GameObject>>& out, std::vector<GameObject*>& rootObjects,
                   std::vector<std::string>& errors) {
    LoadContext ctx(this, file);
    const size_t first = out.size();
    for (const ObjectPlan& plan : roots) rootObjects.push_back(buildObject(world, plan, out, ctx));
    resolve(ctx, rootObjects);
    checkNames(ctx, out, first);
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    return ctx.errors.empty();
}

}  // namespace core
