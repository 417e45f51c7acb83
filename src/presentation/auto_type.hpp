#pragma once
// Typewriter text: types a message into a UI text one character at a time,
// a frame and `letterPause` seconds of scaled time apart.
#include "core/objects/component.hpp"
#include "core/time/routine.hpp"
#include "core/ui/text.hpp"

#include <string>

class AutoType : public core::Behaviour {
public:
    float letterPause = 0.2f;
    std::string message;

    // Sets `message`, clears `txt` and starts typing into it.
    void typeText(core::Text& txt, std::string messg);

    static void describe(core::Describe<AutoType>& d);

private:
    core::Routine TypeText(core::Ref<core::Text> txt);
};
