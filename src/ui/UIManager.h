#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"
#include "ui/EnumAnimation.h"
#include "ui/EnumUI.h"
#include "ui/EnumUIState.h"
#include "ui/ScriptableUIPanel.h"

namespace bv {

class GameObject;
class Transform;
class UIPanelBehaviour;

// The panel manager: creates each panel on its first render (and never
// destroys it), shows and hides panels with their animations, keeps the list
// of loaded panels and routes the back key to the top one.
//
// The list holds every panel rendered at least once, exactly once. Rendering
// moves a panel to the end (the top, which the back key and FlushPanel(bool)
// address); flushing moves it to the front. Draw order is separate: every
// rendered panel becomes the container's last child, so it draws above the
// others.
//
// Every change to the list and to a panel's state is complete before any
// panel hook runs (activation, deactivation, animation completion), so hooks
// may render and flush freely: the list stays consistent.
//
// Only the top panel's controls take taps, and only while it is Rendering.
// From the moment a panel is rendered the panels it covers ignore taps, even
// where its enter animation has not covered them yet on screen; a leaving
// panel ignores them too, and still swallows those that land on it. So two
// quick taps never act on two panels.
class UIManager : public Component {
  public:
    std::vector<ScriptableUIPanel> panelsArray;
    Transform* containerTransform = nullptr;  // panel objects are created under it
    GameObject* testArea = nullptr;           // an editing aid, destroyed on creation

    static inline std::string AlertText;
    static inline std::string ButtonText;

    // Enter and leave animations: this long, linear, in unscaled time (they
    // play while the game is paused), over these fixed local distances.
    static constexpr float kAnimationSeconds = 0.25f;
    static constexpr float kSlideDistance = 1080;

    // Class-level operations; each acts on the single manager.
    static void InitUiManager();
    static void RenderPanel(EnumUI id);
    static void FlushPanel(bool animate);
    static void FlushPanel(EnumUI enumUI);
    static void ShowAlertDialogue(const std::string& text, const std::string& btnText);

    // The single manager, or null before it exists.
    static UIManager* Instance() { return _instance.Get(); }

    struct PanelEntry {
        EnumUI id;
        EnumUIState state;
        bool operator==(const PanelEntry&) const = default;
    };
    // The list in its order (first = front, last = top); empty without a manager.
    static std::vector<PanelEntry> Panels();

    // The top panel, or null while nothing has been rendered.
    UIPanelBehaviour* GetLastPanelBehaviour() const;
    void FlushOnBackButtonPressed();
    void AnimateStart(GameObject& panel, EnumAnimation animation);
    void AnimateEnd(GameObject& panel, EnumAnimation animation);

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // The manager for a class-level operation; logs when there is none.
    static UIManager* Manager(const char* operation);

    void Render(EnumUI id);
    void Create(EnumUI id);
    // Puts the panel on top of the draw order, activates it and, unless its
    // activation hook changed its state, starts `animation`.
    void Show(UIPanelBehaviour& behaviour, EnumAnimation animation);
    // Moves the panel at `index` to the front of the list and hides it.
    void Hide(std::size_t index, bool animate);
    void FlushTop(bool animate);
    void FlushNamed(EnumUI id);
    int IndexOf(EnumUI id) const;
    const ScriptableUIPanel* Description(EnumUI id) const;
    // Drops panels whose objects were destroyed by someone else.
    void Prune();
    // Makes the top panel, if Rendering, the only interactable one (through
    // the panels' canvas groups).
    void RouteInput();

    static inline Ref<UIManager> _instance;
    std::vector<Ref<UIPanelBehaviour>> _loadedPanels;
};

}  // namespace bv
