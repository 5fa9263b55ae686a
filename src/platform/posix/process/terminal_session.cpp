/*
 * Keeps one unowned session pointer, null until installed, for code that is passed no session.
 */
#include "platform/posix/process/terminal_session.h"

namespace posix {
namespace {
TerminalSession* installed = nullptr;
}  // namespace

void InstallTerminalSession(TerminalSession* session) { installed = session; }

TerminalSession* InstalledSession() { return installed; }
}  // namespace posix
