// Review sheets: an image enlarged over a checkerboard with every inventory
// rectangle outlined and labelled.
#pragma once

#include <string>

#include "image.h"
#include "inventory.h"

namespace db {

void WriteContactSheet(const ImageEntry& entry, const Image& pic, const std::string& dir);

}  // namespace db
