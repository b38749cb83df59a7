#!/usr/bin/env bash
# The file readers' fuzz targets (scripts/fuzz), 20 seconds each
# (KELVARA_FUZZ_SECONDS changes it): every past crash input runs again, and
# a crash, a leak, a sanitizer report or a broken round trip fails its
# target. Counts one test per target.
#
# Environment as set by scripts/test: KELVARA_ROOT.
set -uo pipefail
exec "${KELVARA_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}/scripts/fuzz" \
  --seconds "${KELVARA_FUZZ_SECONDS:-20}"
