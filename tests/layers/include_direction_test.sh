#!/usr/bin/env bash
# The layers make a DAG. Each layer's headers build with the include roots of that layer and the
# layers it reaches through the DAG, and an include of any other layer does not: the compiler
# finds no such file.
#   include_direction_test.sh COMPILER SOURCE_DIR LAYERS_DIR EXTRA_INCLUDE_DIR LAYER=USE,USE...
set -uo pipefail
compiler=$1 source=$2 roots=$3 extra=$4
shift 4
declare -A uses
layers=()
for entry in "$@"; do
  layer=${entry%%=*}
  layers+=("$layer")
  uses[$layer]=${entry#*=}
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# The layers `layer` reaches, itself included, one a line.
reached() {
  local -A seen=()
  local pending=("$1") next used
  while ((${#pending[@]})); do
    next=${pending[-1]}
    unset 'pending[-1]'
    [ -n "${seen[$next]:-}" ] && continue
    if [ -z "${uses[$next]+set}" ]; then
      echo "FAIL: $next is used but is no layer" >&2
      return 1
    fi
    seen[$next]=1
    echo "$next"
    IFS=, read -ra used <<<"${uses[$next]}"
    pending+=("${used[@]}")
  done
}

for layer in "${layers[@]}"; do
  if ! below=$(reached "$layer"); then
    failed=1
    continue
  fi
  if grep -qx "$layer" <<<"$(for u in ${uses[$layer]//,/ }; do reached "$u"; done)"; then
    echo "FAIL: $layer reaches itself: the layers are no DAG" >&2
    failed=1
    continue
  fi
  flags=(-std=c++20 -fsyntax-only)
  [ -n "$extra" ] && flags+=(-I"$extra")
  for reachable in $below; do flags+=(-I"$roots/$reachable"); done

  # Every header of the layer at once, as its own sources see them.
  : >"$work/own.cpp"
  for header in "$source/src/$layer"/*.h; do
    echo "#include \"$layer/$(basename "$header")\"" >>"$work/own.cpp"
  done
  if ! "$compiler" "${flags[@]}" "$work/own.cpp" 2>"$work/own.err"; then
    echo "FAIL: the headers of $layer do not build from the layers it uses:" \
      "$(tr '\n' ' ' <<<"$below")" >&2
    head -5 "$work/own.err" >&2
    failed=1
  fi

  # One header of each layer it does not reach.
  for other in "${layers[@]}"; do
    grep -qx "$other" <<<"$below" && continue
    header=$(cd "$source/src/$other" && ls ./*.h | head -1)
    include="$other/${header#./}"
    echo "#include \"$include\"" >"$work/other.cpp"
    if "$compiler" "${flags[@]}" "$work/other.cpp" 2>"$work/other.err"; then
      echo "FAIL: $layer can include $include" >&2
      failed=1
    elif ! grep -q "$include.*No such file\|No such file.*$include\|'$include' file not found" "$work/other.err"; then
      echo "FAIL: $layer including $include fails for another reason:" >&2
      head -5 "$work/other.err" >&2
      failed=1
    fi
  done
done
exit $failed
