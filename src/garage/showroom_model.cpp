#include "garage/showroom_model.hpp"

#include "core/objects/reflection.hpp"
#include "core/objects/world.hpp"
#include "core/render/render_components.hpp"

#include <algorithm>

DM_REGISTER_COMPONENT(ShowroomModel);

namespace garage {

namespace {

// Compared by address, so a component with any other class info is dropped.
bool shows(const core::ClassInfo* info) {
    return info == &core::ClassInfo::of<core::MeshRenderer>() || info == &core::ClassInfo::of<core::ParticleSystem>() ||
           info == &core::ClassInfo::of<core::Light>();
}

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<core::ComponentPlan> looksOnly(const std::vector<core::ComponentPlan>& components) {
    std::vector<core::ComponentPlan> kept;
    for (const core::ComponentPlan& c : components)
        if (shows(c.info)) kept.push_back(c);
    return kept;
}

// A nested template instance becomes a plain copy of its root, with the
// instance's own transform and the overrides of the kept components laid over.
core::ObjectPlan flatten(const core::ObjectPlan& plan) {
    // A plan without a template ends the recursion.
    if (!plan.prefab) return plan;
    // The innermost template is resolved first, so the outermost instance has the last word.
    core::ObjectPlan flat = flatten(plan.prefab->root);
    if (plan.hasName) flat.name = plan.name;
    if (plan.hasActive) flat.active = plan.active;
    if (plan.hasPosition) flat.position = plan.position;
    if (plan.hasRotation) flat.rotation = plan.rotation;
    if (plan.hasScale) flat.scale = plan.scale;
    for (const core::ComponentPlan& o : plan.overrides)
        for (core::ComponentPlan& c : flat.components)
            if (c.info == o.info) {
                // A field set in both places stays in the list twice, the instance's entry last.
                c.fields.insert(c.fields.end(), o.fields.begin(), o.fields.end());
                // The first component of the class takes the override; one without a match is
                // dropped.
                break;
            }
    // The instance's children follow the template's and are still unflattened; looksOfPart
    // flattens each when it gets there.
    flat.children.insert(flat.children.end(), plan.children.begin(), plan.children.end());
    return flat;
}

core::ObjectPlan looksOfPart(const core::ObjectPlan& source) {
    const core::ObjectPlan plan = flatten(source);
    core::ObjectPlan copy;
    copy.name = plan.name;
    copy.active = plan.active;
    copy.position = plan.position;
    copy.rotation = plan.rotation;
    copy.scale = plan.scale;
    copy.components = looksOnly(plan.components);
    for (const core::ObjectPlan& child : plan.children) copy.children.push_back(looksOfPart(child));
    return copy;
}

}  // namespace

core::ObjectPlan looksOf(const core::ObjectPlan& source, const std::vector<std::string>& parts,
                         const std::vector<std::string>& omit) {
    const core::ObjectPlan plan = flatten(source);
    core::ObjectPlan copy;
    copy.name = plan.name;
    // Position and rotation keep their defaults, because Awake supplies the pose when it
    // instantiates the copy.
    copy.scale = plan.scale;
    copy.components = looksOnly(plan.components);
    for (const core::ObjectPlan& child : plan.children) {
        // Flattened for the name alone, since an instance may inherit it from its template. The
        // reference keeps the temporary plan alive for the whole iteration.
        const std::string& name = flatten(child).name;
        // `omit` wins over `parts`: with parts {A, B} and omit {B}, only A is taken.
        if ((!parts.empty() && !listed(parts, name)) || listed(omit, name)) continue;
        copy.children.push_back(looksOfPart(child));
    }
    return copy;
}

}  // namespace garage

void ShowroomModel::Awake() {
    if (!look) {
        world().log().errorf("ShowroomModel {}: no template to copy", gameObject().name);
        return;
    }
    // A local asset, gone once Awake returns; the template's own asset is left unchanged.
    core::PrefabAsset copy{look.name() + " (looks)", look.asset->file, garage::looksOf(look.asset->root, parts, omit)};
    world().Instantiate(core::Prefab{&copy}, transform().position(), transform().rotation(), &transform());
}

void ShowroomModel::describe(core::Describe<ShowroomModel>& d) {
    d.field("look", &ShowroomModel::look).field("parts", &ShowroomModel::parts).field("omit", &ShowroomModel::omit);

}
