#pragma once
// The route text of the map window: the stop numbers of one route in visiting order, each
// followed by a comma ("3,1,2,"). Exactly `count` numbers are read from its start; the
// rest of the text is ignored.

#include <QString>
#include <cstdint>
#include <vector>

struct RouteStops {
    std::vector<int16_t> stops;  // index 1 to count; index 0 unused
    QString error;               // empty when the text could be read
};

// Each number is read as a 16-bit whole number (a fraction rounded, halves to even).
// A number without a comma behind it, a text that is no number and a stop number outside
// 1 to 20 give `error` (a sentence naming the position) instead of stops.
RouteStops splitRouteList(const QString& routeText, int count);
