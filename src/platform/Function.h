/*
 * Hides a callable's type behind a pointer to a static table of four operations. Construction
 * places the callable, or a box that owns it, in the buffer and then records the matching table;
 * calls, moves, copies and destruction go through that table. A null table pointer marks the
 * object as empty, so the pointer and the buffer's contents must change together.
 */
#pragma once
// A copyable callable with inline storage. Callbacks of tweens, events and
// promises are created while playing; keeping small captures inline means
// starting one never touches the heap. A capture larger than the buffer is
// kept on the heap (allocation benchmarks show it if it happens in a frame).
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace bv {

template <typename Signature, std::size_t Capacity = 48>
class Function;

template <typename R, typename... Args, std::size_t Capacity>
class Function<R(Args...), Capacity> {
  public:
    Function() = default;
    Function(std::nullptr_t) {}

    // Function itself is excluded, so that copying or moving one picks the constructors below
    // instead of wrapping it in another Function.
    template <typename F, typename D = std::decay_t<F>,
              typename = std::enable_if_t<!std::is_same_v<D, Function> &&
                                          std::is_invocable_r_v<R, D&, Args...>>>
    Function(F&& f) {  // NOLINT(google-explicit-constructor): used like std::function
        // With the default capacity a 48-byte capture is still stored inline, while one of 56
        // bytes is boxed and takes up only a pointer here.
        if constexpr (sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t)) {
            new (&_storage) D(std::forward<F>(f));
            _ops = &OpsFor<D>::kOps;
        } else {
            new (&_storage) Boxed<D>{new D(std::forward<F>(f))};
            _ops = &OpsFor<Boxed<D>>::kOps;
        }
    }

    Function(Function&& other) noexcept { MoveFrom(other); }
    Function& operator=(Function&& other) noexcept {
        // Without this test a self-assignment would destroy the callable before reading it.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    Function(const Function& other) { CopyFrom(other); }
    Function& operator=(const Function& other) {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    Function& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~Function() { Reset(); }

    explicit operator bool() const { return _ops != nullptr; }
    // Must not be called while empty, since the table pointer is followed unchecked. The cast lets
    // a const Function run a callable that changes its own state.
    R operator()(Args... args) const {
        return _ops->invoke(const_cast<void*>(static_cast<const void*>(&_storage)),
                            std::forward<Args>(args)...);
    }
    void Reset() {
        if (_ops) {
            _ops->destroy(&_storage);
            _ops = nullptr;
        }
    }

  private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src);
        void (*copy)(void* dst, const void* src);
        void (*destroy)(void*);
    };
    template <typename D>
    struct Boxed {
        D* p;
        Boxed(D* ptr) : p(ptr) {}
        // Clearing the source keeps its later destruction from deleting the callable that has
        // moved on.
        Boxed(Boxed&& o) noexcept : p(o.p) { o.p = nullptr; }
        Boxed(const Boxed& o) : p(new D(*o.p)) {}
        ~Boxed() { delete p; }
        template <typename... A>
        R operator()(A&&... a) {
            return (*p)(std::forward<A>(a)...);
        }
    };
    template <typename D>
    struct OpsFor {
        static R Invoke(void* p, Args&&... args) {
            return (*static_cast<D*>(p))(std::forward<Args>(args)...);
        }
        static void Move(void* dst, void* src) { new (dst) D(std::move(*static_cast<D*>(src))); }
        static void Copy(void* dst, const void* src) {
            if constexpr (std::is_copy_constructible_v<D>) {
                new (dst) D(*static_cast<const D*>(src));
            } else {
                // The copy would otherwise point at storage nothing was built in.
                std::fputs("bv::Function: a move-only callable cannot be copied\n", stderr);
                std::abort();
            }
        }
        static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
        static constexpr Ops kOps{&Invoke, &Move, &Copy, &Destroy};
    };
    // Expects this object to hold nothing, as both callers ensure. The reset destroys the
    // moved-from callable and leaves the source empty.
    void MoveFrom(Function& other) {
        if (other._ops) {
            other._ops->move(&_storage, &other._storage);
            _ops = other._ops;
            other.Reset();
        }
    }
    void CopyFrom(const Function& other) {
        if (other._ops) {
            // The table is recorded only after the copy is built: if the copy constructor throws,
            // this object stays empty and nothing unbuilt is destroyed later.
            other._ops->copy(&_storage, &other._storage);
            _ops = other._ops;
        }
    }

    alignas(std::max_align_t) unsigned char _storage[Capacity];
    const Ops* _ops = nullptr;
};

}  // namespace bv
