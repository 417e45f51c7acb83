#include "app/options.hpp"
#include "app/run.hpp"

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::parseOptions(argc, argv, options)) return *exitCode;
    return app::run(options);
}
