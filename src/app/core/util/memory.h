#pragma once

/// Hands memory that was freed back to the system. A big catalogue is read through tens of megabytes of
/// short-lived buffers; the C library keeps such memory for reuse, so without this the till would stay as
/// large as its busiest moment for the rest of the day.
void releaseFreedMemory();
