#pragma once
// The address matching and distance calculation controls of the map window (the places of
// "ZDCMatch_Z" and "ZDCMapCalculator_Z"). Positions are milliseconds of arc (geo.h), X the
// longitude and Y the latitude; distances metres. Status results are 0 for success.

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <vector>

namespace mapcontrol {

// Address matching through the gazetteer (gazetteer.h) of the installation.
class AddressMatcher : public QObject {
    Q_OBJECT
public:
    explicit AddressMatcher(QObject* parent = nullptr);

    struct Point {
        int32_t X = 0;
        int32_t Y = 0;
    };

    // The matching mode (the map window sets 0); kept, not used.
    void setMatchMode(int16_t mode) { mode_ = mode; }
    int16_t matchMode() const { return mode_; }
    // 19: finds the address; 0 when found (its position is then element 0 of matches()),
    // 1 when the gazetteer has no entry for it (or there is no gazetteer).
    int32_t matchAddress(const QString& address, int16_t level);
    // 6: the matches of the last matchAddress.
    const std::vector<Point>& matches() const { return matches_; }

private:
    int16_t mode_ = 0;
    std::vector<Point> matches_;
};

// Distance calculation over a list of points. The result comes with MapResult through the
// event loop, never inside calculate(): the caller sets up its waiting after the start.
class DistanceCalculator : public QObject {
    Q_OBJECT
public:
    explicit DistanceCalculator(QObject* parent = nullptr);

    // 4: forgets the points.
    void clearPoints() { points_.clear(); }
    // 2: appends a point.
    void addPoint(int32_t& x, int32_t& y) { points_.push_back({x, y}); }
    // 6: starts the calculation of the length of the path through the points (each leg as
    // mapdistance::legMetres measures it). 0 when started; 1 with fewer than two points;
    // 2 while an earlier calculation has not delivered its result (a second calculation
    // is refused, never mixed with the running one).
    int32_t calculate();
    // The request number of the last calculation started; MapResult carries it first.
    int32_t lastRequest() const { return request_; }
    bool busy() const { return pending_ != 0; }
    // Gives up the pending calculation: its result is never delivered.
    void cancel();

    // How long the answer takes, in milliseconds (0: at the next turn of the event loop);
    // a negative value never answers, as a service that does not reply. For tests.
    void setResponseDelay(int ms) { delayMs_ = ms; }
    // The n-th calculation started from now (1: the next) answers status 1. For tests.
    void failCalculation(int n) { failAt_ = request_ + n; }

signals:
    // The result of request `request`: the distance in metres, the number of points and
    // the status (0 success, 1 a point outside the earth).
    void MapResult(int32_t request, double distance, int32_t points, int32_t status);

private:
    void deliver(int32_t request);

    struct P {
        int32_t x, y;
    };
    std::vector<P> points_;
    std::vector<P> pendingPoints_;
    int32_t request_ = 0;
    int32_t pending_ = 0;
    int delayMs_ = 0;
    int32_t failAt_ = 0;
};

}  // namespace mapcontrol
