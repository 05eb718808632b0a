// The Direct3D 8 object and the one device on the main window: creation with
// a fallback over device types, the states the sprites rely on, scenes,
// clears, presentation with lost-device recovery, and the rebuild for a
// screen-mode change.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace OvDirect3D {

bool Initialize();
void Finalize();
IDirect3DDevice8* GetDevice();

// Scenes nest: only the outermost BeginScene begins the device's scene (and
// returns true when it did), only the last EndScene ends it.
bool BeginScene();
void EndScene();
bool Clear(DWORD flags, D3DCOLOR colour, float z, DWORD stencil, const D3DRECT* rect);
bool Present();
bool Reset();
void ChangeScreenMode();

bool SetPresentParameters();
bool SetViewport();
void SetDefaultStates();
bool CreateDevice();

// The nesting count of BeginScene (0 between frames).
int GetSceneDepth();

}  // namespace OvDirect3D
