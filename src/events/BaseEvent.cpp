/*
 * Gives an event a readable type name, a copy of itself, and a one-time transition to done.
 * Marking leaves the original in place, flagged as raised, and returns a separate copy that
 * carries the done state.
 */
#include "events/BaseEvent.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/device/Log.h"

namespace KasmoModules::EventCore::Definitions {

std::string BaseEvent::ToString() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangled buffer comes from malloc and is released here, after name has copied it; free
    // accepts null when demangling failed.
    std::free(demangled);
    // Written with dots, the way the records' namespaces are named elsewhere
    // (logs, the developer console).
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::unique_ptr<BaseEvent> BaseEvent::Clone() const {
    return std::unique_ptr<BaseEvent>(new BaseEvent(*this));
}

std::unique_ptr<BaseEvent> BaseEvent::MarkAsDone() {
    // Either flag blocks a second call, on the original or on its done copy, so callers must
    // expect null.
    if (_markedAndRaisedDone || _done) {
        bv::Log::Error("[QuellException] Event is already marked as done");
        return nullptr;
    }
    std::unique_ptr<BaseEvent> copy = Clone();
    copy->_done = true;
    copy->_markedAndRaisedDone = false;
    _markedAndRaisedDone = true;
    return copy;
}

}  // namespace KasmoModules::EventCore::Definitions
