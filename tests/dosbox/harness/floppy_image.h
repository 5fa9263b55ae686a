// One DOS drive of the virtual PC as a FAT12 floppy image for DOSBox, made
// with mkfs.fat and mtools: the same directories and files, in the same
// directory order, with the same attributes. DOSBox's folder mounts keep no
// hidden or system bits; its FAT driver does.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"

namespace dosbox {

// mkfsFat is the path of mkfs.fat. Throws std::runtime_error when a tool
// fails.
void MakeFloppyImage(const sim::Drive& drive, const std::string& imagePath,
                     const std::string& mkfsFat);

// Every entry left on the image, depth first in directory order, written as
// the virtual PC lists them: "C:\DOCS\A.BAK RA", "C:\DOCS\" for a
// directory.
std::vector<std::string> ListFloppyImage(const std::string& imagePath,
                                         char driveLetter);

}  // namespace dosbox
