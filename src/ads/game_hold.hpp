#pragma once
// What a full-screen ad does to the game under it: the scaled clock and the
// sound hold, and the keyboard is the ad's. The game's own time scale and
// audio pause are left alone, so whatever the game set while the ad was up
// (a scene load, a pause panel) stands once it closes.
namespace core {
class World;
}

void holdGame(core::World& world, bool held);
