#include "events/EventManager.h"

#include <utility>

namespace KasmoModules::EventCore::Managers {

EventManager& EventManager::Instance() {
    // Deliberately never destroyed: OnDisable hooks unsubscribe while scenes
    // are torn down, which can happen after static destructors have begun.
    static EventManager* instance = new EventManager();
    return *instance;
}

std::size_t EventManager::EventWrapper::Hash() const {
    // FNV-1a over the receiver id and the method's bytes. The method's type
    // is left out: its type_info is compared for equality only.
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h = (h ^ p[i]) * 1099511628211ull;
        }
    };
    mix(reinterpret_cast<const unsigned char*>(&receiverId), sizeof receiverId);
    mix(call.method, sizeof call.method);
    return static_cast<std::size_t>(h);
}

EventManager::TypeEntry* EventManager::Find(const std::type_info& type) {
    return const_cast<TypeEntry*>(std::as_const(*this).Find(type));
}

const EventManager::TypeEntry* EventManager::Find(const std::type_info& type) const {
    // Within one binary each type has one type_info object, so the address
    // settles it; the full comparison covers a type_info duplicated across
    // shared libraries.
    for (const TypeEntry& entry : _delegates) {
        if (entry.type == &type) {
            return &entry;
        }
    }
    for (const TypeEntry& entry : _delegates) {
        if (*entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

void EventManager::Add(const std::type_info& type, const EventWrapper& wrapper) {
    TypeEntry* entry = Find(type);
    if (!entry) {
        _delegates.push_back(TypeEntry{&type, {}, {}, {}});
        entry = &_delegates.back();
    }
    const std::vector<std::uint64_t>& ids = entry->receiverIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == wrapper.receiverId && entry->wrappers[i].SameListener(wrapper)) {
            return;  // registered once; keeps its place in the order
        }
    }
    entry->wrappers.push_back(wrapper);
    entry->calls.push_back(wrapper.call);
    entry->receiverIds.push_back(wrapper.receiverId);
    ++_delegateLookupCount;
}

void EventManager::Remove(const std::type_info& type, const EventWrapper& wrapper) {
    TypeEntry* entry = Find(type);
    if (!entry) {
        return;
    }
    for (std::size_t i = entry->receiverIds.size(); i-- > 0;) {
        if (entry->receiverIds[i] == wrapper.receiverId &&
            entry->wrappers[i].SameListener(wrapper)) {
            const auto at = static_cast<std::ptrdiff_t>(i);
            entry->wrappers.erase(entry->wrappers.begin() + at);
            entry->calls.erase(entry->calls.begin() + at);
            entry->receiverIds.erase(entry->receiverIds.begin() + at);
            --_delegateLookupCount;
            return;
        }
    }
}

int EventManager::CountFor(const std::type_info& type) const {
    const TypeEntry* entry = Find(type);
    return entry ? static_cast<int>(entry->calls.size()) : 0;
}

int EventManager::DelegateLookupCount() {
    return Instance()._delegateLookupCount;
}

void EventManager::Raise(const BaseEvent& e) {
    Instance().Deliver(e);
}

void EventManager::Deliver(const BaseEvent& e) {
    const TypeEntry* entry = Find(typeid(e));
    if (!entry || entry->calls.empty()) {
        return;  // nobody listens: dropped, not kept for later listeners
    }
    // This delivery's snapshot is the segment [begin, end) of the shared
    // buffer; a nested raise appends its own segment after it and trims it
    // again before returning, so the indices here stay valid even when the
    // buffer grows. Trimming also runs when a listener throws.
    const std::size_t begin = _snapshots.size();
    _snapshots.insert(_snapshots.end(), entry->calls.begin(), entry->calls.end());
    const std::size_t end = _snapshots.size();
    struct Trim {
        std::vector<Call>& buffer;
        std::size_t size;
        ~Trim() { buffer.resize(size); }
    } trim{_snapshots, begin};

    for (std::size_t i = begin; i < end; ++i) {
        const Call& call = _snapshots[i];
        if (!call.owner.IsNull() && !bv::ObjectRegistry::Resolve(call.owner)) {
            continue;  // removed meanwhile and its object destroyed
        }
        // `call` may dangle once the listener runs (a nested raise can grow
        // the buffer); the invoker reads the method before calling it.
        call.invoke(call.receiver, call.method, e);
    }
}

}  // namespace KasmoModules::EventCore::Managers
