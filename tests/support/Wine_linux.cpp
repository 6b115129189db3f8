/*
 * A native Linux build never runs under Wine, so this always answers false.
 */
#include "Wine.h"

namespace testing_support {

bool UnderWine() {
    return false;
}

} // namespace testing_support
