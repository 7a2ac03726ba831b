#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace KasmoModules::EventCore::Definitions {

// Whether an event announces that something starts or happens, or that it
// has been completed.
enum class E : std::int32_t { Launch = 0, Done = 1 };

// Base of every event record. Records are built by their raiser for one raise
// and passed by reference; the bus keeps no reference after the raise.
class BaseEvent {
  public:
    virtual ~BaseEvent() = default;
    BaseEvent& operator=(const BaseEvent&) = delete;

    bool done() const { return _done; }
    bool launch() const { return !_done; }

    // The namespace-qualified name of the run-time type ("Events.CloseCallEvent").
    virtual std::string ToString() const;

    // A completion copy of this event (same run-time type and payload, done
    // set), or null with a logged error if this event is done or was already
    // marked.
    std::unique_ptr<BaseEvent> MarkAsDone();

  protected:
    explicit BaseEvent(E ev) : _done(ev == E::Done) {}
    BaseEvent(const BaseEvent&) = default;

    // A copy of the whole record. Every record overrides it, so that a
    // completion copy keeps its run-time type and payload.
    virtual std::unique_ptr<BaseEvent> Clone() const;

  private:
    bool _done;
    bool _markedAndRaisedDone = false;
};

}  // namespace KasmoModules::EventCore::Definitions
