#pragma once
#include <string>

#include "app/GameHost.h"
#include "app/headless/ScriptRunner.h"

namespace bv {

// The scripted player's view of the headless game: input, network and advert
// settings, and the state dump, on the real game run at 60 simulated frames
// a second.
class HeadlessGame final : public ScriptHost {
  public:
    explicit HeadlessGame(GameHost& host) : _host(host) {}

    void RunFor(double seconds) override;
    void Tap() override;
    bool Click(const std::string& name, std::string& why) override;
    bool Type(const std::string& name, const std::string& text, std::string& why) override;
    void Key(const std::string& key) override;
    void SetOnline(bool online) override;
    void SetAdFill(bool fill) override;
    void SetAdLatency(double seconds) override;
    bool AdWatch() override;
    bool AdClose() override;
    std::string DumpJson() override;
    double UnscaledTime() const override;

  private:
    // Outside work is under way that answers in wall-clock time.
    bool WaitingOnTheWallClock();
    // Input lands in the next frame; running it at once lets the next command
    // see its effect.
    void NextFrame();
    std::string ReachableNames();
    // Taps the advert's close button once it shows (and, with `toTheEnd`,
    // once a rewarded advert's reward is earned). False with no advert up.
    bool CloseAdvertOnceItShows(bool toTheEnd);

    GameHost& _host;
};

// `brevanto --headless --script FILE`: exit 0 after the last command, 1 when
// the script is bad or a command cannot run (message on stderr).
// The script is read and checked before the game (and its store) starts.
int RunScriptMode(const std::string& scriptPath, const GameHost::Config& config);

}  // namespace bv
