#pragma once
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Function.h"

namespace bv {

enum class PromiseState { Pending, Resolved, Rejected };

namespace detail {
struct Unit {};

// A void promise keeps Function<void()> continuations directly: wrapping
// them in a Function<void(const Unit&)> would not fit the inline storage and
// would put every continuation on the heap.
template <typename T>
struct Continuation {
    using type = Function<void(const T&)>;
};
template <>
struct Continuation<Unit> {
    using type = Function<void()>;
};

template <typename T>
struct PromiseCore {
    using OnResolve = typename Continuation<T>::type;
    PromiseState state = PromiseState::Pending;
    std::optional<T> value;
    std::string error;
    std::vector<OnResolve> onResolve;
    std::vector<Function<void(const std::string&)>> onReject;

    void Call(const OnResolve& cb) const {
        if constexpr (std::is_same_v<T, Unit>) {
            cb();
        } else {
            cb(*value);
        }
    }
};

// The shared state machine of Promise<T> and Promise<void>.
template <typename T>
class PromiseBase {
  public:
    using OnResolve = typename PromiseCore<T>::OnResolve;

    PromiseState state() const { return _core->state; }
    bool IsPending() const { return _core->state == PromiseState::Pending; }
    bool IsResolved() const { return _core->state == PromiseState::Resolved; }
    bool IsRejected() const { return _core->state == PromiseState::Rejected; }
    const std::string& error() const { return _core->error; }

  protected:
    PromiseBase() : _core(std::make_shared<PromiseCore<T>>()) {}

    bool Settle(T value) {
        if (_core->state != PromiseState::Pending) {
            return false;
        }
        // A continuation may drop the last other copy, this one included: keep
        // the state alive and touch nothing of *this once they run.
        auto core = _core;
        core->state = PromiseState::Resolved;
        core->value.emplace(std::move(value));
        auto callbacks = std::move(core->onResolve);
        core->onResolve.clear();
        core->onReject.clear();
        for (auto& cb : callbacks) {
            core->Call(cb);
        }
        return true;
    }
    bool Fail(std::string error) {
        if (_core->state != PromiseState::Pending) {
            return false;
        }
        auto core = _core;
        core->state = PromiseState::Rejected;
        core->error = std::move(error);
        auto callbacks = std::move(core->onReject);
        core->onResolve.clear();
        core->onReject.clear();
        for (auto& cb : callbacks) {
            cb(core->error);
        }
        return true;
    }
    void AddThen(OnResolve onResolved) const {
        if (_core->state == PromiseState::Resolved) {
            _core->Call(onResolved);
        } else if (_core->state == PromiseState::Pending) {
            _core->onResolve.push_back(std::move(onResolved));
        }
    }
    void AddCatch(Function<void(const std::string&)> onRejected) const {
        if (_core->state == PromiseState::Rejected) {
            onRejected(_core->error);
        } else if (_core->state == PromiseState::Pending) {
            _core->onReject.push_back(std::move(onRejected));
        }
    }

    std::shared_ptr<PromiseCore<T>> _core;
};
}  // namespace detail

// A single-assignment result shared by copies: pending, then resolved with a
// value or rejected with an error, once. Later settles are ignored.
// Continuations run synchronously when it settles; one added after settling
// runs at once.
template <typename T>
class Promise : public detail::PromiseBase<T> {
  public:
    bool Resolve(T value) { return this->Settle(std::move(value)); }
    bool Reject(std::string error) { return this->Fail(std::move(error)); }
    const Promise& Then(Function<void(const T&)> onResolved) const {
        this->AddThen(std::move(onResolved));
        return *this;
    }
    const Promise& Catch(Function<void(const std::string&)> onRejected) const {
        this->AddCatch(std::move(onRejected));
        return *this;
    }
    const T* value() const { return this->_core->value ? &*this->_core->value : nullptr; }
};

template <>
class Promise<void> : public detail::PromiseBase<detail::Unit> {
  public:
    bool Resolve() { return Settle(detail::Unit{}); }
    bool Reject(std::string error) { return Fail(std::move(error)); }
    const Promise& Then(Function<void()> onResolved) const {
        AddThen(std::move(onResolved));
        return *this;
    }
    const Promise& Catch(Function<void(const std::string&)> onRejected) const {
        AddCatch(std::move(onRejected));
        return *this;
    }
};

}  // namespace bv
