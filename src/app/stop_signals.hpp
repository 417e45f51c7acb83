#pragma once
// SIGTERM and SIGINT ask the game to stop: the loop ends at the next frame and
// the run still writes its picture, report and save, as a closed window does.

namespace app {

// Installed before the window, so SDL keeps its own handlers out.
void catchStopSignals();
// The signal that asked the game to stop, or 0.
int stopSignal();
// "SIGTERM", "SIGINT".
const char* signalName(int signal);

}  // namespace app
