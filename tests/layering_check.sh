#!/usr/bin/env bash
# Fails when a lower layer includes a higher one: platform < Stroven < Tessivar; TessivarQL includes
# nothing of ours but the generator contract header.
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
check TessivarQL 'Stroven|Tessivar'
hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]platform/' "$root/TessivarQL" 2>/dev/null |
  grep -vE '[<"]platform/preview/PreviewGeneratorABI\.h[>"]')
if [ -n "$hits" ]; then
  echo "layer TessivarQL includes more of platform than the generator contract:"; echo "$hits"; status=1
fi
[ $status -eq 0 ] && echo "layering: ok"
exit $status
