#pragma once

#include "platform/messages.h"
#include "store/query.h"

namespace store {
class Connection;
struct ProgramValues;
}  // namespace store

namespace draw {

// Starts the event over in the current draw mode: every winner is a candidate again and every preset is
// pending again, while whoever has a preset leaves the pool until the preset brings them back. The other
// mode's data, the screen and the draw state stay as they are.
class EventReset {
public:
    EventReset(store::Connection& connection, const store::ProgramValues& values, platform::OperatorDesk& desk);

    // Asks first. True when the reset ran to its end and said so.
    bool resetEvent();

private:
    QString question();
    void resetTexts();   // throws store::DbError
    void resetPhotos();  // throws store::DbError

    store::Connection& connection_;
    const store::ProgramValues& values_;
    platform::OperatorDesk& desk_;
    store::Query listQuery_;
    store::Query deleteQuery_;
    store::Query presetQuery_;
};

}  // namespace draw
