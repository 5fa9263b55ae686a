// What a failed Windows call means to the program: a DOS result code, and
// the reason shown after an error line, in English words.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>

namespace windows {

uint16_t DosCodeOf(DWORD error);
std::string ReasonOf(DWORD error);

// vume's own reasons for refusing a deletion; each stands for one error
// code (the application bit set, as Windows keeps such codes apart).
constexpr DWORD kNotAmongShown = 0x20000001;
constexpr DWORD kChangedSinceShown = 0x20000002;
constexpr DWORD kReadOnly = 0x20000003;
constexpr DWORD kHiddenOrSystem = 0x20000004;
constexpr DWORD kReparsePoint = 0x20000005;
constexpr DWORD kOtherVolume = 0x20000006;
constexpr DWORD kNotAPlainFile = 0x20000007;

}  // namespace windows
