#include "ui/UIManager.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "platform/device/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/UIPanelBehaviour.h"

namespace bv {
namespace {

// A panel at rest: where the enter animations end and the leave ones start.
constexpr Vec3 kRestScale{1, 1, 1};
constexpr Vec3 kRestPosition{0, 0, 0};
constexpr Vec3 kPoppedOutScale{2.5f, 2.5f, 0};
constexpr Vec3 kPoppedInScale{0, 0, 0};

void Stop(int& tweenId) {
    if (tweenId != 0) {
        Tween::Cancel(tweenId);
        tweenId = 0;
    }
}

GameObject& PopTarget(GameObject& panel, const UIPanelBehaviour* b) {
    return b && b->popTarget ? *b->popTarget : panel;
}

TweenBuilder& Unscaled(TweenBuilder&& tween) {
    return tween.SetEase(Ease::Linear).SetIgnoreTimeScale(true);
}

// The fade writes to the group it was started for, never to whichever panel
// the manager touched last: two panels entering or leaving within the same
// quarter second each reach their own end alpha.
int Fade(GameObject& panel, CanvasGroup* group, float from, float to) {
    return Unscaled(Tween::Value(&panel, from, to, UIManager::kAnimationSeconds))
        .SetOnUpdate([group](float alpha) { group->alpha = alpha; });
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------

void UIManager::Awake() {
    if (!ClaimInstance(_instance, this)) {
        return;
    }
    Scene& scene = gameObject().scene();
    scene.DontDestroyOnLoad(&gameObject());
    if (testArea) {
        scene.Destroy(testArea);
        testArea = nullptr;
    }
    // Room for every panel, so that reordering the list never allocates.
    _loadedPanels.reserve(kEnumUICount);
}

void UIManager::Update() {
    if (_instance.Get() != this) {
        return;  // a second copy on its way out
    }
    if (Input::GetKeyDown(Key::Back)) {
        FlushOnBackButtonPressed();
    }
}

void UIManager::OnDestroy() {
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

// --- class-level operations --------------------------------------------------

UIManager* UIManager::Manager(const char* operation) {
    UIManager* m = _instance.Get();
    if (!m) {
        Log::Error(std::string("There is no UIManager to call ") + operation);
    }
    return m;
}

void UIManager::InitUiManager() {
    UIManager* m = Manager("InitUiManager");
    if (!m) {
        return;
    }
    for (const ScriptableUIPanel& description : m->panelsArray) {
        if (description.LoadOnAwake) {
            const EnumUI id = description.id;
            m->Render(id);
            Log::Info("UI manager initialized");
            return;
        }
    }
    Log::Error("No Scriptable panel of UIManager is set to LoadOnAwake");
}

void UIManager::RenderPanel(EnumUI id) {
    if (UIManager* m = Manager("RenderPanel")) {
        m->Render(id);
    }
}

void UIManager::FlushPanel(bool animate) {
    if (UIManager* m = Manager("FlushPanel")) {
        m->FlushTop(animate);
    }
}

void UIManager::FlushPanel(EnumUI enumUI) {
    if (UIManager* m = Manager("FlushPanel")) {
        m->FlushNamed(enumUI);
    }
}

void UIManager::ShowAlertDialogue(const std::string& text, const std::string& btnText) {
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::Alert);
    }
    AlertText = text;
    ButtonText = btnText;
    RenderPanel(EnumUI::AlertPanel);
}

std::vector<UIManager::PanelEntry> UIManager::Panels() {
    std::vector<PanelEntry> out;
    if (UIManager* m = _instance.Get()) {
        for (const Ref<UIPanelBehaviour>& ref : m->_loadedPanels) {
            if (const UIPanelBehaviour* b = ref.Get()) {
                out.push_back({b->enumUI, b->EnumUiState});
            }
        }
    }
    return out;
}

// --- the list ----------------------------------------------------------------

UIPanelBehaviour* UIManager::GetLastPanelBehaviour() const {
    for (auto it = _loadedPanels.rbegin(); it != _loadedPanels.rend(); ++it) {
        if (UIPanelBehaviour* b = it->Get()) {
            return b;
        }
    }
    return nullptr;
}

void UIManager::FlushOnBackButtonPressed() {
    UIPanelBehaviour* top = GetLastPanelBehaviour();
    if (!top) {
        // Only in the first frames, before InitUiManager shows the first panel.
        Log::Warning("No UI panel is loaded to take the back key");
        return;
    }
    top->OnBackButtonPressed();
}

void UIManager::Prune() {
    std::erase_if(_loadedPanels, [](const Ref<UIPanelBehaviour>& r) { return !r; });
}

void UIManager::RouteInput() {
    const UIPanelBehaviour* top = GetLastPanelBehaviour();
    for (const Ref<UIPanelBehaviour>& ref : _loadedPanels) {
        UIPanelBehaviour* b = ref.Get();
        if (b && b->canvasGrp) {
            b->canvasGrp->interactable = b == top && b->IsRendering();
        }
    }
}

int UIManager::IndexOf(EnumUI id) const {
    for (std::size_t i = 0; i < _loadedPanels.size(); ++i) {
        const UIPanelBehaviour* b = _loadedPanels[i].Get();
        if (b && b->enumUI == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const ScriptableUIPanel* UIManager::Description(EnumUI id) const {
    for (const ScriptableUIPanel& d : panelsArray) {
        if (d.id == id) {
            return &d;
        }
    }
    return nullptr;
}

void UIManager::Render(EnumUI id) {
    Prune();
    const int index = IndexOf(id);
    if (index < 0) {
        Create(id);
        return;
    }
    UIPanelBehaviour& b = *_loadedPanels[static_cast<std::size_t>(index)].Get();
    switch (b.EnumUiState) {
        case EnumUIState::Rendering:
            // Not refreshed either: the panel keeps what it showed.
            Log::Info("The panel " + ToString(id) + " is already Rendering");
            return;
        case EnumUIState::Hidden: {
            const auto at = _loadedPanels.begin() + index;
            std::rotate(at, at + 1, _loadedPanels.end());
            if (b.canvasGrp) {
                b.canvasGrp->alpha = 1;
            }
            b.EnumUiState = EnumUIState::Rendering;
            RouteInput();
            Show(b, b.startAnimation);
            return;
        }
        case EnumUIState::NotLoaded:
            return;  // never produced by the manager
    }
}

void UIManager::Create(EnumUI id) {
    const ScriptableUIPanel* description = Description(id);
    if (!description) {
        Log::Error("You have forgot to add the " + ToString(id) + " Scriptable panel to UIManager");
        return;
    }
    const EnumAnimation startAnimation = description->startAnimation;
    Scene& scene = gameObject().scene();
    GameObject* object = nullptr;
    {
        // Held until it is switched off, so that none of its hooks runs
        // before the manager has filled in the behaviour: the activation
        // below is the panel's first.
        Scene::BuildScope hold(scene);
        object = scene.Instantiate(description->panelPrefab, containerTransform);
        if (object) {
            object->SetActive(false);
        }
    }
    if (!object) {
        Log::Error("Ui panel " + ToString(id) + " has no template to create it from");
        return;
    }
    // A broken template leaves nothing behind: the object is not recorded,
    // so it would otherwise sit in the container for good, and every later
    // request would add another.
    auto* behaviour = object->GetComponent<UIPanelBehaviour>();
    if (!behaviour) {
        Log::Error("Ui panel " + ToString(id) + " doesn't contain a UIPanelBehaviour");
        scene.Destroy(object);
        return;
    }
    behaviour->enumUI = description->id;
    behaviour->startAnimation = description->startAnimation;
    behaviour->endAnimation = description->endAnimation;
    behaviour->panel = object;
    auto* group = object->GetComponent<CanvasGroup>();
    if (!group) {
        Log::Error("Ui panel " + ToString(id) + " doesn't contain a CanvasGroup");
        scene.Destroy(object);
        return;
    }
    behaviour->canvasGrp = group;
    _loadedPanels.push_back(behaviour->RefTo(behaviour));
    behaviour->EnumUiState = EnumUIState::Rendering;
    RouteInput();
    Show(*behaviour, startAnimation);
}

void UIManager::Show(UIPanelBehaviour& b, EnumAnimation animation) {
    const int transition = ++b._transitions;
    // Above every other panel before its hooks run, so a panel that they
    // render meanwhile still draws above this one.
    b.panel->transform().SetAsLastSibling();
    if (b.panel->activeSelf()) {
        // Shown again while its leave still runs: the leave ends here, as it
        // would have, so the showing that follows is a whole one and the
        // panel refreshes what it shows (an alert raised just after the
        // last one closed shows its own text, not the last one's).
        b.panel->SetActive(false);
        if (b._transitions != transition) {
            return;  // its deactivation hook showed or hid it meanwhile
        }
    }
    b.panel->SetActive(true);
    if (b._transitions == transition) {
        AnimateStart(*b.panel, animation);
    }
}

void UIManager::Hide(std::size_t index, bool animate) {
    const auto at = _loadedPanels.begin() + static_cast<std::ptrdiff_t>(index);
    std::rotate(_loadedPanels.begin(), at, at + 1);
    UIPanelBehaviour& b = *_loadedPanels.front().Get();
    b.EnumUiState = EnumUIState::Hidden;
    ++b._transitions;
    RouteInput();
    AnimateEnd(*b.panel, animate ? b.endAnimation : EnumAnimation::Default);
}

void UIManager::FlushTop(bool animate) {
    Prune();
    if (_loadedPanels.empty()) {
        Log::Warning("No UI panel is loaded to call FlushPanel");
        return;
    }
    Hide(_loadedPanels.size() - 1, animate);
}

void UIManager::FlushNamed(EnumUI id) {
    Prune();
    const int index = IndexOf(id);
    if (index < 0) {
        Log::Error("UI panel " + ToString(id) + " is not loaded to call FlushPanel");
        return;
    }
    Hide(static_cast<std::size_t>(index), true);
}

// --- animations ----------------------------------------------------------------

void UIManager::AnimateStart(GameObject& panel, EnumAnimation animation) {
    auto* b = panel.GetComponent<UIPanelBehaviour>();
    // The handles of the panel's running animation (scratch ones for an
    // object that is not a panel).
    int scratch[2] = {0, 0};
    int& move = b ? b->_moveTweenId : scratch[0];
    int& fade = b ? b->_fadeTweenId : scratch[1];
    Stop(move);
    Stop(fade);
    CanvasGroup* group = b ? b->canvasGrp : panel.GetComponent<CanvasGroup>();
    Transform& t = panel.transform();
    GameObject& popped = PopTarget(panel, b);
    // Every enter starts from the rest pose: a leave that was cut short, or
    // one that ended shrunk or slid away, never leaves a shown panel
    // invisible or off screen.
    t.SetLocalScale(kRestScale);
    t.SetLocalPosition(kRestPosition);
    popped.transform().SetLocalScale(kRestScale);
    switch (animation) {
        case EnumAnimation::PopIn:
        case EnumAnimation::PopOut:
            if (group) {
                group->alpha = 0;
                fade = Fade(panel, group, 0, 1);
            }
            popped.transform().SetLocalScale(animation == EnumAnimation::PopIn ? kPoppedInScale
                                                                               : kPoppedOutScale);
            move = Unscaled(Tween::Scale(&popped, kRestScale, kAnimationSeconds));
            break;
        case EnumAnimation::SlideIn:
            t.SetLocalPosition({kSlideDistance, 0, 0});
            move = Unscaled(Tween::MoveLocalX(&panel, 0, kAnimationSeconds));
            break;
        case EnumAnimation::Default:
        case EnumAnimation::SlideOut:
            break;  // shown at once
    }
}

void UIManager::AnimateEnd(GameObject& panel, EnumAnimation animation) {
    auto* b = panel.GetComponent<UIPanelBehaviour>();
    // The handles of the panel's running animation (scratch ones for an
    // object that is not a panel).
    int scratch[2] = {0, 0};
    int& move = b ? b->_moveTweenId : scratch[0];
    int& fade = b ? b->_fadeTweenId : scratch[1];
    CanvasGroup* group = b ? b->canvasGrp : panel.GetComponent<CanvasGroup>();
    GameObject* object = &panel;
    // A panel shown again while it was leaving is Rendering by now and stays
    // active (its leave is normally cancelled by the new enter; this holds
    // for anything that slipped through).
    auto deactivate = [object, b] {
        if (b) {
            b->_moveTweenId = 0;
            if (b->EnumUiState != EnumUIState::Hidden) {
                return;
            }
        }
        object->SetActive(false);
    };
    switch (animation) {
        case EnumAnimation::Default:
            Stop(move);
            Stop(fade);
            panel.SetActive(false);
            break;
        case EnumAnimation::PopIn:
        case EnumAnimation::PopOut:
            Stop(move);
            Stop(fade);
            move = Unscaled(Tween::Scale(&PopTarget(panel, b),
                                         animation == EnumAnimation::PopIn ? kPoppedInScale
                                                                           : kPoppedOutScale,
                                         kAnimationSeconds))
                       .SetOnComplete(deactivate);
            if (group) {
                fade = Fade(panel, group, 1, 0);
            }
            break;
        case EnumAnimation::SlideIn:
            // Stays where it is, active and visible; an enter still running
            // is left to finish.
            break;
        case EnumAnimation::SlideOut:
            Stop(move);
            move = Unscaled(Tween::MoveLocalX(&panel, -kSlideDistance, kAnimationSeconds))
                       .SetOnComplete(deactivate);
            break;
    }
}

}  // namespace bv
