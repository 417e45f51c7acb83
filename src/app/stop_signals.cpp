#include "app/stop_signals.hpp"

#include <csignal>

namespace app {

namespace {
// A signal handler can only leave a note; the frame loop reads it.
volatile std::sig_atomic_t caught = 0;

void noteStopSignal(int signal) { caught = signal; }
}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int stopSignal() { return caught; }

const char* signalName(int signal) {
    switch (signal) {
        case SIGTERM: return "SIGTERM";
        case SIGINT: return "SIGINT";
        default: return "a signal";
    }
}

}  // namespace app
