/*
 * Checks what the event records have in common through their base type: the name ToString gives,
 * and the completion copy that MarkAsDone makes. The table kRecords holds a maker and a payload
 * reader for each record, and the parameterized tests run once per row. The records are handled as
 * BaseEvent pointers, so a copy that lost its derived part would be noticed. A new record is
 * covered by adding a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "events/Events.h"
#include "platform/device/Log.h"

namespace {

using Events::E;
using KasmoModules::EventCore::Definitions::BaseEvent;

// Collects error lines while alive.
class ErrorLog {
  public:
    // The lines are declared before _id and so already exist when the callback is registered.
    ErrorLog()
        : _id(bv::Log::AddCallback([this](bv::LogKind kind, std::string_view message) {
              if (kind == bv::LogKind::Error) {
                  lines.emplace_back(message);
              }
          })) {}
    // The callback points to this object and must be gone before the lines are.
    ~ErrorLog() { bv::Log::RemoveCallback(_id); }
    std::vector<std::string> lines;

  private:
    int _id;
};

// Every record: its expected type name, a maker with a payload, and the
// payload read back as text (null for records without one).
struct RecordCase {
    const char* expectedName;
    // A plain function pointer, which a lambda without captures converts to.
    std::unique_ptr<BaseEvent> (*make)(E ev);
    std::string (*payload)(const BaseEvent& e);
};

const RecordCase kRecords[] = {
    {"Events.CloseCallEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> {
         return std::make_unique<Events::CloseCallEvent>(ev);
     },
     nullptr},
    {"Events.CoinUpdateEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> {
         return std::make_unique<Events::CoinUpdateEvent>(ev, 1234);
     },
     [](const BaseEvent& e) {
         // A cast to a reference throws if the object is of another type, so a sliced copy cannot
         // pass as a good one.
         return std::to_string(dynamic_cast<const Events::CoinUpdateEvent&>(e).NewAmount);
     }},
    {"Events.GameOverEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> { return std::make_unique<Events::GameOverEvent>(ev); },
     nullptr},
    {"Events.LevelChangeEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> {
         return std::make_unique<Events::LevelChangeEvent>(ev, 17);
     },
     [](const BaseEvent& e) {
         return std::to_string(dynamic_cast<const Events::LevelChangeEvent&>(e).Level);
     }},
    {"Events.ObstacleColliderOnOffEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> {
         return std::make_unique<Events::ObstacleColliderOnOffEvent>(ev, true);
     },
     [](const BaseEvent& e) {
         return std::string(
             dynamic_cast<const Events::ObstacleColliderOnOffEvent&>(e).IsOn ? "on" : "off");
     }},
    {"Events.PickupDeactivateEvent",
     [](E ev) -> std::unique_ptr<BaseEvent> {
         return std::make_unique<Events::PickupDeactivateEvent>(ev);
     },
     nullptr},
};

class EventRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(EventRecord, ToStringIsTheNamespaceQualifiedTypeName) {
    EXPECT_EQ(GetParam().make(E::Launch)->ToString(), GetParam().expectedName);
}

// The source itself does not become done. It does remember that its copy was made, and a second
// call gives null and an error line. The done copy, and a record built as done, refuse from the
// start.
TEST_P(EventRecord, MarkAsDoneCopiesTheWholeRecordOnce) {
    ErrorLog errors;
    std::unique_ptr<BaseEvent> source = GetParam().make(E::Launch);
    EXPECT_TRUE(source->launch());
    const auto payloadOf = GetParam().payload;

    std::unique_ptr<BaseEvent> copy = source->MarkAsDone();
    ASSERT_NE(copy, nullptr);
    const BaseEvent& copied = *copy;  // dereferenced outside typeid: clang warns inside it
    const BaseEvent& original = *source;
    // The run-time types are compared, as both variables are declared as BaseEvent.
    EXPECT_EQ(typeid(copied), typeid(original));  // not sliced to BaseEvent
    EXPECT_TRUE(copy->done());
    EXPECT_FALSE(copy->launch());
    EXPECT_FALSE(source->done());
    if (payloadOf) {
        EXPECT_EQ(payloadOf(*copy), payloadOf(*source));
    }
    // Checked before the refused calls, so the lines counted below come from those alone.
    EXPECT_TRUE(errors.lines.empty());

    EXPECT_EQ(source->MarkAsDone(), nullptr);  // already marked
    EXPECT_EQ(copy->MarkAsDone(), nullptr);    // a completion copy is done
    EXPECT_EQ(GetParam().make(E::Done)->MarkAsDone(), nullptr);
    // One line for each of the three refused calls.
    EXPECT_EQ(errors.lines,
              std::vector<std::string>(3, "[QuellException] Event is already marked as done"));
}

INSTANTIATE_TEST_SUITE_P(All, EventRecord, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<RecordCase>& info) {
                             std::string name = info.param.expectedName;
                             // Test names may not contain a dot, so "Events.CloseCallEvent"
                             // becomes "CloseCallEvent".
                             return name.substr(name.find('.') + 1);
                         });

// Both the kind and the payload differ between the two records, and the name still has to match.
TEST(EventRecordName, DoesNotDependOnThePayload) {
    EXPECT_EQ(Events::LevelChangeEvent(E::Launch, 1).ToString(),
              Events::LevelChangeEvent(E::Done, 99).ToString());
}

}  // namespace
