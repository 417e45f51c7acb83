#pragma once
// Where the loader is (file, object path, field) so every error names it, and
// the references waiting for the whole file to be built.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class Assets;
class GameObject;

class LoadContext {
public:
    using Assign = std::function<bool(GameObject& target, std::string_view type, std::string& error)>;

    struct PendingReference {
        std::string path;
        std::string type;
        std::string location;
        Assign assign;
    };

    LoadContext(Assets* assets, std::string file) : assets(assets), file(std::move(file)) {}

    // Records an error at the current location; returns false for `return ctx.fail(...)`.
    bool fail(std::string_view message);
    std::string location() const;

    // Parses "@Path/To/Object" or "@Path/To/Object#Type" and queues it.
    bool reference(const std::string& text, Assign assign);

    struct IndexScope {
        IndexScope(LoadContext& ctx, size_t index);
        ~IndexScope();
        LoadContext& ctx;
        size_t previousLength;
    };

    Assets* assets;
    std::string file;
    std::string objectPath;
    std::string field;
    std::vector<std::string> errors;
    std::vector<PendingReference> pending;
};

}  // namespace core
