// Runs one scenario on the virtual PC and prints what the run left: the
// screen with its colours, bell count, exit, keys and files.
//   vume-sim SCENARIO-FILE
#include <stdio.h>

#include <memory>

#include "platform/sim/scenario/report.h"
#include "platform/sim/scenario/scenario.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SCENARIO-FILE\n", argv[0]);
    return 2;
  }
  try {
    const sim::Scenario scenario = sim::LoadScenario(argv[1]);
    auto pc = std::make_unique<sim::VirtualPc>();
    sim::SetUpMachine(scenario, *pc);
    const sim::Outcome outcome = sim::RunProgram(*pc);
    fputs(sim::FormatReport(*pc, outcome).c_str(), stdout);
    return 0;
  } catch (const std::exception& error) {
    fprintf(stderr, "%s: %s\n", argv[1], error.what());
    return 2;
  }
}
