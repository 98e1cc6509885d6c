/*
 * Gives the map window two services. AddressMatcher reads the settings and opens the gazetteer
 * again on every call, and keeps at most one match. DistanceCalculator copies the points when a
 * calculation starts and gives it a request number. It then delivers the result through a
 * single-shot timer tied to the object. cancel and deliver both use pending_: a result counts only
 * while pending_ still equals its request number.
 */
#include "platform/map/map_services.h"

#include "platform/map/distance.h"
#include "platform/map/gazetteer.h"
#include "platform/map/map_settings.h"

namespace mapcontrol {

AddressMatcher::AddressMatcher(QObject* parent) : QObject(parent) {}

int32_t AddressMatcher::matchAddress(const QString& address, int16_t) {
    matches_.clear();
    mapgazetteer::Gazetteer gazetteer(mapsettings::read().gazetteerPath);
    const auto m = gazetteer.match(address);
    if (!m) return 1;
    matches_.push_back({m->lon, m->lat});
    return 0;
}

DistanceCalculator::DistanceCalculator(QObject* parent) : QObject(parent) {}

int32_t DistanceCalculator::calculate() {
    if (points_.size() < 2) return 1;
    if (pending_ != 0) return 2;
    // Copying the points means addPoint or clearPoints after the start cannot change this result.
    pendingPoints_ = points_;
    pending_ = ++request_;
    // With a negative delay no timer is set, so busy() stays true until cancel().
    if (delayMs_ >= 0) {
        const int32_t r = pending_;
        QTimer::singleShot(delayMs_, this, [this, r] { deliver(r); });
    }
    return 0;
}

void DistanceCalculator::cancel() { pending_ = 0; }

void DistanceCalculator::deliver(int32_t request) {
    if (pending_ != request) return;  // cancelled
    pending_ = 0;
    double total = 0;
    int32_t status = 0;
    for (size_t i = 1; i < pendingPoints_.size(); ++i) {
        const auto& a = pendingPoints_[i - 1];
        const auto& b = pendingPoints_[i];
        const auto m = mapdistance::legMetres(a.y, a.x, b.y, b.x);
        // One leg outside the earth fails the whole path with distance 0.
        if (!m) {
            status = 1;
            total = 0;
            break;
        }
        total += *m;
    }
    // A forced failure still computes the legs, then overrides the outcome.
    if (request == failAt_) {
        status = 1;
        total = 0;
    }
    emit MapResult(request, total, static_cast<int32_t>(pendingPoints_.size()), status);
}

}  // namespace mapcontrol
