# Tarvel: the two set-up commands of the README.
#   make run   installs what is missing, builds, opens the editor on examples/
#   make test  installs what is missing, builds, runs every test
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

# Debian 12 packages: what the editor needs to build and run, and what only the tests, the
# benchmarks and the fuzzers need; each target installs only what it uses.
RUN_PACKAGES := cmake make ninja-build g++ pkg-config \
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-svg-dev \
  libgl-dev libxkbcommon-dev
TEST_PACKAGES := libgtest-dev libgmock-dev xvfb xauth desktop-file-utils
BENCH_PACKAGES := libbenchmark-dev time
FUZZ_PACKAGES := clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

# $(call install,PACKAGES): installs those of PACKAGES that are missing.
define install
@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
if [ -n "$$missing" ]; then \
  echo "Installing: $$missing"; \
  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
fi
endef

.PHONY: all deps deps-test deps-bench deps-fuzz build run test bench check-sanitize check-random fuzz screenshot clean

all: build

deps:
	$(call install,$(RUN_PACKAGES))
deps-test:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES))
deps-bench:
	$(call install,$(RUN_PACKAGES) $(TEST_PACKAGES) $(BENCH_PACKAGES))
deps-fuzz:
	$(call install,$(RUN_PACKAGES) $(FUZZ_PACKAGES))

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Only the editor, its resource file and the tools it starts.
run: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target tarvel_run
	cd examples && ../$(BUILD)/tarvel

# Configured again each time: a build tree made by `make run` before GoogleTest was installed
# must not go on building without its tests.
TEST_BUILD = cmake -S . -B $(BUILD) -G Ninja -DTARVEL_REQUIRE_TESTS=ON $(CMAKE_FLAGS) && \
  cmake --build $(BUILD) -j $(JOBS)
test: deps-test
	$(TEST_BUILD)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps-bench
	$(TEST_BUILD)
	@ls $(BUILD)/bench_* >/dev/null 2>&1 || { echo "no benchmarks were built"; exit 1; }
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

# The README's screenshot of the editor, rendered on the offscreen platform.
screenshot: build
	BUILD=$(CURDIR)/$(BUILD) scripts/screenshot.sh

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer. Every report, also
# one from a child process, lands in build-asan/sanitizer/; the target fails when a test fails or
# any report was written. Leaks count, except those tests/lsan.supp names (Qt's graphics stack).
SANITIZER_LOGS = $(CURDIR)/build-asan/sanitizer
check-sanitize: deps-test
	cmake -S . -B build-asan -G Ninja -DTARVEL_REQUIRE_TESTS=ON -DTARVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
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
check-random: deps-test
	$(TEST_BUILD)
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen TARVEL_RANDOM_SEED=$(RANDOM_SEED) \
	  TARVEL_RANDOM_SESSIONS=$(RANDOM_SESSIONS) TARVEL_RANDOM_STEPS=$(RANDOM_STEPS) \
	  ./test_editor --gtest_filter='RandomSession.*'

# Every fuzz target for FUZZ_SECONDS each (CI uses 60).
FUZZ_SECONDS ?= 60
fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTARVEL_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	@mkdir -p build-fuzz/artifacts; for f in build-fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; n=$$(basename $$f); mkdir -p build-fuzz/corpus/$$n; \
	  seeds=tests/data/fuzz/$${n#fuzz_}; [ -d $$seeds ] || seeds=; \
	  echo "== $$n"; $$f -max_total_time=$(FUZZ_SECONDS) -rss_limit_mb=2048 -timeout=10 \
	    -artifact_prefix=build-fuzz/artifacts/$$n- build-fuzz/corpus/$$n $$seeds || exit 1; \
	done

clean:
	rm -rf $(BUILD) build-asan build-fuzz
