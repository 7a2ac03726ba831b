#include "world/CoinAnimator.h"

#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Objects.h"
#include "platform/scene/Singleton.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace bv {
namespace {
constexpr int kFramesBetweenIcons = 4;
}

Ref<CoinAnimator> CoinAnimator::Instance;

void CoinAnimator::Awake() {
    if (!ClaimInstance(Instance, this)) {
        return;
    }
    // Screen points have their origin at the top-left corner.
    _targetPos = {TargetFromLeft, TargetBelowTop, 0.0f};
}

void CoinAnimator::Start() {
    _mainCamera = Camera::main() ? Camera::main()->RefTo(Camera::main()) : Ref<Camera>();
    _coinPool.emplace(coinPrefab, PoolSize, &transform());
    _icons.reserve(PoolSize);
    for (int i = 0; i < _coinPool->count(); ++i) {
        // One turn of the ring lists every icon in the order it hands them
        // out, and leaves the ring where it started.
        if (GameObject* icon = _coinPool->GetObject()) {
            _icons.push_back({icon->id()});
        }
    }
}

void CoinAnimator::OnDestroy() {
    if (Instance.Get() == this) {
        Instance.Reset();
    }
}

void CoinAnimator::AnimateCoins(Vec3 startPos, int amount) {
    if (amount > 0) {
        StartRoutine(C_Animate(startPos, amount));
    }
}

Routine CoinAnimator::C_Animate(Vec3 startPos, int amount) {
    while (amount > 0) {
        AnimateCoin(startPos);
        --amount;
        // Four frames at any frame rate, read when the wait begins.
        co_await WaitForSeconds{kFramesBetweenIcons * static_cast<double>(Time::deltaTime())};
    }
}

CoinAnimator::Icon* CoinAnimator::Find(const GameObject& icon) {
    for (Icon& i : _icons) {
        if (i.object == icon.id()) {
            return &i;
        }
    }
    return nullptr;
}

void CoinAnimator::CancelTweens(Icon& icon) {
    Tween::Cancel(icon.moveTweenId);
    Tween::Cancel(icon.hideTweenId);
    icon.moveTweenId = 0;
    icon.hideTweenId = 0;
}

void CoinAnimator::AnimateCoin(Vec3 startPos) {
    if (!_coinPool) {
        return;
    }
    GameObject* coin = _coinPool->GetObject();
    Icon* icon = coin ? Find(*coin) : nullptr;
    const Camera* camera = _mainCamera.Get();
    if (!icon || !camera) {
        return;
    }
    // A 26th icon reuses the oldest: its flight and hide are cancelled so
    // that they cannot move or hide it in its new flight.
    CancelTweens(*icon);
    const Vec2 screen = camera->WorldToScreenPoint(startPos);
    const float depth = startPos.z - camera->transform().position().z;
    coin->transform().SetPosition({screen.x, screen.y, depth});
    // The coins the player sees in the level, flying to the counter in the
    // same colour as its icon.
    if (GameManager* gm = GameManager::Instance.Get()) {
        if (auto* image = coin->GetComponent<Image>()) {
            image->color = gm->activeTheme.coinColor;
        }
    }
    coin->SetActive(true);
    icon->moveTweenId = Tween::Move(coin, _targetPos, FlightSeconds).SetEase(animationCurve).Id();
    icon->hideTweenId = Tween::DelayedCall(coin, FlightSeconds, [this, coin] {
                            if (Icon* i = Find(*coin)) {
                                i->hideTweenId = 0;
                            }
                            coin->SetActive(false);
                        }).Id();
}

void CoinAnimator::DeactivateAll() {
    StopAllRoutines();
    for (Icon& icon : _icons) {
        CancelTweens(icon);
    }
    if (_coinPool) {
        _coinPool->DeactivateAll();
    }
}

}  // namespace bv
