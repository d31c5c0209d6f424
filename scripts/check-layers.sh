#!/usr/bin/env bash
# Checks the include graph of the layers: a file under src/<folder> (or its tests under
# tests/<folder>) may include only the folders its layer may use, so no layer reaches one above
# it. Prints every offending line and fails when there is one.
#
#   bash scripts/check-layers.sh [source folder]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# What each folder may include (besides itself). "platform" stands for every platform folder.
declare -A allowed=(
  [core]=""
  [platform/db]="core platform/ini"
  [platform/ini]="core platform/db"
  [platform/print]="core platform/ini"
  [platform/report]="core platform/db platform/ini platform/print"
  [platform/fiscal]="core platform/db platform/ini platform/mail platform/boleto"
  [platform/mail]="core platform/db platform/ini platform/fiscal platform/boleto"
  [platform/boleto]="core platform/db platform/ini platform/fiscal platform/mail"
  [platform/ui]="core platform/db platform/ini platform/report"
  [Padrao]="core platform"
  [reports]="core platform Padrao"
  [fiscal]="core platform Padrao reports"
  [orderprint]="core platform Padrao reports"
  [fleet]="core platform Padrao reports"
  [app]="core platform Padrao reports fiscal orderprint fleet"
  [tools]="core platform Padrao reports fiscal orderprint fleet app"
  [db]="core platform/db platform/ini"
)

# The folder (layer) a path inside src/ or tests/ belongs to, into $layer: platform/<name> or
# the first part of the path.
layer_of() {
  local p=$1
  case "$p" in
    platform/*/*) p=${p#platform/}; layer="platform/${p%%/*}" ;;
    */*) layer="${p%%/*}" ;;
    *) layer="" ;;
  esac
}

may_include() {  # from-layer to-layer
  local from=$1 to=$2 a
  [ "$from" = "$to" ] && return 0
  for a in ${allowed[$from]}; do
    [ "$a" = "$to" ] && return 0
    [ "$a" = platform ] && [[ "$to" == platform/* ]] && return 0
  done
  return 1
}

status=0
check_tree() {  # top folder (src or tests)
  local top=$1 file rel from line inc to
  while IFS= read -r file; do
    rel=${file#"$top"/}
    layer_of "$rel"
    from=$layer
    [ -n "$from" ] || continue
    [ "$from" = support ] && continue
    if [ -z "${allowed[$from]+set}" ]; then
      echo "$file: the folder \"$from\" has no place in the layers (scripts/check-layers.sh)"
      status=1
      continue
    fi
    while IFS= read -r line; do
      inc=${line#*\"}
      inc=${inc%%\"*}
      [[ "$inc" == */* ]] || continue          # a header beside the file
      layer_of "$inc"
      to=$layer
      [ "$top" = tests ] && [ "$to" = support ] && continue
      if [ -z "${allowed[$to]+set}" ]; then
        [ -f "src/$inc" ] || continue          # not one of ours
      fi
      if ! may_include "$from" "$to"; then
        echo "$file: $from may not include $inc"
        status=1
      fi
    done < <(grep -h '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done < <(find "$top" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
}

check_tree src
check_tree tests
if [ $status -ne 0 ]; then
  echo "A layer includes one above it (the allowed graph is at the top of scripts/check-layers.sh)." >&2
fi
exit $status
