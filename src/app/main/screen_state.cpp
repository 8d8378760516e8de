/*
 * Keeps the first non-null services pointer and wires the state from it.
 */
#include "main/screen_state.h"

void ScreenState::setServices(AppServices *services) {
    if (root || !services)
        return;
    // Stored before wire() runs, so services() already answers inside it.
    root = services;
    wire(*services);
}
