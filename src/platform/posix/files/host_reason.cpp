/*
 * Gives an error's untranslated description, or "error" and its number when the C library knows
 * none.
 */
#include "platform/posix/files/host_reason.h"

#include <string.h>

std::string posix::HostReason(int error) {
  const char* words = strerrordesc_np(error);
  return words != nullptr ? words : "error " + std::to_string(error);
}
