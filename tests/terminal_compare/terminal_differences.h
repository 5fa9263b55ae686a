// Undoing, on the virtual PC's side, what the terminal build does
// differently by nature (listed with their reasons in ../KNOWN-DIFFERENCES
// beside this harness), so that everything else can be compared exactly.
#pragma once

#include <stdint.h>

#include <vector>

#include "platform/sim/machine/virtual_pc.h"
#include "platform/sim/scenario/scenario.h"

namespace terminal {

// The terminal build closes a walk with a summary line, also one stopped
// on its way: it is written on the virtual PC's screen where and as the
// terminal build writes it. Returns whether it was.
bool AddRunSummary(sim::VirtualPc& pc);

// After a help request the terminal build shows its Linux help below the
// usage screen: it is written on the virtual PC's screen as the terminal
// build writes it. Returns whether it was.
bool AddLinuxHelp(sim::VirtualPc& pc, const sim::Outcome& outcome);

// The terminal build takes Ctrl-C as the terminal's interrupt key: one
// among the keys typed ahead ends the run at vume's first output, every
// key dropped, as a Ctrl-Break pressed before the PC's first console call
// does. Arms that Ctrl-Break on pc; returns whether the rule applies.
bool CtrlCTypedAheadAsBreak(const sim::Scenario& scenario, sim::VirtualPc& pc);

// In a terminal no key typed before a question is drawn answers it (the
// keys waiting are dropped), so a key a question reads is typed only once
// vume waits at it. Sets up pc to note in answers, by position, each key
// a question reads: one taken while the cursor stands after "? [Y/N] ".
void NoteAnswerKeys(sim::VirtualPc& pc, std::vector<bool>& answers);

// Whether a Ctrl-C comes after an Esc (typed once vume waits, rule 9 of
// KNOWN-DIFFERENCES): vume ends the run when it reads it, which no
// console call of the PC's marks.
bool CtrlCAfterEsc(const std::vector<uint16_t>& keys);

// A directory's line still held when the run ends keeps its row: the
// terminal build ends on a fresh line below it.
void EndAsTheTerminalBuild(sim::VirtualPc& pc);

// The status the terminal build ends with where the PC's run ended with
// outcome: 130 for a run stopped by Ctrl-C, the PC's errorlevel otherwise.
int TerminalStatus(const sim::Scenario& scenario, const sim::VirtualPc& pc,
                   const sim::Outcome& outcome);

}  // namespace terminal
