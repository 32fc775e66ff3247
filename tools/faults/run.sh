#!/usr/bin/env bash
# Builds each fault of tools/faults/faults.txt into a scratch copy of the tree,
# runs its tests and reverts it; reports caught/missed and the count caught.
#   tools/faults/run.sh                 every fault, each with its own tests
#   tools/faults/run.sh --all-tests     every fault against the whole suite
#   tools/faults/run.sh NAME ...        only these faults
# See tools/faults/faults.py for the list's format.
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/jobs.sh
exec /usr/bin/python3 tools/faults/faults.py "$@"
