#include "core/objects/game_object.hpp"

#include "core/objects/world.hpp"

namespace core {

GameObject::GameObject(World& world, std::string name) : name(std::move(name)), world_(world) {}

// Walks a copy of the child list, since detaching a child may change the list itself.
GameObject::~GameObject() {
    // Children are owned by the world; a dying parent only lets go of them.
    for (Transform* child : std::vector<Transform*>(transform.children())) child->setParent(nullptr, true);
    transform.setParent(nullptr, true);
}

void GameObject::SetActive(bool value) { world_.setObjectActive(*this, value); }

Component* GameObject::addComponent(const ClassInfo& info) {
    // Abstract classes and those without a default constructor have no create function, so they
    // give null.
    if (!info.create) return nullptr;
    return attach(info.create(), info);
}

// The back pointers are set first because the world may use them as soon as it is told. On an
// inactive object the component is only stored.
Component* GameObject::attach(std::unique_ptr<Component> component, const ClassInfo& info) {
    Component* c = component.get();
    c->gameObject_ = this;
    c->classInfo_ = &info;
    components_.push_back(std::move(component));
    if (activeInHierarchy_) world_.componentAttached(*c);
    return c;
}

// Components marked destroyed can still be in the list, so they are passed over.
bool GameObject::watchesVisibility() const {
    for (auto& c : components_)
        if (c->classInfo().handlesBecameInvisible && !c->destroyed_) return true;
    return false;
}

void GameObject::SendMessage(std::string_view method, MessageReach reach) {
    // Copy first: a handler may add components or children.
    std::vector<Ref<Component>> targets;
    for (auto& c : components_) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || (reach == MessageReach::ActiveOnly && !c->isActiveAndEnabled())) continue;
        if (const MethodInfo* m = c->classInfo().method(method); m && m->argument == ArgumentKind::None)
            m->call(*c, {});
    }
    std::vector<Ref<GameObject>> children;
    for (Transform* child : transform.children()) children.emplace_back(&child->gameObject());
    for (auto& child : children)
        if (child) child->SendMessage(method, reach);
}

Transform& Component::transform() const { return gameObject_->transform; }

World& Component::world() const { return gameObject_->world(); }

const std::string& Component::name() const { return gameObject_->name; }

void Component::setEnabled(bool value) {
    // Setting the same value again does nothing, so the world sees real changes only.
    if (enabled_ == value) return;
    gameObject_->world().setComponentEnabled(*this, value);
}

}  // namespace core
