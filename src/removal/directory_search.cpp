#include "removal/directory_search.h"

#include "run/run_state.h"

uint16_t SearchFirst(const uint8_t* pattern, uint16_t attributes,
                     FindRecord& record) {
  Searched = true;
  DosSetTransferAddress(&record);
  return DosFindFirst(reinterpret_cast<const char*>(pattern), attributes);
}

uint16_t SearchNext(FindRecord& record) {
  DosSetTransferAddress(&record);
  return DosFindNext();
}
