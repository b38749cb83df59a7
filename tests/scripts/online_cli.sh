#!/usr/bin/env bash
# kelvara-cli update-check and news, the Linux build and the Windows build
# under Wine, against a Python server on 127.0.0.1 that this script starts
# and stops (it also ends by itself after 150 s): newer build, same build,
# stopped, missing "stopped", 404 with a JSON body, hostile addresses, an
# endless chunked body, a server that never answers, one byte every half
# second and a 10 MB reply each end with the right conclusion within the
# program's own limits (10 s without data, 30 s overall; the slow cases run
# side by side, so the bounds allow for a loaded machine), the Linux program's peak memory for
# the 10 MB reply stays within a few MiB of a small reply's, and a
# "NewsURL" value in the Wine registry points kelvara-cli.exe at the server.
#
# Environment as set by scripts/test: KELVARA_LINUX_BUILD,
# KELVARA_WINDOWS_BUILD, WINEPREFIX with its wineserver running.
set -uo pipefail

export WINEDEBUG=${WINEDEBUG:--all}
linux_cli=$KELVARA_LINUX_BUILD/kelvara-cli
windows_cli=$KELVARA_WINDOWS_BUILD/kelvara-cli.exe
work=$(mktemp -d)
passed=0
failed=0
server_pid=

cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null
  wine reg delete 'HKLM\SOFTWARE\Nefolab\KLV' /v NewsURL /f /reg:64 >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT


check() {  # check NAME CONDITION...
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}

cat > "$work/server.py" <<'PY'
import http.server, socketserver, sys, threading, time

REPLIES = {
    "/newer": b'{"stopped":0,"build":999,"url":"https://k/setup.exe","blog_url":"https://k/notes"}',
    "/same": b'{"stopped":0,"build":100}',
    "/stopped": b'{"stopped":1,"build":999}',
    "/nostopped": b'{"build":999}',
    "/hostile": b'{"stopped":0,"build":999,"url":"\\\\\\\\10.0.0.1\\\\s\\\\x.exe","blog_url":"file:///c:/x.exe"}',
    "/news": b'{"servertime":"2026-12-11","news":[{"id":3,"type":1,"title":"Hi","url":"https://k/n",'
             b'"expired":"2026-12-31"},{"id":12,"type":1,"expired":"2026-12-31"}]}',
}

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def head(self, status, extra):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
    def do_GET(self):
        path = self.path
        try:
            if path in REPLIES:
                body = REPLIES[path]
                self.head(200, [("Content-Length", str(len(body)))])
                self.wfile.write(body)
            elif path == "/404":
                body = b'{"stopped":0,"build":999}'
                self.head(404, [("Content-Length", str(len(body)))])
                self.wfile.write(body)
            elif path == "/chunked":
                self.head(200, [("Transfer-Encoding", "chunked")])
                chunk = b"1000\r\n" + b" " * 4096 + b"\r\n"
                for _ in range(100000):
                    self.wfile.write(chunk)
            elif path == "/big":
                self.head(200, [("Content-Length", "10000000")])
                for _ in range(10000000 // 65536 + 1):
                    self.wfile.write(b" " * 65536)
            elif path == "/drip":
                self.head(200, [("Content-Length", "1000")])
                for _ in range(1000):
                    self.wfile.write(b" ")
                    self.wfile.flush()
                    time.sleep(0.5)
            elif path == "/hang":
                time.sleep(60)
        except (BrokenPipeError, ConnectionResetError):
            pass

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    def handle_error(self, request, client_address):
        pass  # clients that give up close their connections

server = Server(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
threading.Timer(150, server.shutdown).start()
server.serve_forever()
PY
python3 "$work/server.py" "$work/port" &
server_pid=$!
for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.1; done
port=$(cat "$work/port")
base=http://127.0.0.1:$port

# run TARGET PATH: the update check's JSON line, its exit code and seconds
# in $work/TARGET-PATH.{json,rc,secs,rss}.
run() {
  local target=$1 path=$2 out=$work/$1-${2#/} started=$SECONDS
  if [[ $target == linux ]]; then
    /usr/bin/time -f %M -o "$out.rss" "$linux_cli" update-check --url "$base$path" --build 100 --json \
      >"$out.json" 2>/dev/null
  else
    wine "$windows_cli" update-check --url "$base$path" --build 100 --json >"$out.json" 2>/dev/null </dev/null
  fi
  echo $? >"$out.rc"
  echo $((SECONDS - started)) >"$out.secs"
}

# The slow cases run side by side; the quick ones one after another.
slow=()
for target in linux windows; do
  for path in /drip /hang /chunked /big; do
    run $target $path &
    slow+=($!)
  done
done
for target in linux windows; do
  for path in /newer /same /stopped /nostopped /404 /hostile; do run $target $path; done
done
wait "${slow[@]}"

has() { grep -q -- "$2" "$work/$1.json"; }
rc_is() { [[ $(cat "$work/$1.rc") == "$2" ]]; }
within() { [[ $(cat "$work/$1.secs") -le $2 ]]; }
for target in linux windows; do
  check "$target newer build" has $target-newer '"conclusion":"NewVer".*"url":"https://k/setup.exe"'
  check "$target same build" has $target-same '"conclusion":"NoNewVer"'
  check "$target stopped" has $target-stopped '"reply":true,"conclusion":"NoNewVer"'
  check "$target missing stopped" has $target-nostopped '"reply":false,"conclusion":"NoNewVer"'
  check "$target missing stopped exit code" rc_is $target-nostopped 3
  check "$target 404 with a JSON body" has $target-404 '"outcome":"bad-status","reply":false,"conclusion":"NoNewVer"'
  check "$target hostile addresses" has $target-hostile '"conclusion":"NewVer".*"url":"","blog_url":""'
  # WinINet under Wine takes this server's chunks slowly, so there the
  # deadline may end the request before the size cap does.
  check "$target endless chunked body" has $target-chunked '"outcome":"\(too-large\|timed-out\)","reply":false,"conclusion":"NoNewVer"'
  check "$target endless chunked body in time" within $target-chunked 32
  check "$target never answers" has $target-hang '"outcome":"timed-out"'
  check "$target never answers in time" within $target-hang 15
  check "$target one byte every half second" has $target-drip '"outcome":"timed-out"'
  check "$target one byte every half second in time" within $target-drip 36
  check "$target 10 MB reply" has $target-big '"outcome":"too-large"'
  check "$target 10 MB reply in time" within $target-big 32
  for f in newer same stopped nostopped 404 hostile chunked hang drip big; do
    echo "  $target $f: $(cat "$work/$target-$f.secs") s, exit $(cat "$work/$target-$f.rc")"
  done
done
# /usr/bin/time puts a note before the figure when the exit code is not 0.
small=$(tail -n 1 "$work/linux-same.rss")
big=$(tail -n 1 "$work/linux-big.rss")
echo "  linux peak memory: small reply $small KiB, 10 MB reply $big KiB"
check "linux 10 MB reply memory" test $((big - small)) -lt 8192

"$linux_cli" news --url "$base/news" --msgids 12 --json >"$work/linux-news.json" 2>/dev/null
check "linux news item" has linux-news '^{"type":"news","id":3,"mtype":1,"title":"Hi","url":"https://k/n"'
check "linux news buttons" has linux-news '"items":1,"news_button":true,"messages_button":false'
wine reg add 'HKLM\SOFTWARE\Nefolab\KLV' /v NewsURL /d "$base/news" /f /reg:64 >/dev/null 2>&1
wine "$windows_cli" news --msgids 12 --json >"$work/windows-news.json" 2>/dev/null </dev/null
check "windows news item through NewsURL" has windows-news '^{"type":"news","id":3,"mtype":1,"title":"Hi"'
check "windows news buttons" has windows-news '"items":1,"news_button":true,"messages_button":false'

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
