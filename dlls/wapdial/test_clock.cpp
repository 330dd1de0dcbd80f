/*
 * Hands a test's clock to this module's clock seam.
 */
#include "dlls/wapdial/test_clock.h"

void WapDialSetClock(tarvex::Clock* clock) { tarvex::SetClock(clock); }
