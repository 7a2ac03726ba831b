#include "services/DebugController.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "core/GameManager.h"
#include "platform/device/Device.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/MemoryStore.h"
#include "platform/tween/Tween.h"

namespace bv {

Ref<DebugController> DebugController::Instance;

namespace {

DebugController::AlertPresenter& Presenter() {
    static DebugController::AlertPresenter presenter;
    return presenter;
}

// The store the game runs on after its saved data was deleted. It lives as
// long as the process: the quit it waits for may come after the console that
// installed it is gone (a scene reload).
std::unique_ptr<MemoryStore>& SealedStore() {
    static auto* store = new std::unique_ptr<MemoryStore>();  // outlives static users at exit
    return *store;
}

// The start of the code point at or before `at`, so a cut never splits one.
std::size_t CodePointStart(std::string_view s, std::size_t at) {
    while (at > 0 && at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) {
        --at;
    }
    return at;
}

}  // namespace

void DebugController::SetAlertPresenter(AlertPresenter presenter) {
    Presenter() = std::move(presenter);
}

DebugController::~DebugController() {
    RemoveLogCallback();
}

void DebugController::Awake() {
    Instance = RefTo(this);
    _panelVisible = false;
    _logText.reserve(MaxLogChars);
    // The console is destroyed with its scene (a reload makes a new one): its
    // callback goes with it in OnDestroy, so the log never calls a dead one.
    _logCallbackId = Log::AddCallback(
        [this](LogKind kind, std::string_view message) { LogCallBack(message, {}, kind); });
}

void DebugController::OnDestroy() {
    RemoveLogCallback();
}

void DebugController::RemoveLogCallback() {
    if (_logCallbackId != 0) {
        Log::RemoveCallback(_logCallbackId);
        _logCallbackId = 0;
    }
}

void DebugController::ButtonOpenCloseDebugPanel() {
    // Decided by what the player sees: an error may have marked the console
    // open without showing it, and a press must then show it, not hide a
    // hidden panel.
    _panelVisible = !_panelVisible;
    isPanelOpen = _panelVisible;
}

void DebugController::LogCallBack(std::string_view condition, std::string_view stackTrace,
                                  LogKind kind) {
    // Putting the report on the clipboard may itself log (a failing system
    // clipboard): that message is recorded but copies nothing, so the two can
    // never feed each other.
    const bool nested = _inLogCallBack;
    _inLogCallBack = true;
    switch (kind) {
        case LogKind::Error:
        case LogKind::Warning:
            isPanelOpen = true;
            _bugReportText.assign(condition);
            _bugReportText.push_back(' ');
            _bugReportText.append(stackTrace);
            if (!nested) {
                CopyToClipBoard(_bugReportText);
            }
            break;
        case LogKind::Log:
            AppendLog(condition);
            break;
    }
    _inLogCallBack = nested;
}

void DebugController::AppendLog(std::string_view line) {
    // Each line costs its text and the line break before it. A line longer
    // than the whole log keeps its beginning.
    if (line.size() + 1 > MaxLogChars) {
        line = line.substr(0, CodePointStart(line, MaxLogChars - 1));
    }
    const std::size_t needed = line.size() + 1;
    if (_logText.size() + needed > MaxLogChars) {
        // Whole lines go, oldest first: the kept text starts at a line break.
        const std::size_t next = _logText.find('\n', _logText.size() + needed - MaxLogChars);
        if (next == std::string::npos) {
            _logText.clear();
        } else {
            _logText.erase(0, next);
        }
    }
    _logText.push_back('\n');
    _logText.append(line);
}

void DebugController::CopyToClipBoard(std::string_view s) {
    Device::Clipboard().SetText(s);
}

void DebugController::ButtonCopyLog() {
    CopyToClipBoard(_logText);
}

void DebugController::Update() {
    // Real time, not game time: scaled frame time divided by the time scale
    // is 0 / 0 while a run is paused, and would poison the average for good.
    const float frame = Time::unscaledDeltaTime();
    if (frame > 0) {
        _average += (frame - _average) * AverageWeight;
    }
    if (_average <= 0) {
        return;
    }
    // Halves to the even neighbour (the default rounding mode); a huge rate
    // from a tiny average still fits the text.
    const double rate = std::nearbyint(1.0 / static_cast<double>(_average));
    const auto shown = static_cast<long long>(std::fmin(rate, 1e15));
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, shown).ptr;
    _fpsText.assign(digits, end);
}

void DebugController::RestartScene() {
    // The scene is rebuilt at the end of the frame, this console with it: the
    // panel that pressed the button still reads it until then. The new scene
    // starts at full speed, like its new console, whether the run was paused
    // or in slow motion.
    if (Engine::Current().scenes().ReloadActiveScene()) {
        Time::SetTimeScale(1);
    }
}

void DebugController::ToggleSlowMotion() {
    Time::SetTimeScale(_isSlowMotion ? 1.0f : SlowMotionScale);
    _isSlowMotion = !_isSlowMotion;
}

void DebugController::AddCoin() {
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) {
        Log::Warning("No coins added: there is no GameManager");
        return;
    }
    gm->AddCoinDontUse(CoinsToAdd);
    AppendLog("1000 coins added!");
}

void DebugController::RequestDeleteAll() {
    if (!_quitting) {
        _deleteAllPending = true;
    }
}

void DebugController::CancelDeleteAll() {
    _deleteAllPending = false;
}

void DebugController::ConfirmDeleteAll() {
    if (!_deleteAllPending || _quitting) {
        return;
    }
    _deleteAllPending = false;
    ClearPrefsAndRestart();
}

void DebugController::ClearPrefsAndRestart() {
    _panelVisible = false;
    // The store commits the delete before it returns. A delete that failed is
    // said so, and the game goes on with its data as it was.
    if (!PlayerPrefs::DeleteAll()) {
        ShowAlert(ClearFailedAlert);
        return;
    }
    // Nothing may be written again before the quit: a panel closing or a
    // run ending would otherwise put coins, the level or the sound switches
    // straight back into the emptied store. The game runs on from an empty
    // in-memory store whose writes are kept for the run but never saved (and
    // reported so); the wiped store is not written again.
    SealedStore() = std::make_unique<MemoryStore>(
        "the saved data was deleted and the game is about to quit", NotSavedCause::Deliberate);
    PlayerPrefs::Install(SealedStore().get());
    _quitting = true;
    ShowAlert(ClearingAlert);
    // Real time: a paused run (time scale 0) would otherwise never quit, and
    // slow motion would stretch the promised 3 seconds to 10.
    Tween::DelayedCall(QuitDelaySeconds, [] { Device::Quit(); }).SetIgnoreTimeScale(true);
}

void DebugController::ShowAlert(const std::string& text) {
    if (const AlertPresenter& presenter = Presenter()) {
        presenter(text, AlertButton);
    } else {
        Log::Info(text);
    }
}

}  // namespace bv
