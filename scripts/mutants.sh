#!/usr/bin/env bash
# Breaks each safety check of the terminal build in turn and shows which
# tests catch it: every mutant below must make at least one of its tests
# fail. Runs on a copy of the committed tree (HEAD), so the work tree is
# never touched; takes about an hour on two busy cores. Not part of CI.
#
#   scripts/mutants.sh [name-pattern]
#   VUME_MUTANTS_BUILD=build/dev scripts/mutants.sh [name-pattern]
#
# The second form breaks the work tree's own files over a build of it that
# exists, sparing the first build; every file is put back from git.
#
# Prints one line per mutant: caught (with the tests that failed) or
# SURVIVED. Exits 1 when a mutant survived that is not a safety net the
# code names as such. A mutant that does not build is no catch: each must
# build with the warnings the build has as errors.
# Keeps its copy and build in ${VUME_MUTANTS_DIR:-build}
# (under the repository, where a shared compiler cache serves them).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
only=${1:-}
targets=(vume vume_failing vume_starved vume-sim vume_tests
         posix_file_layer_tests posix_console_tests posix_plain_run_tests
         posix_terminal_tests)
if [[ -n ${VUME_MUTANTS_BUILD:-} ]]; then
  # In the work tree itself, with a build of it that exists already: each
  # file broken is put back from git on every way out. Commit nothing while
  # this runs.
  cd "$repo"
  build=$(realpath "$VUME_MUTANTS_BUILD")
  [[ -z $(git status --porcelain --untracked-files=no) ]] ||
    { echo "mutants: the work tree has changes; commit them first" >&2; exit 1; }
  trap 'git -C "$repo" checkout -- src; find "$repo/src" -name "*.orig" -delete' \
    EXIT
else
  mkdir -p "${VUME_MUTANTS_DIR:-$repo/build}"
  work=$(mktemp -d "${VUME_MUTANTS_DIR:-$repo/build}/mutants-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  git -C "$repo" archive HEAD | tar -x -C "$work"
  cd "$work"
  build=build
  launcher=()
  command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    >configure.log 2>&1
fi
log=$build/mutants-build.log
cmake --build "$build" -j2 --target "${targets[@]}" >"$log" 2>&1

# name | file | text to find (exactly once) | its replacement | tests (ctest
# -R) | what to build: C the core's tests on the virtual PC, F the file
# layer's tests, K the console's, R the whole runs without a terminal, T
# the runs in tmux.
# "\n" in either text stands for a line break, "(nothing)" for no text,
# "\|" for "|". A name ending in "(net)" breaks a check the code names a
# safety net: it may survive.
mutants=$(cat <<'EOF'
identity of the file | src/platform/posix/files/entry_rules.cpp | if (!(IdentityOf(file) == entryShown->second)) { | if (false) { | SwapTest|DriveTest.OnlyTheFileASearchShowed|PlainStatusTest.ABackup | FR
identity of the directory | src/platform/posix/files/entry_rules.cpp | if (!(candidate.directory == shown->directory)) { | if (false) { | SwapTest|DriveTest | F
identity of a search's directory opened again | src/platform/posix/dos_view/search_table.cpp | if (!(IdentityOf(facts) == search.directory)) { | if (false) { | DriveTest.ASearchWhoseDirectory | F
birth time in the identity | src/platform/posix/files/host_facts.cpp | identity.birth = facts.birthKnown ? facts.birth : facts.times.change; | (nothing) | SwapTest|DriveTest.AFileWritten|DriveTest.WithoutBirth | F
birth tick waited out | src/platform/posix/files/host_tree.cpp | if (S_ISDIR(facts.mode) \|\| !InTickOf(identity.birth, clock)) return true; | if (S_ISDIR(facts.mode) \|\| !InTickOf(identity.birth, clock) \|\| true) return true; | DriveTest.AFileWrittenAnew | F
hidden, refused | src/platform/posix/files/entry_rules.cpp | if (IsHiddenName(name)) return {Kind::kAsAbsent, "hidden"}; | (nothing) | DriveTest.OnlyPlainWritable | F
hidden, never shown | src/platform/posix/files/host_name.cpp | return !name.empty() && name[0] == '.'; | return !name.empty() && name[0] == '.' && false; | DriveTest|PlainRunTest | FR
read-only, refused | src/platform/posix/files/entry_rules.cpp | if (IsReadOnly(file, tree.User())) return {Kind::kDenied, "read-only"}; | (nothing) | DriveTest.OnlyPlainWritable|DriveTest.WhatTheUser | F
read-only, as the user may write | src/platform/posix/files/entry_rules.cpp | return (facts.mode & S_IWOTH) != 0; | return true; | DriveTest.WhatTheUser|DriveTest.OnlyPlainWritable | F
link shown for deletion | src/platform/posix/files/entry_rules.cpp | return entry.kind == EntryClass::Kind::kPlainFile && !entry.elsewhere; | return !entry.elsewhere; | DriveTest.OnlyPlainWritable|SwapTest | F
not a plain file, refused (net) | src/platform/posix/files/entry_rules.cpp | if (!S_ISREG(file.mode)) return {Kind::kDenied, "not a plain file"}; | (nothing) | DriveTest|SwapTest | F
link in a path, one openat2 | src/platform/posix/files/host_tree.cpp | how.resolve = RESOLVE_BENEATH \| RESOLVE_NO_SYMLINKS \| | how.resolve = RESOLVE_BENEATH \| | DriveTest.PathsResolve|DriveTest.ADirectorySwapped | F
link in a path, level by level | src/platform/posix/files/host_tree.cpp | kDirectoryFlags \| O_NOFOLLOW)); | kDirectoryFlags)); | DriveTest.PathsResolve|DriveTest.ADirectorySwapped | F
mount, one openat2 | src/platform/posix/files/host_tree.cpp | RESOLVE_NO_MAGICLINKS \|\n                RESOLVE_NO_XDEV; | RESOLVE_NO_MAGICLINKS; | DriveTest.AMountPoint | F
mount, level by level | src/platform/posix/files/host_tree.cpp | } else if (fd.IsOpen() && !IsOnDrive(facts)) { | } else if (false) { | DriveTest.AMountPoint | F
mount, shown as a system entry | src/platform/posix/files/entry_rules.cpp | entry.elsewhere = !tree.IsOnDrive(facts); | entry.elsewhere = false; | DriveTest.AMountPoint | F
on another file system, refused (net) | src/platform/posix/files/entry_rules.cpp | if (!tree.IsOnDrive(file)) { | if (false) { | DriveTest|SwapTest | F
.. above the drive's root | src/platform/posix/dos_view/dos_name_space.cpp | if (hostPath.empty()) return kDosPathNotFound;  // nothing above C:\ . | (nothing) | DriveTest.PathsResolve | F
.. beneath the root, in the kernel (net) | src/platform/posix/files/host_tree.cpp | how.resolve = RESOLVE_BENEATH \| | how.resolve = | DriveTest.PathsResolve | F
extension after the last dot | src/platform/posix/files/host_name.cpp | const size_t dot = name.rfind('.'); | const size_t dot = name.find('.'); | HostNameMatch|DriveTest.EveryNameShown|TrashInfo | FK
extension of its own length | src/platform/posix/dos_view/name_match.cpp | if (part.size() != folded.size()) return false; | if (part.size() < folded.size()) return false;\n  part.remove_prefix(part.size() - folded.size()); | HostNameMatch|DriveTest.EveryNameShown | FK
no extension without a dot | src/platform/posix/dos_view/name_match.cpp | return !parts.hasExtension && PartMatches(name_, hostName); | return PartMatches(name_, hostName); | HostNameMatch|DriveTest.WhatASearch|DriveTest.HiddenSystem | FK
real name matched, not the alias alone | src/platform/posix/dos_view/dos_drive.cpp | if (!search->hostPattern.Matches(listing.names[current - dots])) { | if (false) { | DriveTest.EveryNameShown|DriveTest.AnAlias | F
alias matched as well | src/platform/posix/dos_view/dos_drive.cpp | (!alias \|\| DosNameMatches(search.pattern.c_str(), shown.c_str())); | true; | DriveTest.AnAlias | F
dry run stops where /b deletes | src/platform/posix/files/removal.cpp | if (Refused(result, Check(target, result, file, kNoTrash))) return result; | if (rehearse_) {\n    result.outcome = RemovalResult::Outcome::kRehearsed;\n    return result;\n  }\n  if (Refused(result, Check(target, result, file, kNoTrash))) return result; | DryRunTest|DriveTest.ADryRun | FR
trash of the file's own file system | src/platform/posix/files/trash_can.cpp | const bool homeHere = !place.dataHome.empty() && home.device == device; | const bool homeHere = !place.dataHome.empty() && (home.device == device \|\| true); | TrashRunTest.AFileOfAnotherFileSystem | R
shared .Trash only with the sticky bit | src/platform/posix/files/trash_can.cpp | S_ISDIR(shared.mode) && (shared.mode & S_ISVTX) != 0) { | S_ISDIR(shared.mode)) { | TrashRunTest.AFileOfAnotherFileSystem | R
in the trash already | src/platform/posix/files/entry_rules.cpp | if (InTrash(candidate.hostPath, candidate.trash, tree)) { | if (InTrash(candidate.hostPath, candidate.trash, tree) && false) { | TrashRunTest.XdgDataHome | R
info file made with O_EXCL | src/platform/posix/files/trash_can.cpp | O_WRONLY \| O_CREAT \| O_EXCL \| O_NOFOLLOW \| O_CLOEXEC | O_WRONLY \| O_CREAT \| O_NOFOLLOW \| O_CLOEXEC | TrashRunTest.ANameTheTrash | R
move with RENAME_NOREPLACE | src/platform/posix/files/trash_can.cpp | RENAME_NOREPLACE) == 0; | 0) == 0; | TrashCan|TrashRunTest | FR
owner of .Trash-$uid | src/platform/posix/files/trash_can.cpp | if (facts.ownerId != user) { | if (facts.ownerId != user && false) { | TrashRunTest | R
control codes escaped | src/platform/posix/files/shown_text.cpp | return codePoint < 0x20 \|\| codePoint == kDelete \|\| | return codePoint < 0x1B \|\| codePoint == kDelete \|\| | ShownTextTest|CommandLineRunTest|TerminalTest.Hazardous | KRT
text shown as it is | src/platform/posix/files/shown_text.cpp | return byte >= 0x20 && byte < kDelete && byte != '\\'; | return byte >= 0x1B && byte < kDelete && byte != '\\'; | ShownTextTest|TerminalTest.Hazardous | KT
text turned around escaped | src/platform/posix/files/shown_text.cpp | (codePoint >= 0x202A && codePoint <= 0x202E) \|\| | (codePoint >= 0x202A && codePoint <= 0x202D) \|\| | ShownTextTest | K
Ctrl-C at a question | src/removal/deletion_pass.cpp | } else if (answer == kKeyCtrlC) {\n    EndProcessOnUserStop(RunExitStatus());\n  } | } | DeletionPass|KeyboardFlow|scenario\. | C
Ctrl-C between entries | src/removal/keyboard_flow.cpp | case kKeyCtrlC:\n      ConsoleReadKey();\n      EndRunByUser(); | case 0xFF: | KeyboardFlow|scenario\. | C
Ctrl-C while the file system holds the run | src/platform/posix/process/signals.cpp | if (sigismember(&signals.watched, SIGINT)) { | if (false) { | LongBatchRunTest|TerminalTest.CtrlC | T
EOF
)

unescape() { printf '%s' "$1" | sed 's/\\|/|/g'; }
survivors=0
while IFS= read -r line; do
  [[ -z $line ]] && continue
  name=$(printf '%s' "$line" | awk -F' [|] ' '{print $1}')
  [[ -n $only && $name != *$only* ]] && continue
  file=$(printf '%s' "$line" | awk -F' [|] ' '{print $2}')
  from=$(unescape "$(printf '%s' "$line" | awk -F' [|] ' '{print $3}')")
  to=$(unescape "$(printf '%s' "$line" | awk -F' [|] ' '{print $4}')")
  [[ $to == "(nothing)" ]] && to=""
  tests=$(printf '%s' "$line" | awk -F' [|] ' '{print $5}')
  kinds=$(printf '%s' "$line" | awk -F' [|] ' '{print $6}')
  needed=()
  [[ $kinds == *C* ]] && needed+=(vume_tests vume-sim)
  [[ $kinds == *F* ]] && needed+=(posix_file_layer_tests)
  [[ $kinds == *K* ]] && needed+=(posix_console_tests)
  [[ $kinds == *R* ]] && needed+=(vume vume_failing posix_plain_run_tests)
  [[ $kinds == *T* ]] && needed+=(vume vume_starved posix_terminal_tests)
  cp "$file" "$file.orig"
  if ! FROM=$from TO=$to perl -0pi -e '
      my ($f, $t) = ($ENV{FROM}, $ENV{TO});
      s/\\n/\n/g for ($f, $t);
      my $n = () = /\Q$f\E/g;
      die "found $n times\n" unless $n == 1;
      s/\Q$f\E/$t/;' "$file"; then
    echo "BROKEN MUTANT: $name ($file)"
    mv "$file.orig" "$file"
    survivors=$((survivors + 1))
    continue
  fi
  if ! cmake --build "$build" -j2 --target "${needed[@]}" >>"$log" 2>&1; then
    echo "caught by the build: $name"
  else
    failed=$( (ctest --test-dir "$build" -j2 -R "$tests" --timeout 180 2>&1 ||
      true) | sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\).*/\1/p' |
      sort -u | sed -n 1,4p | paste -sd ' ')
    if [[ -n $failed ]]; then
      echo "caught: $name -- $failed"
    elif [[ $name == *"(net)" ]]; then
      echo "survived, a named safety net: $name"
    else
      echo "SURVIVED: $name"
      survivors=$((survivors + 1))
    fi
  fi
  mv "$file.orig" "$file"
  touch "$file"  # newer than the mutant's objects: the next build redoes it
done <<<"$mutants"
cmake --build "$build" -j2 --target "${targets[@]}" >>"$log" 2>&1
((survivors == 0))
