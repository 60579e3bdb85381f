# Tarvel: the two set-up commands of the README.
#   make run   installs what is missing, builds, opens the editor on examples/
#   make test  installs what is missing, builds, runs every test
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Debian 12 packages the build, the tests, the benchmarks and the fuzzers need.
PACKAGES := cmake make ninja-build g++ pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev \
  libgl-dev libxkbcommon-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev xvfb xauth time

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build run test bench check-sanitize check-random fuzz screenshot clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd examples && ../$(BUILD)/tarvel

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# The README's screenshot of the editor, rendered on the offscreen platform.
screenshot: build
	BUILD=$(CURDIR)/$(BUILD) scripts/screenshot.sh

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer. Every report, also
# one from a child process, lands in build-asan/sanitizer/; the target fails when a test fails or
# any report was written. Leaks count, except those tests/lsan.supp names (Qt's graphics stack).
SANITIZER_LOGS = $(CURDIR)/build-asan/sanitizer
check-sanitize: deps
	cmake -S . -B build-asan -G Ninja -DTARVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-asan -j $(JOBS)
	rm -rf $(SANITIZER_LOGS) && mkdir -p -m 1777 $(SANITIZER_LOGS)  # children run as nobody report too
	@cd build-asan && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:log_path=$(SANITIZER_LOGS)/asan \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:log_path=$(SANITIZER_LOGS)/ubsan \
	  ctest --output-on-failure -j $(JOBS); status=$$?; \
	  reports=$$(find $(SANITIZER_LOGS) -type f | wc -l); \
	  for f in $$(find $(SANITIZER_LOGS) -type f); do echo "== $$f"; cat "$$f"; done; \
	  echo "sanitizer reports: $$reports"; \
	  [ $$status -eq 0 ] && [ $$reports -eq 0 ]

# Long random editing sessions (the suite runs a short one). A failure names its seed and step;
# replay it with RANDOM_SEED=<seed> RANDOM_SESSIONS=1 RANDOM_STEPS=<step>.
RANDOM_SEED ?= 1
RANDOM_SESSIONS ?= 40
RANDOM_STEPS ?= 5000
check-random: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen TARVEL_RANDOM_SEED=$(RANDOM_SEED) \
	  TARVEL_RANDOM_SESSIONS=$(RANDOM_SESSIONS) TARVEL_RANDOM_STEPS=$(RANDOM_STEPS) \
	  ./test_editor --gtest_filter='RandomSession.*'

# Every fuzz target for FUZZ_SECONDS each (CI uses 60).
FUZZ_SECONDS ?= 60
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTARVEL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@mkdir -p build-fuzz/artifacts; for f in build-fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; \
	  seeds=tests/data/fuzz/$${n#fuzz_}; [ -d $$seeds ] || seeds=; \
	  echo "== $$n"; $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    -artifact_prefix=build-fuzz/artifacts/$$n- build-fuzz/corpus/$$n $$seeds || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-asan build-fuzz
