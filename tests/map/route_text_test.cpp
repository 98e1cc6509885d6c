// The route text: stop numbers each followed by a comma, read as 16-bit whole numbers.

#include "map/route_text.h"

#include <gtest/gtest.h>

namespace {

TEST(RouteText, StopsAreReadUpToTheCountAndBadTextsAreNamed) {
    struct Case {
        const char* text;
        int count;
        std::vector<int16_t> stops;  // empty: an error is expected
        const char* error;
    } cases[] = {
        {"2,1,", 2, {0, 2, 1}, ""},
        {"2,1,5,", 2, {0, 2, 1}, ""},  // the rest is ignored
        {"3,1,2,", 3, {0, 3, 1, 2}, ""},
        {" 2 ,2.5,", 2, {0, 2, 2}, ""},  // halves to even
        {"", 0, {0}, ""},                // nothing to read
        {"2,1", 2, {}, "2番目の地点番号の後にカンマがありません。"},
        {"2,a,", 2, {}, "2番目の地点番号（a）を読めません。"},
        {",1,", 2, {}, "1番目の地点番号（）を読めません。"},
        {"21,1,", 2, {}, "1番目の地点番号（21）が1～20の範囲外です。"},
        {"0,1,", 2, {}, "1番目の地点番号（0）が1～20の範囲外です。"},
        {"99999,1,", 2, {}, "1番目の地点番号（99999）を読めません。"},  // beyond 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RouteStops r = splitRouteList(QString::fromUtf8(c.text), c.count);
        EXPECT_EQ(r.stops, c.stops);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
}

}  // namespace
