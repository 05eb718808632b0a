/*
 * Keeps one callback with its context and passes each emitted event straight to it; without a
 * callback, events are dropped.
 */
#include "framework/OvRecord.h"

namespace OvRecord {

namespace {
Listener current = nullptr;
void* currentContext = nullptr;
}  // namespace

void SetListener(Listener listener, void* context) {
    current = listener;
    currentContext = context;
}

bool Listening() { return current != nullptr; }

void Emit(const Event& event) {
    if (current) current(event, currentContext);
}

}  // namespace OvRecord
