#pragma once
// The player's runs, opened from the main menu over its panel: every run the
// save keeps, newest or best first, and a chart of the latest runs' distances.
// Only the rows in view are built; scrolling shows other runs in them.
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"
#include "core/store/run_row.hpp"
#include "core/ui/text.hpp"
#include "flow/run_list.hpp"

#include <optional>
#include <vector>

namespace core {
class BarGraph;
class Image;
class Polyline;
}  // namespace core

template <>
struct core::FieldCodec<flow::RoadName> {
    static bool read(const Json& j, flow::RoadName& out, LoadContext& ctx);
};

namespace flow {

class RunsScreen : public core::Behaviour {
public:
    core::Ref<core::GameObject> rows;  // the rows in view are built inside
    core::Ref<core::Text> empty;       // said instead when no run is kept
    core::Ref<core::GameObject> order; // the button that turns the order round
    core::Ref<core::GameObject> orderFocus;  // the frame shown round it while it has the focus
    core::Ref<core::Text> orderLabel;
    core::Ref<core::Text> count;
    core::Ref<core::GameObject> back;
    core::Ref<core::GameObject> backFocus;
    core::Ref<core::GameObject> chart;
    core::Ref<core::BarGraph> bars;
    core::Ref<core::Polyline> best;
    core::Ref<core::Text> longest;  // the distance at the chart's top
    core::Ref<core::Text> oldest;   // under the chart's left edge
    core::Color carColor{0.95f, 0.72f, 0.28f, 1};
    core::Color bikeColor{0.36f, 0.74f, 0.8f, 1};
    std::vector<RoadName> roads;
    // Hidden while the screen shows and shown again when it closes.
    core::Ref<core::GameObject> returnTo;

    static constexpr size_t kChartRuns = 50;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Close();
    void ToggleOrder();

    static void describe(core::Describe<RunsScreen>& d);

private:
    struct RowView {
        core::Ref<core::GameObject> object;
        core::Ref<core::Image> background;
        core::Ref<core::Text> road, distance, ride, tally, when, ending;
        size_t showing = SIZE_MAX;  // the position in order_ its texts are of
    };

    void fillChart();
    RowView buildRow();
    void placeRows();
    void showRun(RowView& view, size_t position);
    float rowsViewport();
    void handleKeys();
    void handlePointer();
    // `amongRows`: a page turned stays on the rows, never reaching the buttons.
    void moveFocus(int delta, bool amongRows = false);
    void activateFocused();
    bool onRow() const { return focus_ >= 1 && focus_ <= order_.size(); }

    std::vector<core::RunRow> runs_;
    std::vector<size_t> order_;  // positions in runs_, as shown
    RunOrder orderBy_ = RunOrder::NewestFirst;
    std::vector<RowView> views_;
    // 0 is the order button, 1 … runs the rows, runs + 1 the back button.
    size_t focus_ = 1;
    // How far the rows are scrolled up, in canvas units; a focus moved by a
    // key brings its row into view, a drag leaves the focus where it was.
    float scroll_ = 0;
    bool followFocus_ = true;
    std::optional<float> dragFrom_;  // the pointer's height in canvas units when the drag began
    float dragScroll_ = 0;
    bool closing_ = false;
    bool holdsBackKey_ = false;
    int64_t openedOnFrame_ = -1;
};

// Opens the runs screen over the panel it was pressed on.
class RunsOpener : public core::Behaviour {
public:
    core::Prefab screen;
    core::Ref<core::GameObject> hideWhileOpen;

    void Open();

    static void describe(core::Describe<RunsOpener>& d);
};

}  // namespace flow
