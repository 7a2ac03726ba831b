#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/headless/Script.h"

namespace bv {

// What the scripted player needs of a running game. The headless game
// implements it on the real subsystems; tests can fake it.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void RunFor(double seconds) = 0;  // frames at 60 Hz of unscaled time
    virtual void Tap() = 0;                   // a tap where no control is
    // False (with a reason) when no visible, interactable control has the name.
    virtual bool Click(const std::string& name, std::string& why) = 0;
    virtual bool Type(const std::string& name, const std::string& text, std::string& why) = 0;
    virtual void Key(const std::string& key) = 0;  // "back", "space", "zero"
    virtual void SetOnline(bool online) = 0;
    virtual void SetAdFill(bool fill) = 0;
    virtual void SetAdLatency(double seconds) = 0;
    // The advert on screen closed with its close button, as a player would:
    // AdWatch sits through a rewarded advert's countdown first, AdClose taps
    // as soon as the button shows (a rewarded advert then gives no reward).
    // Both let the frames until then run; false when no advert is on screen.
    virtual bool AdWatch() = 0;
    virtual bool AdClose() = 0;
    virtual std::string DumpJson() = 0;
    virtual double UnscaledTime() const = 0;
};

// Plays a parsed script on a host. Returns the exit status: 0 when every
// command ran, 1 at the first command that could not (message on `err`).
int RunScript(const std::vector<ScriptCommand>& commands, ScriptHost& host, std::FILE* out,
              std::FILE* err);

}  // namespace bv
