#pragma once
#include "core/objects/component.hpp"
#include "core/objects/reflection.hpp"
#include "core/objects/tag.hpp"
#include "core/objects/transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace core {

class ClassInfo;

// Who a message reaches: the enabled components of active objects, or every
// component whatever its state (a trigger aimed at an object still hidden).
enum class MessageReach { ActiveOnly, EveryComponent };

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    Transform transform{*this};

    World& world() const { return world_; }

    const std::string& tag() const { return tagName(tag_); }
    TagId tagId() const { return tag_; }
    void setTag(std::string_view tag) { tag_ = internTag(tag); }
    bool compareTag(TagId tag) const { return tag_ == tag; }
    // Compares the text, so asking about a tag never seen before does not intern it.
    bool compareTag(std::string_view tag) const { return this->tag() == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Destroy() was called and the object goes at the end of this frame.
    bool isDestroying() const { return destroying_; }

    // A base class or interface matches as well, because the test is a dynamic_cast. With several
    // matches the one attached first wins; null when there is none.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) found.push_back(t);
        return found;
    }
    // Depth first, starting with this object, so a match here beats one in a child. Unless
    // includeInactive is set, an inactive object ends the search of its whole branch, its own
    // components included.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        collectInChildren<T>(found, includeInactive);
        return found;
    }
    // Starts with this object and climbs to the root. Active state is not looked at, unlike in the
    // searches through children.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // Awake and OnEnable run at once when the object is active.
    template <class T>
    T* AddComponent();
    // Null when the class cannot be created by name.
    Component* addComponent(const ClassInfo& info);

    // May still hold components that are marked destroyed; the typed lookups above leave those
    // out.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Some component here reacts to OnBecameInvisible; visibility skips the rest.
    bool watchesVisibility() const;

    // Calls the named no-argument operation on every component of this object
    // and its descendants that has one; by default only on enabled components
    // of active objects.
    void SendMessage(std::string_view method, MessageReach reach = MessageReach::ActiveOnly);

private:
    friend class World;
    friend class Component;
    friend class Assets;

    // Adds to the one vector handed down the recursion, so an object's own matches come before
    // those of its children.
    template <class T>
    void collectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) found.push_back(t);
        for (Transform* child : transform.children())
            child->gameObject().collectInChildren<T>(found, includeInactive);
    }
    Component* attach(std::unique_ptr<Component> component, const ClassInfo& info);

    World& world_;
    TagId tag_ = kUntagged;
    // The object's own switch; activeInHierarchy_ is the state the searches and attach go by.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object joins the world
    bool destroying_ = false;
    bool dontDestroyOnLoad_ = false;
    bool inWorld_ = false;  // built objects join the world in World::adopt
    // Owns the components in the order they were attached, which is also the order of lookups and
    // messages.
    std::vector<std::unique_ptr<Component>> components_;
};

// ClassInfo::of registers the class on its first use, so T need not have been registered before.
// The cast holds because attach returns the very component made here.
template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(attach(std::make_unique<T>(), ClassInfo::of<T>()));
}

template <class T>
bool assignRef(Ref<T>& field, GameObject& target, std::string_view type, std::string& error) {
    if constexpr (std::is_same_v<T, GameObject>) {
        field = &target;
        return true;
    } else {
        // Takes the first component that casts to T. A given type must equal the component's exact
        // class name, so naming a base class finds nothing even where the cast succeeds.
        for (auto& c : target.components()) {
            T* typed = dynamic_cast<T*>(c.get());
            if (typed && (type.empty() || c->classInfo().name == type)) {
                field = typed;
                return true;
            }
        }
        error = "no component " + (type.empty() ? shortTypeName(typeid(T)) : std::string(type)) + " on \"" +
                target.name + "\"";
        return false;
    }
}

}  // namespace core
