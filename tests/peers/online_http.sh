#!/usr/bin/env bash
# lvtool's online commands against the loopback server: http-get through a proxy that
# gets the credentials while no output, error text included, shows the password; elev
# and elev-avail of GeoNames with the requests they make; HTTPS with and without --cacert.
source "$(dirname "$0")/common.bash"
need python3 openssl

python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/requests" > "$work/port" &
server=$! tls=
# Set before the trap: under set -u an unset name would stop the trap before its kill,
# leaving the server running and the test run waiting on it.
trap 'kill $server $tls 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 300); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/port")
fail() { echo "FAIL: $*"; exit 1; }

"$LVTOOL" http-get http://example.invalid/x --proxy "127.0.0.1:$port" --proxy-user user \
  --proxy-pass s3cret > "$work/out" 2>&1
# 200, 7 bytes ("proxied")
[ "$(cut -f1-3 "$work/out")" = $'0\t200\t7' ] || fail "http-get: $(cat "$work/out")"
tail -n 1 "$work/requests" | grep -q $'\tBasic dXNlcjpzM2NyZXQ=$' || fail "no credentials"
"$LVTOOL" http-get "http://127.0.0.1:$port/status/407" --proxy-pass s3cret --proxy "127.0.0.1:$port" \
  --proxy-user user >> "$work/out" 2>&1 || true
"$LVTOOL" http-get x --proxy-pass s3cret --nonsense s3cret >> "$work/out" 2>&1 || true
! grep -q s3cret "$work/out" || fail "the password shows: $(cat "$work/out")"

"$LVTOOL" elev 1 --base "http://127.0.0.1:$port/say/812.5" --user 'A B' 47.5,11.25 -91,0 > "$work/elev"
[ "$(cat "$work/elev")" = $'47.5\t11.25\t812.5\n-91\t0\tnone' ] || fail "elev: $(cat "$work/elev")"
tail -n 1 "$work/requests" | cut -f3 |
  grep -qx '/say/812.5/srtm3?lat=47.5000000&lng=11.2500000&username=A%20B' || fail "request $(tail -n 1 "$work/requests")"
"$LVTOOL" elev-avail 1 --base "http://127.0.0.1:$port/say/0" > "$work/avail"
[ "$(cut -f1,3 "$work/avail")" = $'1\t0' ] || fail "elev-avail: $(cat "$work/avail")"

openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" >/dev/null 2>&1
python3 "$LV_SOURCE_DIR/tests/online/loopback_server.py" "$work/tls-requests" --tls "$work/cert.pem" \
  "$work/key.pem" > "$work/tls-port" &
tls=$!
for _ in $(seq 300); do [ -s "$work/tls-port" ] && break; sleep 0.1; done
url="https://127.0.0.1:$(head -n 1 "$work/tls-port")/say/secure"
[ "$("$LVTOOL" http-get "$url" --cacert "$work/cert.pem" | cut -f1-3)" = $'0\t200\t6' ] || fail "https with CA"
# 60: the peer's certificate was not verified
[ "$("$LVTOOL" http-get "$url" | cut -f1)" = 60 ] || fail "https without CA"
echo "online commands as expected"
