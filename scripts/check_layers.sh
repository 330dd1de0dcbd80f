#!/usr/bin/env bash
# Fails when an #include goes the wrong way between layers: a lower layer
# naming a higher one, a feature folder naming another feature (service/
# excepted, monitor/ for users/, smsc/ and users/ for modem/), a DLL or tool naming a feature folder or app/, product code
# naming tests/. Only includes that start with a folder of this tree count.
#   check_layers.sh [SOURCE_DIR]
set -uo pipefail
top=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$top" || exit 2

lower="base contracts win net"
features="service smsc modem monitor server users twoway ssl debuglog"

# allowed FOLDER: the top folders files in FOLDER may include.
allowed() {
  case $1 in
    base) echo "base" ;;
    contracts) echo "base contracts" ;;
    win) echo "base contracts win" ;;
    net) echo "base contracts win net" ;;
    service) echo "$lower service" ;;
    # the modem dialogs are connection dialogs of the SMSC page (smsc/ opens
    # them through hooks, never by include); the MMS settings read the
    # account records' flags through users/user_record.h
    modem) echo "$lower service smsc users modem" ;;
    smsc|monitor|server|twoway|ssl|debuglog) echo "$lower service $1" ;;
    # the users' quota and statistics files are read with monitor's counter reader
    users) echo "$lower service monitor users" ;;
    app) echo "$lower $features app" ;;
    dlls/*) echo "$lower $1" ;;
    tools) echo "$lower" ;;
    *) echo "" ;;
  esac
}

known=" $lower $features app dlls tools tests "
status=0
while IFS= read -r -d '' file; do
  case $file in
    dlls/*) folder=$(cut -d/ -f1-2 <<<"$file") ;;
    *) folder=${file%%/*} ;;
  esac
  [ "$folder" = tests ] && continue
  ok=" $(allowed "$folder") "
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    target=${BASH_REMATCH[1]}
    first=${target%%/*}
    [ "$first" = "$target" ] && continue            # same-folder include
    [[ $known == *" $first "* ]] || continue         # dialogs/, system paths
    if [ "$first" = dlls ]; then first=$(cut -d/ -f1-2 <<<"$target"); fi
    if [[ $ok != *" $first "* ]]; then
      echo "$file:$n: $folder/ may not include \"$target\""
      status=1
    fi
  done <"$file"
done < <(git ls-files -z --cached --others --exclude-standard -- '*.h' '*.cpp' '*.c' '*.rc' 2>/dev/null)

[ $status = 0 ] && echo "layers: every include goes downward"
exit $status
