// What the command line asks of the run:
//   vume [d:][path][.ext] [/b] [/e]
// Argument 1 gives the start directory and the extension; /b (batch mode)
// and /e (descend into directory names with extensions) count anywhere,
// also written -b and -e; /H, ? and /? in argument 1 ask for help.
#pragma once

// Shows the usage screen unless an argument is /b or /e; for a help request
// shows it and ends the run.
void ShowUsageWhenDue();
// Settles CurrentPath, DirPattern, TargetExtension and BatchMode.
void SettleRunSettings();
// Batch mode never runs over program and system file types or over a
// wildcard extension: says so and ends the run.
void RefuseIllegalBatchMode();
