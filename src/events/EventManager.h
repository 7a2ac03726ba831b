#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "events/BaseEvent.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace KasmoModules::EventCore::Managers {

using Definitions::BaseEvent;

template <typename T>
concept EventRecord = std::is_base_of_v<BaseEvent, T>;

// Typed, synchronous publish/subscribe on the main thread. Listeners register
// for an exact run-time event type; Raise calls them in the order they were
// added and returns when all have run.
//
// The bus is one process-wide object that comes into being on first use and
// is never destroyed: components unsubscribe from their OnDisable, which also
// runs while scenes and engines are torn down at exit, so the bus must still
// be there then.
class EventManager {
  public:
    template <EventRecord T>
    class EventDelegate;

    template <EventRecord T>
    static void AddListener(const EventDelegate<T>& del) {
        Instance().Add(typeid(T), del._wrapper);
    }
    template <EventRecord T>
    static void RemoveListener(const EventDelegate<T>& del) {
        Instance().Remove(typeid(T), del._wrapper);
    }

    // Delivers `e` to every listener of exactly its run-time type. A listener
    // may add or remove listeners or raise further events meanwhile: this
    // delivery runs over the list as it stood when it began, and a nested
    // raise is delivered completely before this one continues. A listener
    // that was removed during the delivery is still called, unless its object
    // has been destroyed since. An exception thrown by a listener ends the
    // delivery and reaches the raiser; registrations stay as they were.
    static void Raise(const BaseEvent& e);

    // Registered listeners over all event types.
    static int DelegateLookupCount();
    // Listeners of exactly `T`; 0 means the type has no entry.
    template <EventRecord T>
    static int ListenerCount() {
        return Instance().CountFor(typeid(T));
    }

  private:
    // What a delivery needs to call a listener: a plain value (no heap,
    // trivially copyable), so a snapshot of a list is a copy of a few words
    // per listener.
    struct Call {
        using Invoker = void (*)(void* receiver, const unsigned char* method, const BaseEvent& e);
        void* receiver = nullptr;
        Invoker invoke = nullptr;
        // The receiver's object, for components: a listener whose object was
        // destroyed is not called. Null = not checked.
        bv::ObjectId owner{};
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
    };

    // What the bus stores for a listener. Its identity is who receives (a
    // process-unique id, never an address, which the allocator reuses) and
    // which handler method; the method's type is part of it, so equal bytes
    // of two unrelated member pointers never collide.
    struct EventWrapper {
        Call call;
        std::uint64_t receiverId = 0;
        const std::type_info* methodType = nullptr;

        bool SameListener(const EventWrapper& o) const {
            return receiverId == o.receiverId && methodType && o.methodType &&
                   *methodType == *o.methodType &&
                   std::memcmp(call.method, o.call.method, sizeof call.method) == 0;
        }
        std::size_t Hash() const;
    };

    struct TypeEntry {
        const std::type_info* type;
        // Two parallel lists in the order added: what delivery copies into
        // its snapshot is one contiguous block. An empty list means the type
        // has no entry; the storage is kept so that a type that gains
        // listeners again (pooled objects subscribe at every activation) does
        // not allocate.
        std::vector<Call> calls;
        std::vector<EventWrapper> wrappers;
        // The wrappers' receiver ids, packed: the duplicate check on
        // subscribing scans these eight bytes a listener, not whole wrappers
        // (a level activates a hundred pooled listeners of one type).
        std::vector<std::uint64_t> receiverIds;
    };

    static EventManager& Instance();
    EventManager() = default;

    void Add(const std::type_info& type, const EventWrapper& wrapper);
    void Remove(const std::type_info& type, const EventWrapper& wrapper);
    int CountFor(const std::type_info& type) const;
    TypeEntry* Find(const std::type_info& type);
    const TypeEntry* Find(const std::type_info& type) const;
    void Deliver(const BaseEvent& e);

    std::vector<TypeEntry> _delegates;
    // The lookup from a listener's identity to its wrapper is the per-type
    // lists themselves: a handler's method fixes its event type, so a
    // listener can only be found in its type's list. Lists are short, and
    // keeping no second container means subscribing never allocates a node.
    int _delegateLookupCount = 0;
    // Snapshots of the lists being delivered, one segment per nested raise,
    // reused from raise to raise so that delivery does not allocate.
    std::vector<Call> _snapshots;
};

// A typed handler: a receiver and one of its methods taking a `const T&`.
// Two values made separately for the same receiver and method are equal and
// hash alike; the same method on two receivers gives two listeners.
template <EventRecord T>
class EventManager::EventDelegate {
  public:
    // A component's handler: identified by the component's instance id, and
    // not called once the component's object has been destroyed (a component
    // not yet attached to an object has nothing to check and is always called).
    template <typename R, typename C>
    requires std::is_base_of_v<bv::Component, R> && std::is_base_of_v<C, R> EventDelegate(
        R* receiver, void (C::*method)(const T&))
        : EventDelegate(receiver->instanceId(), receiver, method) {
        _wrapper.call.owner = receiver->ownerId();
    }

    // Any other receiver, identified by an id of its own that it never shares
    // with another live receiver. It must be removed before it is destroyed.
    template <typename R, typename C>
    requires std::is_base_of_v<C, R> EventDelegate(std::uint64_t receiverId, R* receiver,
                                                   void (C::*method)(const T&)) {
        using Method = void (C::*)(const T&);
        static_assert(sizeof(Method) <= sizeof(Call::method), "member pointer does not fit");
        _wrapper.receiverId = receiverId;
        _wrapper.methodType = &typeid(Method);
        std::memcpy(_wrapper.call.method, &method, sizeof(Method));
        // Converted to the method's class before erasing the type, so that a
        // method of a second base is called on the right sub-object.
        _wrapper.call.receiver = static_cast<C*>(receiver);
        _wrapper.call.invoke = [](void* r, const unsigned char* m, const BaseEvent& e) {
            Method fn;
            std::memcpy(&fn, m, sizeof(Method));
            // The bus hands a listener only events of exactly its type.
            (static_cast<C*>(r)->*fn)(static_cast<const T&>(e));
        };
    }

    bool operator==(const EventDelegate& o) const { return _wrapper.SameListener(o._wrapper); }
    std::size_t Hash() const { return _wrapper.Hash(); }

  private:
    friend class EventManager;
    EventWrapper _wrapper;
};

}  // namespace KasmoModules::EventCore::Managers

template <typename T>
struct std::hash<KasmoModules::EventCore::Managers::EventManager::EventDelegate<T>> {
    std::size_t operator()(
        const KasmoModules::EventCore::Managers::EventManager::EventDelegate<T>& d) const {
        return d.Hash();
    }
};
