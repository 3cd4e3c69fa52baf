/*
 * Collects non-null reset callbacks in a function-local list, built by whichever caller comes
 * first, and runs them in order.
 */
#include "platform/core/shared_statics.h"

#include <vector>

namespace pb {

namespace {
std::vector<StaticReset>& resets() {
    static std::vector<StaticReset> list;
    return list;
}
}  // namespace

bool registerStaticReset(StaticReset reset) {
    if (reset) resets().push_back(reset);
    return true;
}

void resetSharedStatics() {
    for (StaticReset reset : resets()) reset();
}

}  // namespace pb
