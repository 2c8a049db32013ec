#!/bin/sh
# A malformed wardrobe catalogue stops the game at start with exit status 2 and one line naming
# file, line and field, and the saved data of a returning player is left exactly as it was.
# usage: broken_wardrobe.sh GAME WORKDIR ASSETS
game=$1
work=$2/broken_wardrobe
assets=$3
rm -rf "$work"
mkdir -p "$work/prefs"
cat > "$work/setup.txt" <<'SCRIPT'
set prefs.int("Thumpalong_tutorial_completed") 1
set prefs.int("thumpalong_settings_audio_volume") 77
set prefs.int("thumpalong_player_level") 3
SCRIPT
"$game" --headless --seed 1 --prefs "$work/prefs" --script "$work/setup.txt" > /dev/null 2>&1 || { echo "set-up failed"; exit 1; }
cp "$work/prefs/prefs.db" "$work/prefs.before"
failed=0
# case | sed expression applied to the catalogue | what the one line must say
check() {
  name=$1 edit=$2 expected=$3
  mkdir -p "$work/$name"
  cp "$assets/park.json" "$work/$name/"
  sed "$edit" "$assets/wardrobe.json" > "$work/$name/wardrobe.json"
  if cmp -s "$assets/wardrobe.json" "$work/$name/wardrobe.json"; then
    echo "$name: the edit changed nothing"; failed=1; return
  fi
  out=$(THUMPALONG_ASSETS="$work/$name" "$game" --headless --prefs "$work/prefs" --frames 1 2>&1)
  status=$?
  lines=$(printf '%s\n' "$out" | grep -c 'wardrobe.json')
  if [ $status -ne 2 ] || [ "$lines" -ne 1 ] || ! printf '%s\n' "$out" | grep -q "wardrobe.json:[0-9]*: $expected"; then
    echo "$name: status $status, output:"; printf '%s\n' "$out"; failed=1; return
  fi
  printf '%s: %s\n' "$name" "$(printf '%s\n' "$out" | grep 'wardrobe.json')"
  if ! cmp -s "$work/prefs.before" "$work/prefs/prefs.db"; then
    echo "$name: the saved data changed"; failed=1
  fi
}
check duplicate_name 's/"name": "Stripes"/"name": "tank"/' 'items\[2\].name: duplicate name TANK for shirt'
check duplicate_id 's/"kind": "pants", "id": 2,/"kind": "pants", "id": 1,/' 'items\[14\].id: duplicate id 1 for pants'
check missing_field '0,/"price": 100, /s///' 'items\[0\].price: missing'
check wrong_type '0,/"hidden": false/s//"hidden": "no"/' 'items\[0\].hidden: expected a true/false value'
check unknown_kind 's/"kind": "shirt", "id": 3,/"kind": "socks", "id": 3,/' 'items\[3\].kind: "socks" is not one of'
check starter_not_owned 's/"name": "Short", "price": 0, "description": "Short trousers for long runs.", "hidden": false, "owned": true/"name": "Short", "price": 0, "description": "Short trousers for long runs.", "hidden": false, "owned": false/' 'items\[13\].owned: the starting pants SHORT must start owned'
exit $failed
