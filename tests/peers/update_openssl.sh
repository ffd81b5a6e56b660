#!/usr/bin/env bash
# `lvtool update` against an HTTPS loopback folder that a publisher made with openssl and
# md5sum: an Ed25519 key, the program signed with `pkeyutl -sign -rawin`, the digest in
# upper case. "get" installs it and keeps the old program as the .bak; a file planted as
# the .update is refused; the version and the news read over plain HTTP. And `lvtool
# geo-search` prints a place a loopback Nominatim answers.
source "$(dirname "$0")/common.bash"
need python3 openssl md5sum cmp

served="$work/served"
mkdir "$served" "$work/program"
head -c 300000 /dev/urandom > "$served/lomvarendo"
openssl genpkey -algorithm ed25519 -out "$work/publisher.pem" 2>/dev/null
openssl pkeyutl -sign -rawin -inkey "$work/publisher.pem" -in "$served/lomvarendo" -out "$served/lomvarendo.sig"
md5sum "$served/lomvarendo" | cut -c1-32 | tr a-f A-F > "$served/lomvarendo.md5"
pubkey=$(openssl pkey -in "$work/publisher.pem" -pubout -outform DER | tail -c 32 | od -An -tx1 | tr -d ' \n')
printf '9.1.0.77\n' > "$served/lomvarendo.version"
printf '2099-01-01\n- from the future\n' > "$served/lomvarendo.history"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/tls.key" -out "$work/tls.pem" >/dev/null 2>&1

start_server() { # LOG PORTFILE ARGS...
  local log=$1 portfile=$2
  shift 2
  python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$log" --root "$served" "$@" > "$portfile" &
  servers+=($!)
  for _ in $(seq 50); do [ -s "$portfile" ] && break; sleep 0.1; done
}
servers=()
trap 'kill "${servers[@]}" 2>/dev/null; rm -rf "$work"' EXIT
start_server "$work/https.log" "$work/https.port" --tls "$work/tls.pem" "$work/tls.key"
start_server "$work/http.log" "$work/http.port"
https="https://127.0.0.1:$(head -n 1 "$work/https.port")/files/plain/"
http="http://127.0.0.1:$(head -n 1 "$work/http.port")/files/plain/"

program="$work/program/prog"
printf 'old\n' > "$program"
chmod 0751 "$program"
bad=0
check() { # WHAT EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL: $1: expected [$2], got [$3]"; bad=1; fi
}

check "version over http" "$(printf '1\t%s\t9.1.77' $(((9 << 24) + (1 << 16) + 77)))" \
  "$("$LVTOOL" update version --base "$http" --program "$program")"
check "news over http" "$(printf '1\n- from the future')" \
  "$("$LVTOOL" update news --base "$http" --program "$program")"
check "get over http" "$(printf '10\tProcess failed because the update address is not secure (HTTPS).')" \
  "$("$LVTOOL" update get --base "$http" --program "$program" --cacert "$work/tls.pem" --pubkey "$pubkey")"
check "get over https" "$(printf '0\tProcess finished successfully.')" \
  "$("$LVTOOL" update get --base "$https" --program "$program" --cacert "$work/tls.pem" --pubkey "$pubkey")"
cmp "$served/lomvarendo" "$program" || { echo "FAIL: the program is not the served file"; bad=1; }
check "backup" "old" "$(cat "$program.bak")"
check "mode" "751" "$(stat -c %a "$program")"

cp "$served/lomvarendo" "$program.update"
check "planted update" "$(printf '9\tProcess failed because the update is not signed by the publisher.')" \
  "$("$LVTOOL" update install --base "$https" --program "$program" --pubkey "$pubkey")"
[ ! -e "$program.update" ] || { echo "FAIL: the planted update stayed"; bad=1; }

reply='<searchresults><place lat="48.1" lon="11.5" display_name="M&#252;nchen" class="place" type="city"/></searchresults>'
encoded=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$reply")
check "geo-search" "$(printf 'München\t48.1000000\t11.5000000\tplace\tplace\t-\t-\tcity')" \
  "$("$LVTOOL" geo-search nominatim München --base "https://127.0.0.1:$(head -n 1 "$work/https.port")/say/$encoded" \
      --cacert "$work/tls.pem")"
exit $bad
