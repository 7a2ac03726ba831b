#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Function.h"

namespace bv {

enum class PromiseState { Pending, Resolved, Rejected };

namespace detail {
template <typename T>
struct PromiseCore {
    PromiseState state = PromiseState::Pending;
    std::optional<T> value;
    std::string error;
    std::vector<Function<void(const T&)>> onResolve;
    std::vector<Function<void(const std::string&)>> onReject;
};
struct Unit {};
}  // namespace detail

// A single-assignment result shared by copies: pending, then resolved with a
// value or rejected with an error, once. Later settles are ignored.
// Continuations run synchronously when it settles; one added after settling
// runs at once.
template <typename T>
class Promise {
  public:
    Promise() : _core(std::make_shared<detail::PromiseCore<T>>()) {}

    bool Resolve(T value) {
        if (_core->state != PromiseState::Pending) {
            return false;
        }
        _core->state = PromiseState::Resolved;
        _core->value = std::move(value);
        auto callbacks = std::move(_core->onResolve);
        _core->onResolve.clear();
        _core->onReject.clear();
        auto keepAlive = _core;  // a continuation may drop the last other copy
        for (auto& cb : callbacks) {
            cb(*keepAlive->value);
        }
        return true;
    }
    bool Reject(std::string error) {
        if (_core->state != PromiseState::Pending) {
            return false;
        }
        _core->state = PromiseState::Rejected;
        _core->error = std::move(error);
        auto callbacks = std::move(_core->onReject);
        _core->onResolve.clear();
        _core->onReject.clear();
        auto keepAlive = _core;
        for (auto& cb : callbacks) {
            cb(keepAlive->error);
        }
        return true;
    }

    const Promise& Then(Function<void(const T&)> onResolved) const {
        if (_core->state == PromiseState::Resolved) {
            onResolved(*_core->value);
        } else if (_core->state == PromiseState::Pending) {
            _core->onResolve.push_back(std::move(onResolved));
        }
        return *this;
    }
    const Promise& Catch(Function<void(const std::string&)> onRejected) const {
        if (_core->state == PromiseState::Rejected) {
            onRejected(_core->error);
        } else if (_core->state == PromiseState::Pending) {
            _core->onReject.push_back(std::move(onRejected));
        }
        return *this;
    }

    PromiseState state() const { return _core->state; }
    bool IsPending() const { return _core->state == PromiseState::Pending; }
    bool IsResolved() const { return _core->state == PromiseState::Resolved; }
    bool IsRejected() const { return _core->state == PromiseState::Rejected; }
    const T* value() const { return _core->value ? &*_core->value : nullptr; }
    const std::string& error() const { return _core->error; }

  private:
    std::shared_ptr<detail::PromiseCore<T>> _core;
};

template <>
class Promise<void> {
  public:
    bool Resolve() { return _inner.Resolve(detail::Unit{}); }
    bool Reject(std::string error) { return _inner.Reject(std::move(error)); }
    const Promise& Then(Function<void()> onResolved) const {
        _inner.Then([cb = std::move(onResolved)](const detail::Unit&) { cb(); });
        return *this;
    }
    const Promise& Catch(Function<void(const std::string&)> onRejected) const {
        _inner.Catch(std::move(onRejected));
        return *this;
    }
    PromiseState state() const { return _inner.state(); }
    bool IsPending() const { return _inner.IsPending(); }
    bool IsResolved() const { return _inner.IsResolved(); }
    bool IsRejected() const { return _inner.IsRejected(); }
    const std::string& error() const { return _inner.error(); }

  private:
    Promise<detail::Unit> _inner;
};

}  // namespace bv
