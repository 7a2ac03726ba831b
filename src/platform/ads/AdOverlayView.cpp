/*
 * Builds a full-screen advert card out of UI elements and, at the start of a frame, updates it
 * from the overlay model that the simulated network fills in. The view does not decide when an
 * advert ends: a tap on the close button goes to the network, and the next read of the model shows
 * the result. The elements are built once and then switched on and off through references that are
 * tested before use. Awake registers the view with the engine, and whichever teardown path runs
 * first undoes that.
 */
#include "platform/ads/AdOverlayView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/loop/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {

// Opaque: no part of the game shows through, so nobody mistakes it for a
// panel of the game that takes taps.
constexpr Color kCard{0.035f, 0.04f, 0.06f, 1};
constexpr Color kBadge{0.98f, 0.77f, 0.18f, 1};
constexpr Color kBadgeText{0.1f, 0.08f, 0.02f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kMuted{0.7f, 0.73f, 0.8f, 1};
constexpr Color kCloseFace{0.3f, 0.33f, 0.42f, 1};

// Canvas units (the 1080 x 1920 reference): the badge and the close button
// keep to the screen's top corners, the texts to its middle.
constexpr float kMargin = 48;
constexpr Vec2 kBadgeSize{150, 90};
constexpr Vec2 kCloseSize{260, 120};
constexpr float kLineWidth = 1000;

constexpr const char* kRewardedKind = "Watch it to the end for your reward";
constexpr const char* kInterstitialKind = "The game goes on when you close it";
constexpr const char* kEarlyCloseHint = "Closing it now gives no reward";
constexpr const char* kCollectHint = "Close it to collect your reward";
constexpr const char* kRewardEarned = "Reward earned";
constexpr const char* kCloseSoon = "You can close it in a moment";

GameObject* Element(Scene& scene, const char* name, GameObject* parent, Vec2 anchor, Vec2 position,
                    Vec2 size) {
    GameObject* o = scene.CreateObject(name, &parent->transform());
    RectTransform* r = RectTransform::Of(*o);
    // Anchors and pivot share one point, so that point of the element is pinned to the same point
    // of its parent: with {1, 0} and {-48, 48} the close button's top right corner lies 48 units
    // in from the right and top edges.
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->sizeDelta = size;
    r->SetAnchoredPosition(position);
    return o;
}

Text* AddText(GameObject* o, const char* text, float fontSize, Color color) {
    Text* label = o->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    return label;
}

// A label across the middle of the screen, `y` below its centre.
Text* Line(Scene& scene, const char* name, GameObject* parent, float y, float fontSize,
           const char* text, Color color) {
    GameObject* o =
        Element(scene, name, parent, {0.5f, 0.5f}, {0, y}, {kLineWidth, fontSize * 1.5f});
    return AddText(o, text, fontSize, color);
}

void SetActive(GameObject* o, bool active) {
    if (o && o->activeSelf() != active) {
        o->SetActive(active);
    }
}

void SetText(Text* label, const char* text) {
    if (label && label->text != text) {
        label->text = text;
    }
}

}  // namespace

AdOverlayView* AdOverlayView::Create(Scene& scene, SimulatedAdNetwork& network) {
    Scene::BuildScope scope(scene);
    GameObject* root = scene.CreateObject("AdOverlay");
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    RectTransform::Of(*root);
    auto* view = root->AddComponent<AdOverlayView>();
    view->_network = &network;

    // The card fills the screen, and its image takes every tap that misses
    // the close button.
    GameObject* card = scene.CreateObject("Advert", &root->transform(), false);
    RectTransform::Of(*card)->StretchToParent();
    card->AddComponent<Image>()->color = kCard;
    view->_card = card->ref();

    GameObject* badge = Element(scene, "Badge", card, {0, 0}, {kMargin, kMargin}, kBadgeSize);
    Image* badgeFace = badge->AddComponent<Image>();
    badgeFace->sprite = {"UIPanel"};
    badgeFace->color = kBadge;
    AddText(Element(scene, "Caption", badge, {0.5f, 0.5f}, {0, 0}, kBadgeSize), "Ad", 56,
            kBadgeText);

    // Each box is 1.5 font sizes tall around its y, which keeps the lines apart: the title spans
    // -342.5 to -177.5 and the kind line -149 to -71.
    Line(scene, "Title", card, -260, 110, "Advertisement", kText);
    Text* kind = Line(scene, "Kind", card, -110, 52, kRewardedKind, kMuted);
    view->_kind = kind->RefTo(kind);
    Text* countdown = Line(scene, "Countdown", card, 120, 96, "", kText);
    view->_countdown = countdown->RefTo(countdown);
    Text* hint = Line(scene, "Hint", card, 260, 46, kEarlyCloseHint, kMuted);
    view->_hint = hint->RefTo(hint);

    GameObject* close = Element(scene, kCloseName, card, {1, 0}, {-kMargin, kMargin}, kCloseSize);
    Image* closeFace = close->AddComponent<Image>();
    closeFace->sprite = {"UIButton"};
    closeFace->color = kCloseFace;
    AddText(Element(scene, "Caption", close, {0.5f, 0.5f}, {0, 0}, kCloseSize), "Close", 60, kText);
    Button* button = close->AddComponent<Button>();
    // The listener keeps a plain pointer to the view; the button sits in the tree below the view's
    // own object.
    button->onClick.AddListener([view] { view->OnCloseClicked(); });
    close->SetActive(false);
    view->_close = close->ref();
    return view;
}

AdOverlayView::~AdOverlayView() {
    Detach();
}

void AdOverlayView::Awake() {
    gameObject().scene().DontDestroyOnLoad(&gameObject());
    _engine = Engine::TryCurrent();
    if (_engine) {
        _engine->AddSystem(this);
    }
}

void AdOverlayView::OnDestroy() {
    Detach();
}

// Runs from both OnDestroy and the destructor; clearing _engine makes the second call do nothing.
void AdOverlayView::Detach() {
    if (_engine) {
        _engine->RemoveSystem(this);
        _engine = nullptr;
    }
}

bool AdOverlayView::IsShown() const {
    const GameObject* card = _card.Get();
    return card && card->activeSelf();
}

void AdOverlayView::OnFrameBegin() {
    // Syncing first means that keys are already cleared in the frame in which the card appears.
    // The card's image takes the taps, but key input has to be dropped separately.
    Sync();
    if (IsShown() && _engine) {
        _engine->input().ClearKeys();
    }
}

void AdOverlayView::Sync() {
    GameObject* card = _card.Get();
    if (!_network || !card) {
        return;
    }
    _network->ReadOverlay(_model);
    if (!_model.visible) {
        SetActive(card, false);
        // No countdown figure is -1, so the next rewarded advert writes its texts afresh.
        // Otherwise, after one closed at 3 s and an interstitial in between, a new one first read
        // at 3 s would keep the interstitial's hint.
        _shownSeconds = -1;
        return;
    }
    const bool rewarded = _model.format == AdFormat::Rewarded;
    // The kind line and the countdown's visibility are set only as the card goes from hidden to
    // shown, before it is activated, so the format is taken as fixed for the whole showing.
    if (!card->activeSelf()) {
        SetText(_kind.Get(), rewarded ? kRewardedKind : kInterstitialKind);
        SetActive(_countdown ? &_countdown->gameObject() : nullptr, rewarded);
        card->SetActive(true);
    }
    SetActive(_close.Get(), _model.closable);
    if (rewarded) {
        ShowCountdown(_model.rewardEarned ? 0 : _model.secondsLeft);
    } else {
        SetText(_hint.Get(), kCloseSoon);
    }
    // A rewarded advert always says what closing it does; an interstitial
    // says its button is coming until it comes.
    SetActive(_hint ? &_hint->gameObject() : nullptr, rewarded || !_model.closable);
}

void AdOverlayView::ShowCountdown(float secondsLeft) {
    // Whole seconds, rounded up: "1 s" until the reward is earned. Written only
    // when the figure changes.
    const int seconds = secondsLeft > 0 ? std::max(1, static_cast<int>(std::ceil(secondsLeft))) : 0;
    // Readings of 4.9 and 4.2 both round up to 5, so the text is formatted once for that second;
    // 4.0 gives 4 and writes again.
    if (seconds == _shownSeconds) {
        return;
    }
    _shownSeconds = seconds;
    if (seconds == 0) {
        SetText(_countdown.Get(), kRewardEarned);
        SetText(_hint.Get(), kCollectHint);
        return;
    }
    // Large enough for any 32-bit count: 10 characters before the number, up to 10 digits, 2 after
    // it and the terminator make 23.
    char text[32];
    std::snprintf(text, sizeof text, "Reward in %d s", seconds);
    SetText(_countdown.Get(), text);
    SetText(_hint.Get(), kEarlyCloseHint);
}

void AdOverlayView::OnCloseClicked() {
    if (_network) {
        _network->Close();
    }
    // Reads the model again at once, so a closed advert need not stay on screen until the next
    // frame begins.
    Sync();
}

}  // namespace bv
