#!/usr/bin/env bash
# Each layer's headers build with the include roots of that layer and the layers below it, and
# an include of any layer above it does not: the compiler finds no such file.
#   include_direction_test.sh COMPILER SOURCE_DIR LAYERS_DIR EXTRA_INCLUDE_DIR LAYER...
set -uo pipefail
compiler=$1 source=$2 roots=$3 extra=$4
shift 4
layers=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[$i]}
  flags=(-std=c++20 -fsyntax-only)
  [ -n "$extra" ] && flags+=(-I"$extra")
  for ((j = 0; j <= i; j++)); do flags+=(-I"$roots/${layers[$j]}"); done

  # Every header of the layer at once, as its own sources see them.
  : >"$work/own.cpp"
  for header in "$source/src/$layer"/*.h; do
    echo "#include \"$layer/$(basename "$header")\"" >>"$work/own.cpp"
  done
  if ! "$compiler" "${flags[@]}" "$work/own.cpp" 2>"$work/own.err"; then
    echo "FAIL: the headers of $layer do not build from $layer and below:" >&2
    head -5 "$work/own.err" >&2
    failed=1
  fi

  # One header of each layer above.
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    upper=${layers[$j]}
    header=$(cd "$source/src/$upper" && ls ./*.h | head -1)
    include="$upper/${header#./}"
    echo "#include \"$include\"" >"$work/up.cpp"
    if "$compiler" "${flags[@]}" "$work/up.cpp" 2>"$work/up.err"; then
      echo "FAIL: $layer can include $include" >&2
      failed=1
    elif ! grep -q "$include.*No such file\|No such file.*$include\|'$include' file not found" "$work/up.err"; then
      echo "FAIL: $layer including $include fails for another reason:" >&2
      head -5 "$work/up.err" >&2
      failed=1
    fi
  done
done
exit $failed
