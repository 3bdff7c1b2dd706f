# Sourced by the server benchmarks: starts the optimised tallo-server on a throw-away
# data folder and a free port, and sets bin, data, url and key. Extra flags pass through.
bin=${TALLO_SERVER_BIN:-$root/build/run/server/tallo-server}
data=$(mktemp -d)
"$bin" --listen 127.0.0.1:0 --data "$data" --auto-confirm --rate-sign-in 0 --rate-otp 0 "$@" \
  2>"$data/server.log" &
server_pid=$!
trap 'kill $server_pid 2>/dev/null; wait $server_pid 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 100); do grep -q 'listening on' "$data/server.log" && break; sleep 0.1; done
url=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$data/server.log" | head -1)
if [ -z "$url" ]; then
  cat "$data/server.log" >&2
  echo "the server did not start" >&2
  exit 1
fi
key=$("$bin" keys --data "$data")
