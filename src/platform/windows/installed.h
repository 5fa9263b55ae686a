// The objects main owns for a run, as the back-end contract's calls find
// them.
#pragma once

#include "platform/windows/command_line/command_request.h"
#include "platform/windows/console/console.h"
#include "platform/windows/dos_view/dos_drive.h"

namespace windows {

void InstallConsole(Console* console);
Console* InstalledConsole();
void InstallDosDrive(DosDrive* drive);
DosDrive* InstalledDrive();
void KeepRequest(const CommandRequest& request);
const CommandRequest& KeptRequest();

}  // namespace windows
