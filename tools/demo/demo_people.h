#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace demo {

// A made-up participant of a demo event.
struct DemoPerson {
    QString name;
    bool feminine = false;  // the name reads as a woman's name, so the portrait can match it
};

// Distinct Chinese names of two or three characters, the same list for the same seed.
QList<DemoPerson> demoPeople(int count, std::uint64_t seed);

}  // namespace demo
