#pragma once

namespace KasmoModules::EventCore::Interfaces {

// Something that subscribes its handlers to the event bus and can undo it.
class IEventHandler {
  public:
    virtual ~IEventHandler() = default;
    virtual void SubscribeEvents() = 0;
    virtual void UnsubscribeEvents() = 0;
};

}  // namespace KasmoModules::EventCore::Interfaces
