// Sine and cosine by table lookup, in the framework's angle unit: 65536 units
// per full turn, only the low 16 bits of an angle counting; with y pointing
// down the screen a positive angle turns clockwise.
#pragma once

namespace OvMath {

bool Initialize();
void Finalize();
float Sin(int angle);
float Cos(int angle);

}  // namespace OvMath
