/*
 * Lets a view's state object be wired by the first non-null services it receives.
 */
#include "core/view_state.h"

void ViewState::setServices(ViewStateWiring *services) {
    if (root || !services)
        return;
    // Stored before wire() runs, so a call back into this setter during the wiring is ignored.
    root = services;
    services->wire(*this);
}
