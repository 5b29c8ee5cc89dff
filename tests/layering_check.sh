#!/usr/bin/env bash
# Fails when a lower layer includes a higher one: platform < Stroven < Tessivar; TessivarQL includes none.
root="$1"
status=0
check() {
  local dir="$1" pattern="$2"
  local hits
  hits=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)/" "$root/$dir" 2>/dev/null)
  if [ -n "$hits" ]; then
    echo "layer $dir includes a higher layer:"; echo "$hits"; status=1
  fi
}
check platform 'Stroven|Tessivar|TessivarQL'
check Stroven 'Tessivar|TessivarQL'
check Tessivar 'TessivarQL'
check TessivarQL 'platform|Stroven|Tessivar'
[ $status -eq 0 ] && echo "layering: ok"
exit $status
