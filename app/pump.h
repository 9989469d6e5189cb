// Cancellation and the throttled message pump of the long runs.
#pragma once

#include "platform/win16.h"

// Dispatches every waiting message when input is pending or 100 ms (16-bit ticks) have passed
// since the last pump; TRUE when it pumped.
BOOL PumpMessages();
