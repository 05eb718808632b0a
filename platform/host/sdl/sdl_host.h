// Shared by the SDL host's own files (window, video, input, audio).
#pragma once

#include <SDL.h>

namespace sdlhost {

// Starts the named SDL subsystems once; false when SDL cannot start them.
bool Start(Uint32 subsystems);
// The one window, or null before it exists.
SDL_Window* Window();
// Called with every SDL event the pump reads, before the window layer sees it.
void AddEventListener(void (*listener)(const SDL_Event&));

}  // namespace sdlhost
