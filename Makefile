# Set-up, build, run and test in one place: `make run` and `make test` work on a fresh Debian machine.
# pipefail: a failing test run fails make even through the line folding.
SHELL := /bin/bash
PRESET ?= default
# ccache can reuse objects built against the precompiled header only with these allowances.
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
BUILD_DIR := build/$(PRESET)
ARGS ?=
# Extra ctest arguments for make test, e.g. CTEST_ARGS="-LE window".
CTEST_ARGS ?=

# xvfb and xauth let `make test` try the real window (its smoke test) on a machine with no display;
# dpkg-dev's dpkg-shlibdeps works out the Debian package's dependencies.
DEBIAN_PACKAGES := cmake ninja-build g++ pkg-config ccache \
	libsqlite3-dev nlohmann-json3-dev libspdlog-dev libcli11-dev libglm-dev \
	libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev libimgui-dev libtweeny-dev fonts-dejavu-core \
	libgl1-mesa-dri libegl-mesa0 libglx-mesa0 \
	libgtest-dev libgmock-dev libbenchmark-dev \
	xvfb xauth dpkg-dev \
	libcpp-httplib-dev libpqxx-dev libsodium-dev
# Only the tests need this: the leaderboard service's suite runs against a PostgreSQL of its own too.
TEST_PACKAGES := postgresql
# Only `make bench` needs this: instruction counts.
BENCH_PACKAGES := valgrind
# Only `make fuzz` needs these: clang and its libFuzzer.
FUZZ_PACKAGES := clang libclang-rt-14-dev

.PHONY: all deps bench-deps configure build run test bench clean

all: build

# Installs only what is missing, through sudo when not root.
deps:
	@$(MAKE) --no-print-directory install-missing PACKAGES="$(DEBIAN_PACKAGES)"

bench-deps: deps
	@$(MAKE) --no-print-directory install-missing PACKAGES="$(BENCH_PACKAGES)"

fuzz-deps: deps
	@$(MAKE) --no-print-directory install-missing PACKAGES="$(FUZZ_PACKAGES)"

.PHONY: test-deps
test-deps: deps
	@$(MAKE) --no-print-directory install-missing PACKAGES="$(TEST_PACKAGES)"

.PHONY: install-missing
install-missing:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET)

# The game alone: the tests wait for `make test`.
run: configure
	cmake --build --preset $(PRESET) --target dashline
	./$(BUILD_DIR)/src/app/dashline $(ARGS)

# ctest's own lines are as wide as the longest test name; tests/ctest-lines.awk folds them.
test: build test-deps
	@set -o pipefail; ctest --preset $(PRESET) $(CTEST_ARGS) | awk -f tests/ctest-lines.awk

# The unit tests only: no runs of the binary, no ten-minute runs, no window.
.PHONY: test-quick
test-quick: build
	@set -o pipefail; ctest --preset $(PRESET) -L unit | awk -f tests/ctest-lines.awk

# Benchmarks: a table of the frame, store, physics and window figures (see docs/PERFORMANCE.md).
bench: bench-deps configure
	cmake --build --preset $(PRESET) --target bench
	bench/run.sh $(BUILD_DIR)

# Seconds each fuzz target runs (ten minutes unless told; CI gives each a few).
FUZZ_SECONDS ?= 600

# The libFuzzer targets of the data reader, the script parser, the store reader, recordings and the
# font reader, built with clang and the sanitizers (build/fuzz), each run from its seeds; one line of figures per target.
.PHONY: fuzz fuzz-deps
fuzz: fuzz-deps
	@cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz --target fuzz
	tests/fuzz/run.sh build/fuzz $(FUZZ_SECONDS)

# Hours of game time the soak plays (a day unless told).
SOAK_HOURS ?= 24

# Long checks, not part of make test: a day of game time headless (objects, memory, precision),
# then the kill test's 500 rounds (make test runs 20).
.PHONY: soak
soak: build
	./$(BUILD_DIR)/tests/dashline_soak --hours $(SOAK_HOURS)
	DASHLINE_KILL_ROUNDS=500 ./$(BUILD_DIR)/tests/test_scenarios_slow --gtest_filter='Kill.*'

# The leaderboard service: `make server` builds dashline-server, `make run-server` serves the
# daily board on a SQLite file under build/ (docs/SERVER.md; SERVER_ARGS="…" for more options).
SERVER_DB ?= $(BUILD_DIR)/dashline-server.sqlite
SERVER_LISTEN ?= 127.0.0.1:8787
SERVER_ARGS ?=
.PHONY: server run-server bench-server
server: configure
	cmake --build --preset $(PRESET) --target dashline-server

run-server: server
	./$(BUILD_DIR)/src/server_app/dashline-server serve --db $(SERVER_DB) --listen $(SERVER_LISTEN) $(SERVER_ARGS)

# The board's latency with a million entries and the queue's throughput, SQLite and PostgreSQL.
bench-server: configure test-deps
	cmake --build --preset $(PRESET) --target bench_server bench_server_submit dashline dashline-server
	./$(BUILD_DIR)/bench/bench_server --entries 1000000
	bench/server_verify.sh $(BUILD_DIR)
	./$(BUILD_DIR)/bench/bench_server_submit --runs 48

# The Debian package of the game (build/<preset>/dashline_<version>_<arch>.deb).
.PHONY: package
package: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf build

# How long the autoplay bot's runs last over 20 seeds (minutes of CPU; prints the distribution).
.PHONY: bench-autoplay
bench-autoplay: configure
	cmake --build --preset $(PRESET) --target bench-autoplay

# The web build with Debian's emscripten: `make web` builds the site into build/web/site/ (the
# page, js, wasm, data, a brotli copy of each) and prints its sizes; `make serve-web` serves it on
# this machine; `make test-web` runs the web tests (tests/web/run_web_tests.sh).
WEB_PACKAGES := emscripten brotli fonttools
WEB_TEST_PACKAGES := chromium
WEB_PORT ?= 8080
# Debian's node modules (emscripten's acorn), also for a node that does not look there itself.
web web-node test-web: export NODE_PATH := /usr/share/nodejs

.PHONY: web web-deps web-node serve-web test-web
web-deps:
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(WEB_PACKAGES)"
	@command -v node >/dev/null || $(MAKE) --no-print-directory deps DEBIAN_PACKAGES="nodejs npm"

web: web-deps
	@cmake --preset web >/dev/null
	cmake --build --preset web

# The headless game and the unit tests, built for node.
web-node: web-deps
	@cmake --preset web-node >/dev/null
	cmake --build --preset web-node

serve-web: web
	python3 web/serve.py build/web/site --port $(WEB_PORT)

test-web: build web web-node
	@$(MAKE) --no-print-directory deps DEBIAN_PACKAGES="$(WEB_TEST_PACKAGES)"
	tests/web/run_web_tests.sh
