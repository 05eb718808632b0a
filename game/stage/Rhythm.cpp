#include "game/stage/Rhythm.h"

namespace Stage {

int commandCount = 0;
int entryTimer = 0;
int beatCounter = 0;

}  // namespace Stage
