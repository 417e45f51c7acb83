#pragma once
// Display models of the showroom and the equipment pictures: a copy of the
// looks of one of the run's templates (its meshes, particles and lights) with
// nothing that drives, collides or counts. Copying at load keeps the showroom
// looking like the run whenever a template changes.
#include "core/objects/component.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/scene_plan.hpp"

#include <string>
#include <vector>

class ShowroomModel : public core::Behaviour {
public:
    core::Prefab look;               // the template whose looks are copied
    std::vector<std::string> parts;  // the template's top-level parts to take; empty: all
    std::vector<std::string> omit;   // top-level parts left out

    // Builds the copy as a child of this object, at its pose.
    void Awake() override;

    static void describe(core::Describe<ShowroomModel>& d);
};

namespace garage {

// The plan of a template reduced to what shows, with its root at the origin.
core::ObjectPlan looksOf(const core::ObjectPlan& source, const std::vector<std::string>& parts,
                         const std::vector<std::string>& omit);

}  // namespace garage
