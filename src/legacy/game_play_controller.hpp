#pragma once
// The older bike run: spawns the chosen bike, the traffic, the roadside trees
// and the coin rows, counts distance, points and score, and closes the run when
// the bike crashes.
#include "core/objects/class_wide.hpp"
#include "core/objects/component.hpp"
#include "core/objects/game_object.hpp"
#include "core/objects/prefab.hpp"
#include "core/objects/reflection.hpp"
#include "core/store/run_row.hpp"
#include "core/ui/text.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BIKECamera;

class GamePlayController : public core::Behaviour {
public:
    std::vector<core::Prefab> trafficCars;
    std::vector<core::Prefab> sideTres;
    std::vector<core::Prefab> coinsParent;
    std::vector<core::Prefab> playerBIKEs;
    static inline int collectedCoinsCounts = 0;
    static inline const core::ClassWideReset collectedCoinsCountsReset{collectedCoinsCounts};
    static inline int distanceTravelled = 0;
    static inline const core::ClassWideReset distanceTravelledReset{distanceTravelled};
    static inline bool isGameEnded = false;
    static inline const core::ClassWideReset isGameEndedReset{isGameEnded};
    core::Ref<core::GameObject> playerObj;
    core::Ref<core::Text> distanceText;
    core::Ref<core::Text> CoinsText;
    core::Ref<core::Text> scoreText;
    core::Ref<core::Text> zombieKilled;
    core::Ref<core::Text> Score;
    // On the end panels: the coins this run put in the wallet.
    std::vector<core::Ref<core::Text>> bankedCoinsTexts;
    // On the end panels: where the run stands among the runs kept.
    std::vector<core::Ref<core::Text>> standingTexts;
    core::Ref<BIKECamera> bikeScript;
    int score = 0;
    std::vector<float> trafficPositions;
    int lastRandom = 0;
    // The row the run kept, once the save took it with the bank.
    std::optional<core::RunRow> bankedRun;
    static inline core::Ref<GamePlayController> Static;
    static inline const core::ClassWideReset StaticReset{Static};

    static constexpr float kStartZ = -1104.015f;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void OnGameStart();
    void onGameEnd();
    // Ends the run without a crash (a mission over, `ending` says how): the
    // bike stops, nothing more spawns.
    void stopRun(std::string_view ending);
    void generateTrafficBIKEs();
    void generateSideTress();
    void generateCoins();

    bool isStarted() const { return started_; }
    // The distance the HUD shows for a bike at z.
    static int distanceAt(float z);

    static void describe(core::Describe<GamePlayController>& d);

private:
    float bikeZ() const;
    // An index from 0 up to, not including, the last entry; -1 when there is none.
    int drawBelowLast(size_t count);
    void bankRun(std::string_view ending);

    int gameEndedId_ = 0;
    bool started_ = false;
    bool banked_ = false;
    std::string lastCoinsText_;
};
