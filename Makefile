# Thin front end over CMake presets. `make run` and `make test` are the two set-up commands.
.PHONY: all deps test-deps configure build run test bench sanitize fuzz install package format clean

all: build

# What building and running the two programs needs (scripts/ensure-deps names the lists).
deps:
	@scripts/ensure-deps run

# That and what the tests and benchmarks run or link.
test-deps:
	@scripts/ensure-deps test

build/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset default

configure: deps
	cmake --preset default

# Everything, tests and benchmarks included. Configured again so that a build folder made by
# `make run`, before GoogleTest was installed, gets its tests.
build: test-deps
	cmake --preset default
	cmake --build --preset default

# Builds only what it runs: the two programs and the demo database.
run: deps build/build.ninja
	cmake --build --preset default --target vrdview demo
	cd build/demo && ../vrdview

test: build
	ctest --preset default

# Bytes per key through a pty against the floor and less, plus the Google Benchmark suite:
# writes BENCHMARKS.md.
bench: build
	bench/run-bench.sh

sanitize: test-deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# make install PREFIX=DIR (default /usr/local); DESTDIR is honoured as usual.
PREFIX ?= /usr/local
install: deps build/build.ninja
	cmake --build --preset default --target vrdview vrdtool man
	cmake --install build --prefix "$(PREFIX)"

# The Debian package, into build/package/.
package: build/build.ninja
	@scripts/ensure-deps run dpkg-dev file
	cmake --build --preset default --target vrdview vrdtool man
	cd build && cpack

# The libFuzzer targets of fuzz/ under ASan+UBSan: replays the corpus, then fuzzes each target for
# FUZZ_SECONDS seconds (0: replay only) in FUZZ_JOBS processes each, and prints the executions of
# each target.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
fuzz:
	@scripts/ensure-deps test clang libclang-rt-dev
	cmake --preset fuzz
	cmake --build --preset fuzz
	FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run build-fuzz $(FUZZ_SECONDS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz
