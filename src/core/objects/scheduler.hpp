#pragma once
// Delayed and repeating calls by method name, delayed destruction and routines,
// all on scaled time and all owned by their component.
#include "core/objects/object.hpp"
#include "core/objects/reflection.hpp"
#include "core/time/routine.hpp"

#include <string_view>
#include <vector>

namespace core {

class Component;
class World;

class Scheduler {
public:
    explicit Scheduler(World& world) : world_(world) {}
    ~Scheduler();

    void invoke(Component& owner, const MethodInfo& method, float delay, float repeatRate = -1);
    void cancelInvoke(const Component& owner);
    void cancelInvoke(const Component& owner, std::string_view method);
    bool isInvoking(const Component& owner) const;
    bool isInvoking(const Component& owner, std::string_view method) const;

    void destroyLater(Object& target, float delay);

    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    size_t routineCount() const { return routines_.size(); }

    // Frame phase: due calls, due destructions, then routines that may go on.
    void runDue();
    void clearAll();

private:
    struct Call {
        Ref<Component> owner;
        const MethodInfo* method = nullptr;
        double due = 0;
        float repeatRate = -1;
        bool cancelled = false;
    };
    struct Destruction {
        uint32_t slot = 0;
        uint32_t generation = 0;
        double due = 0;
    };
    struct RunningRoutine {
        Ref<Component> owner;
        Routine::Handle handle;
    };
    void resume(RunningRoutine& r);

    World& world_;
    std::vector<Call> calls_;
    std::vector<Destruction> destructions_;
    std::vector<RunningRoutine> routines_;
};

}  // namespace core
