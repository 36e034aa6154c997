# The two set-up commands: `make run` and `make test`. Both install what is missing first.
# A plain `make` builds the program.
.DEFAULT_GOAL := build
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/asan
TSAN_DIR := build/tsan
CMAKE_FLAGS := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
# Leaks the GL and window-system stack keeps for the life of a process are accepted by module;
# every other leak fails the run. Thread-local storage is not scanned: GCC 12's LeakSanitizer
# crashes at exit walking the dynamic TLS of the GL driver's modules (depending on code layout),
# so the few system records held only there are named in the suppressions instead.
LSAN_ENV := LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0:use_tls=0
TEST_ENV := SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ZODERUD_TESTING=1 $(LSAN_ENV) \
            ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps build run test tsan long bench bench-smoke install clean

deps:
	@scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODERUD_TESTS=OFF -DZODERUD_BENCHMARKS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	$(RELEASE_DIR)/zoderud

test: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DZODERUD_SANITIZE=ON -DZODERUD_BENCHMARKS=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) --timeout 300 -LE long

# Every test that starts a thread again, under ThreadSanitizer (Mesa's own threads are not
# checked: tests/tsan.supp), each in a process of its own, with the deadlock detector on.
# The detector stops the process (a failed CHECK in sanitizer_deadlock_detector.h) once a thread
# holds more than 64 locks, which llvmpipe's locks reach after a dozen scene tests in one process:
# a test program run whole needs TSAN_WHOLE_ENV (threads.scene_tests_in_one_process sets it).
# The soak's fixed seeds play 1500 steps there, not the 16,000 of make test (ten times slower).
TSAN_ENV := TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp
TSAN_WHOLE_ENV := TSAN_OPTIONS=suppressions=$(CURDIR)/tests/tsan.supp:detect_deadlocks=0
tsan: deps
	cmake -S . -B $(TSAN_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DZODERUD_TSAN=ON -DZODERUD_BENCHMARKS=OFF
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && $(TEST_ENV) $(TSAN_ENV) ZODERUD_SOAK_STEPS=1500 ctest --output-on-failure -j $(JOBS) --timeout 300 -L threads

# The tests too long for `make test` (label "long": the rag doll's whole drop grid, in four parts
# side by side), in an optimised build of their own.
LONG_DIR := build/long
long: deps
	cmake -S . -B $(LONG_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZODERUD_BENCHMARKS=OFF
	cmake --build $(LONG_DIR) -j $(JOBS) --target test_world
	cd $(LONG_DIR) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS) -L long

BENCH_ENV := SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $(LSAN_ENV)

bench: deps
	cmake -S . -B build/bench $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DZODERUD_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	for b in build/bench/benchmarks/bench_*; do $(BENCH_ENV) $$b || exit 1; done

# Every benchmark built and run once briefly, its figures not judged: CI fails on one that no
# longer builds, crashes, cannot set up or trips a sanitizer. Built in the test tree, beside the
# tests' own build, so CI compiles the engine once for both.
bench-smoke: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DZODERUD_SANITIZE=ON -DZODERUD_BENCHMARKS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	$(TEST_ENV) scripts/bench_smoke.sh $(TEST_DIR)/benchmarks

# The fuzz targets of the file loaders (clang, libFuzzer), each run for FUZZ_SECONDS; not part of test.
.PHONY: fuzz
fuzz: deps
	tests/fuzz/fuzz.sh

install: build
	cmake --install $(RELEASE_DIR) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	rm -rf build

# The careless player of tests/soak over fresh seeds under the sanitizers, JOBS at a time, for
# SECONDS (default 600) in all, STEPS (default 4000) per seed; prints the seeds and steps run and
# each failure's seed and steps. Not part of test, which runs a few fixed seeds.
.PHONY: soak
SECONDS ?= 600
STEPS ?= 4000
soak: deps
	cmake -S . -B $(TEST_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DZODERUD_SANITIZE=ON -DZODERUD_BENCHMARKS=OFF
	cmake --build $(TEST_DIR) -j $(JOBS) --target test_soak
	cd $(CURDIR) && $(TEST_ENV) SECONDS_TO_RUN=$(SECONDS) JOBS=$(JOBS) STEPS=$(STEPS) scripts/soak.sh $(TEST_DIR)/tests/test_soak
