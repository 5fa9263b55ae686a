#!/usr/bin/env bash
# Shows that DOSBox's FAT image driver resolves no path through a hidden
# directory: on a floppy image with C:\VISIBLE\A.TMP and C:\HIDDEN\B.TMP
# (HIDDEN with the hidden bit), DOSBox's own DIR and CD are run on both.
# DOS lists C:\HIDDEN as it lists C:\VISIBLE; DOSBox finds nothing in it.
# Prints what DOSBox wrote; status 0 while DOSBox still differs this way,
# 1 once it lists the hidden directory (KNOWN-DIFFERENCES is then out of
# date), 77 when dosbox, mkfs.fat or mtools is missing.
set -u
skipped=77
mkfs_fat=$(PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin command -v mkfs.fat)
for tool in dosbox mcopy mmd mattrib; do
  command -v "$tool" >/dev/null || { echo "$tool not found"; exit "$skipped"; }
done
[ -n "$mkfs_fat" ] || { echo "mkfs.fat not found"; exit "$skipped"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1
image=$work/c.img
"$mkfs_fat" -C -F 12 -f 2 "$image" 1440 >/dev/null
: >"$work/empty"
mmd -i "$image" ::/VISIBLE ::/HIDDEN
mattrib -i "$image" +h ::/HIDDEN
mcopy -i "$image" "$work/empty" ::/VISIBLE/A.TMP
mcopy -i "$image" "$work/empty" ::/HIDDEN/B.TMP

cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[mixer]
nosound=true
[autoexec]
@echo off
mount t "$work"
imgmount c "$image" -t floppy
c:
dir c:\\visible >t:\\visible.txt
dir c:\\hidden >t:\\hidden.txt
cd \\hidden >t:\\cd.txt
exit
CONF
(cd "$work" && HOME=$work SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  timeout 300 dosbox -conf dosbox.conf -exit >dosbox.log 2>&1)

for listing in VISIBLE HIDDEN CD; do
  echo "--- $listing.TXT"
  tr -d '\r' <"$work/$listing.TXT"
done
grep -q "^A  *TMP" "$work/VISIBLE.TXT" || { echo "DIR of the plain directory failed"; exit 1; }
if grep -q "^B  *TMP" "$work/HIDDEN.TXT"; then
  echo "DOSBox now lists the hidden directory: update KNOWN-DIFFERENCES"
  exit 1
fi
echo "DOSBox still finds nothing in the hidden directory"
