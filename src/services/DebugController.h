#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "content/Texts.h"
#include "platform/Function.h"
#include "platform/device/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

// The developer's console: the state and actions behind its panel, kept in
// the game so they work (and are tested) headless; the desktop draws the
// panel from this model (Dear ImGui) and calls its actions.
//
// It hears every log message of the process from its creation to its
// destruction: plain messages are added to the running log (one per line,
// each preceded by a line break, the oldest dropped past MaxLogChars);
// errors and warnings replace the report and go to the clipboard at once.
// Messages logged on other threads arrive on the main thread (the log queues
// them), so the model is only ever touched by game code's thread.
//
// Deleting all saved data cannot be undone, so it takes two steps:
// RequestDeleteAll, then ConfirmDeleteAll (or CancelDeleteAll).
class DebugController : public Component {
  public:
    // The console the desktop panel draws: the most recently created one.
    static Ref<DebugController> Instance;

    // The console counts as open (errors and warnings set it too).
    bool isPanelOpen = false;

    static constexpr std::size_t MaxLogChars = 32 * 1024;
    static constexpr float SlowMotionScale = 0.3f;
    static constexpr int CoinsToAdd = 1000;
    static constexpr float QuitDelaySeconds = 3;
    static constexpr float AverageWeight = 0.03f;  // of each new frame time
    static inline const std::string ClearingAlert{texts::kClearingSaveData};
    static inline const std::string ClearFailedAlert{texts::kClearSaveDataFailed};
    static inline const std::string AlertButton{texts::kOk};

    DebugController() = default;
    ~DebugController() override;

    // What the panel shows.
    bool panelVisible() const { return _panelVisible; }
    const std::string& logText() const { return _logText; }
    const std::string& bugReportText() const { return _bugReportText; }
    const std::string& fpsText() const { return _fpsText; }
    float average() const { return _average; }  // smoothed real frame time, seconds
    bool IsSlowMotion() const { return _isSlowMotion; }
    // A delete is waiting for ConfirmDeleteAll or CancelDeleteAll.
    bool deleteAllPending() const { return _deleteAllPending; }
    // The saved data is gone and the game quits after QuitDelaySeconds.
    bool quitting() const { return _quitting; }

    // The panel's buttons.
    void ButtonOpenCloseDebugPanel();
    void ButtonCopyLog();
    void RestartScene();
    void ToggleSlowMotion();
    void AddCoin();
    void RequestDeleteAll();
    void ConfirmDeleteAll();
    void CancelDeleteAll();

    // Every log message of the process, on the main thread. The platform's
    // log carries no stack traces, so the report is the message and a space.
    void LogCallBack(std::string_view condition, std::string_view stackTrace, LogKind kind);

    // How an alert reaches the player: the panel manager installs its alert
    // dialogue (UIManager::ShowAlertDialogue); without one the alert's text is
    // logged.
    using AlertPresenter = Function<void(const std::string& text, const std::string& button)>;
    static void SetAlertPresenter(AlertPresenter presenter);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void ClearPrefsAndRestart();
    void AppendLog(std::string_view line);
    void CopyToClipBoard(std::string_view s);
    void ShowAlert(const std::string& text);
    void RemoveLogCallback();

    int _logCallbackId = 0;
    bool _panelVisible = false;
    bool _isSlowMotion = false;
    bool _deleteAllPending = false;
    bool _quitting = false;
    bool _inLogCallBack = false;
    float _average = 0;
    std::string _logText;
    std::string _bugReportText;
    std::string _fpsText;
};

}  // namespace bv
