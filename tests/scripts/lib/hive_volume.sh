# shellcheck shell=bash
# Builds an offline Windows system volume from a whole-registry export, its
# hive files made by hivex (tests/scripts/lib/reg_to_hives.pl), for the
# offline hive scripts. Sourced; needs KELVARA_ROOT.
#
#   make_volume EXPORT.reg CDIR VOLUME
#     copies the drive folder CDIR to VOLUME, writes the machine hives as
#     VOLUME/windows/system32/CONFIG/software and System (odd case on
#     purpose: NTFS mounts differ), and each profile's hives where its
#     ProfileList entry points: NTUSER.DAT and
#     AppData/Local/Microsoft/Windows/UsrClass.dat. The hives made, one
#     "ROOT<tab>FILE" line each, are in VOLUME.hives/list.
#   volume_hives VOLUME
#     prints the hive files of a volume made so, one a line.
#   export_hives VOLUME
#     prints hivexregedit --export of every hive of the volume, each after
#     a line naming it.

make_volume() {
  local export=$1 drive=$2 volume=$3 made=$3.hives root file sid folder
  rm -rf "$volume" "$made"
  cp -r "$drive" "$volume" || return 1
  perl "$KELVARA_ROOT/tests/scripts/lib/reg_to_hives.pl" "$export" "$KELVARA_ROOT/tests/fixtures/hives/empty.hiv" \
    "$made" >"$made.list" 2>/dev/null || return 1
  mv "$made.list" "$made/list"
  mkdir -p "$volume/windows/system32/CONFIG"
  while IFS=$'\t' read -r root file; do
    case $root in
      'HKLM\SOFTWARE') cp "$file" "$volume/windows/system32/CONFIG/software" ;;
      'HKLM\SYSTEM') cp "$file" "$volume/windows/system32/CONFIG/System" ;;
      'HKU\S-1-5-21-'*)
        sid=${root#HKU\\}
        sid=${sid%_Classes}
        folder=$(hivexget "$volume/windows/system32/CONFIG/software" \
          "\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\$sid" ProfileImagePath) || continue
        folder=${folder#C:\\}
        folder=$volume/${folder//\\//}
        if [[ $root == *_Classes ]]; then
          mkdir -p "$folder/AppData/Local/Microsoft/Windows"
          cp "$file" "$folder/AppData/Local/Microsoft/Windows/UsrClass.dat"
        else
          mkdir -p "$folder"
          cp "$file" "$folder/NTUSER.DAT"
        fi
        ;;
    esac
  done <"$made/list"
}

volume_hives() {
  find "$1" \( -path '*/CONFIG/*' -o -name NTUSER.DAT -o -name UsrClass.dat \) -type f | sort
}

export_hives() {
  local hive
  volume_hives "$1" | while IFS= read -r hive; do
    echo "== ${hive#"$1"}"
    PERL_UNICODE=O hivexregedit --export "$hive" '\' 2>/dev/null || echo "UNREADABLE"
  done
}
