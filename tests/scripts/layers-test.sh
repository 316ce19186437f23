#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder its library does
# not build on. Arguments: the src directory, then NAME:LINK,LINK,... for
# each library, its links as the build declares them. A folder may include
# its own headers and those of every library its links build on, down to the
# bottom; a folder with no library, or an include that climbs out of its
# folder ("../"), fails too.
set -euo pipefail
src=$1
shift
declare -A links
for layer in "$@"; do
  links[${layer%%:*}]=${layer#*:}
done

# " NAME DEP DEP ... ": the library and every library below it.
reachable() {
  local out=" $1 " queue=("$1") name deps dep
  while ((${#queue[@]})); do
    name=${queue[0]}
    queue=("${queue[@]:1}")
    IFS=, read -ra deps <<<"${links[$name]:-}"
    for dep in "${deps[@]}"; do
      if [[ $out != *" $dep "* ]]; then
        out+="$dep "
        queue+=("$dep")
      fi
    done
  done
  echo "$out"
}

status=0
checked=0
for dir in "$src"/*/; do
  name=$(basename "$dir")
  if [[ -z ${links[$name]+set} ]]; then
    echo "src/$name: a folder with no library of its own"
    status=1
    continue
  fi
  allowed=$(reachable "$name")
  while IFS= read -r hit; do
    [[ -n $hit ]] || continue
    checked=$((checked + 1))
    place=${hit%:*#*}
    place=${place#"$src"/}
    [[ $hit =~ \#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]] || continue
    target=${BASH_REMATCH[1]}
    if [[ $target == *../* ]]; then
      echo "src/$place: includes \"$target\", out of its folder"
      status=1
    elif [[ $target == */* ]]; then
      folder=${target%%/*}
      if [[ $allowed != *" $folder "* ]]; then
        echo "src/$place: includes \"$target\"; $name builds on${allowed#" $name"}only"
        status=1
      fi
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$dir"*.cpp "$dir"*.hpp 2>/dev/null || true)
done

# A tree in which nothing was found is a check that checked nothing.
if ((checked == 0)); then
  echo "no #include found under $src"
  status=1
fi
exit $status
